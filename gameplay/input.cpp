// The keyboard and the gamepad, merged into one key array every frame.
#include "gameplay/input.h"
#include <cstring>
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "platform/platform.h"

uint8_t keyState[KEY_STATE_SIZE];
JoyState joyState;

static bool keyboardAcquired;

// Take the keyboard, look for a gamepad
void initInput()
{
    keyboardAcquired = true;
    PlatPad pad;
    platReadPad(&pad);
    game.gamepadPresent = pad.connected;
}

void unacquireKeyboard()
{
    keyboardAcquired = false;
}

// Stick and button set the keys they stand for, never clear one
static void mergePad(const PlatPad &pad)
{
    joyState.lX = pad.lX;
    joyState.lY = pad.lY;
    memcpy(joyState.rgbButtons, pad.buttons, sizeof joyState.rgbButtons);
    if (joyState.lX < -500)
        keyState[DIK_LEFT] = 0x80;
    if (joyState.lX > 500)
        keyState[DIK_RIGHT] = 0x80;
    if (joyState.lY < -500)
        keyState[DIK_UP] = 0x80;
    if (joyState.rgbButtons[2] & 0x80) {
        keyState[DIK_UP] = 0x80;
        keyState[DIK_SPACE] = 0x80;
        keyState[DIK_1] = 0x80;
    }
}

// This frame's keys, the gamepad merged in
void readInput()
{
    // The window's close button ends the game at once, wherever it is.
    if (platCloseRequested())
        endGameNow();
    if (keyboardAcquired)
        platReadKeyboard(keyState);
    PlatPad pad;
    platReadPad(&pad);
    // Pads come and go while the game runs; the statistics line follows them.
    game.gamepadPresent = pad.connected;
    if (pad.connected)
        mergePad(pad);
}
