// Keyboard and gamepad, read once per frame into one key array indexed by the
// game's key codes.
//
// The player's own keys (core/preferences.h) are folded in here: every action
// shows in the key array at the place of its default key (walk left at Left,
// jump at Up, continue at Space, pause at P, ...), whichever key or pad button
// the player gave it, and a key given to an action means only that action. So
// the screens, the stage and the demo files read the same bytes as ever.
#pragma once
#include <cstdint>
#include "core/key_codes.h"

// The gamepad as the game reads it: the stick on -1000..+1000 and the buttons.
struct JoyState {
    int32_t lX, lY;
    uint8_t rgbButtons[32];
    uint32_t held;   // PadButton bits (core/key_names.h)
    bool connected;   // a pad is plugged in (pads come and go while the game runs)
};

extern uint8_t keyState[KEY_STATE_SIZE];   // bit 7 set while the key (or the action at its place) is down
extern uint8_t typedKeys[KEY_STATE_SIZE];  // the keyboard as it is, for typing a name
extern JoyState joyState;

// Nothing held counts until the next read: the key that left the last screen
// chooses nothing on this one.
void clearKeys();

// The one key test of the game: is the key down in this frame's key array?
inline bool keyDown(int dik)
{
    return keyByteDown(keyState[dik]);
}

// Is the pad's button down this frame? (PadButton)
bool padButtonDown(int button);

void initInput();
// This frame's keys with the gamepad merged in. The window's close button and
// the quit key end the game here, at once, whatever screen is running.
void readInput();
void unacquireKeyboard();

// While a name is typed, the mute key is a letter like any other, and so is a
// quit key that `typesInName` says types something; null when no name is typed.
void setTypingName(bool (*typesInName)(int dik));
// Told each time the player's mute key goes down (not while a name is typed).
extern void (*onMuteKey)();
