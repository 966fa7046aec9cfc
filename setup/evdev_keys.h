// The game's key codes of the keys a Linux keyboard reports by position
// (evdev numbering; X11 and Wayland add 8 to it), so that a key chosen in
// KarvoSetup is the same physical key the game reads through SDL.
#pragma once

// The game's code of a key, 0 for a key the game has no code for.
int dikOfEvdevCode(int code);
// The other way round; -1 when no key has that code.
int evdevCodeOfDik(int dik);

// A key of the main block whose name is the character the keyboard layout puts
// on it (letters, digits, punctuation); the others are named by what they do.
bool keyShowsLayoutCharacter(int dik);
