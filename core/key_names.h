// Names of the keys and pad buttons as the preferences file writes them: the
// key's place on a US keyboard, whatever the player's layout, so a file moves
// between machines. What a key is called in the player's own layout is the
// platform's to say (platKeyDisplayName).
#pragma once
#include <string>
#include <string_view>

// "Left", "Z", "Keypad *", ...; empty for a code without a key.
std::string keyName(int dik);
// The code of a name (any letter case), 0 when there is no such key.
int keyOfName(std::string_view name);

// The pad's buttons, numbered as SDL's game controller numbers them.
enum PadButton : int {
    PAD_A,
    PAD_B,
    PAD_X,
    PAD_Y,
    PAD_BACK,
    PAD_GUIDE,
    PAD_START,
    PAD_LEFT_STICK,
    PAD_RIGHT_STICK,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_BUTTON_COUNT,
    PAD_NONE = -1,
};

std::string padButtonName(int button);   // "A", "Start", ...; empty for PAD_NONE
int padButtonOfName(std::string_view name);   // PAD_NONE when there is no such button
