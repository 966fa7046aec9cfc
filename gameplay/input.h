// Keyboard and gamepad, read once per frame into one key array indexed by the
// game's key codes.
#pragma once
#include <cstdint>
#include "core/key_codes.h"

// The gamepad as the game reads it: the stick on -1000..+1000 and the buttons.
struct JoyState {
    int32_t lX, lY;
    uint8_t rgbButtons[32];
};

extern uint8_t keyState[KEY_STATE_SIZE];   // bit 7 set while the key is down
extern JoyState joyState;

// The one key test of the game: is the key down in this frame's key array?
inline bool keyDown(int dik)
{
    return keyByteDown(keyState[dik]);
}

void initInput();
// This frame's keys with the gamepad merged in; the window's close button ends the game here.
void readInput();
void unacquireKeyboard();
