// What the player's keyboard layout calls a key. The file stores keys by their
// place on a US keyboard; a German player's key right of the left Shift is
// stored as "Z"'s neighbour "Y" and shown as the "Z" printed on it.
#pragma once

#include <string>

#include "core/preferences.h"

// "Z", "Ö", "Left", "Alt+Return"; empty for no key. Keys that do not carry a
// character of the layout, and every key where no keyboard layout can be asked
// (no X display), keep the US names the file uses.
std::string layoutKeyName(KeyBinding key);
