// The keyboard and the gamepad, merged into one key array every frame.
#include "gameplay/input.h"
#include <cstring>
#include "core/exit_paths.h"
#include "core/key_names.h"
#include "core/preferences.h"
#include "platform/platform.h"

uint8_t keyState[KEY_STATE_SIZE];
uint8_t typedKeys[KEY_STATE_SIZE];
JoyState joyState;
void (*onMuteKey)();

static bool keyboardAcquired;
static bool (*typesInName)(int dik);   // set while a name is typed
static bool muteWasDown;

// Where each action shows in the key array: its default key's place.
static const int actionPlace[ACTION_COUNT] = {
    DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_SPACE, DIK_ESCAPE, DIK_P, DIK_F1, DIK_MULTIPLY, 0, DIK_F12, DIK_M,
};
// Further places an action's default keys have (the screens read them too).
static const int secondPlace[ACTION_COUNT] = {0, 0, 0, DIK_RCONTROL, 0, DIK_PAUSE, 0, 0, 0, 0, 0};

// Take the keyboard, look for a gamepad
void initInput()
{
    keyboardAcquired = true;
    PlatPad pad;
    platReadPad(&pad);
    joyState.connected = pad.connected;
}

void clearKeys()
{
    memset(keyState, 0, sizeof keyState);
}

void unacquireKeyboard()
{
    keyboardAcquired = false;
}

void setTypingName(bool (*check)(int dik))
{
    typesInName = check;
}

bool padButtonDown(int button)
{
    if (button < 0 || button >= PAD_BUTTON_COUNT)
        return false;
    return (joyState.held & (1u << button)) != 0 || (button == PAD_A && (joyState.rgbButtons[2] & 0x80));
}

// Each action at its place, from the player's keys. Keys no action has stay as
// they are (the title's letters, Return for the name).
static void placeActions(const Preferences &p)
{
    memcpy(keyState, typedKeys, sizeof keyState);
    for (int a = 0; a < ACTION_COUNT; a++) {
        keyState[actionPlace[a]] = 0;
        keyState[secondPlace[a]] = 0;
        for (const KeyBinding &k : p.bindings[a].keys)
            if (!k.alt)
                keyState[k.dik] = 0;
    }
    keyState[0] = 0;
    for (int a = 0; a < ACTION_COUNT; a++)
        for (const KeyBinding &k : p.bindings[a].keys)
            if (k.dik && !k.alt && keyByteDown(typedKeys[k.dik]) && actionPlace[a])
                keyState[actionPlace[a]] = 0x80;
}

// Stick and buttons set the keys they stand for, never clear one
static void mergePad(const PlatPad &pad, const Preferences &p)
{
    joyState.lX = pad.lX;
    joyState.lY = pad.lY;
    memcpy(joyState.rgbButtons, pad.buttons, sizeof joyState.rgbButtons);
    joyState.held = pad.held;
    joyState.connected = true;
    if (joyState.lX < -500)
        keyState[DIK_LEFT] = 0x80;
    if (joyState.lX > 500)
        keyState[DIK_RIGHT] = 0x80;
    if (joyState.lY < -500)
        keyState[DIK_UP] = 0x80;
    for (int a = 0; a < ACTION_COUNT; a++)
        if (actionPlace[a] && padButtonDown(p.bindings[a].padButton))
            keyState[actionPlace[a]] = 0x80;
    // The title starts a game on the pad's A or Start.
    if (padButtonDown(PAD_A) || padButtonDown(PAD_START))
        keyState[DIK_1] = 0x80;
}

static void noticeMuteKey()
{
    bool down = keyDown(DIK_M) && !typesInName;
    if (down && !muteWasDown && onMuteKey)
        onMuteKey();
    muteWasDown = down;
}

// The player's quit key or pad button is down (a short tap shows for one read).
static bool quitAsked(const Preferences &p)
{
    for (const KeyBinding &k : p.bindings[ACTION_QUIT].keys)
        if (k.dik && keyByteDown(typedKeys[k.dik]) && !(typesInName && typesInName(k.dik)))
            return true;
    return padButtonDown(p.bindings[ACTION_QUIT].padButton);
}

// This frame's keys, the gamepad merged in
void readInput()
{
    // The window's close button ends the game at once, wherever it is.
    if (platCloseRequested())
        endGameNow();
    if (keyboardAcquired)
        platReadKeyboard(typedKeys);
    placeActions(preferences);
    PlatPad pad;
    platReadPad(&pad);
    if (pad.connected)
        mergePad(pad, preferences);
    else
        joyState = JoyState{};
    noticeMuteKey();
    // Quitting waits for nothing: a screen that never reads the window's
    // messages (a pause, a tally nobody ends, a hidden window) would keep it.
    if (quitAsked(preferences))
        endGameNow();
}
