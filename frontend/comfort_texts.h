// What the pause and practice screens share: the player's keys by name, and a
// darkened play field for their texts.
#pragma once
#include <string>

// "P OR PAUSE OR PAD START": an action's keys as the player's keyboard names
// them, and its pad button; "-" for none.
std::string controlNames(int action);
// A quarter of the light: the stage shows through, every text stands out.
void darkenPlayField();
