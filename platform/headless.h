// The headless back end's controls, for tests and tools: no window, no waits,
// events and keys from a script, presented play fields handed to a hook.
#pragma once
#include <cstdint>
#include "platform/platform.h"

typedef void (*HeadlessFrameHook)(const uint16_t *field, int pitchBytes, void *user);
typedef void (*HeadlessKeyHook)(uint8_t keys[256], void *user);

struct HeadlessMessageBox {
    char caption[64];
    char text[256];
};

struct Headless {
    int openResult;                 // what platOpenWindow reports (PLAT_OPEN_OK by default)
    bool windowOpen;
    bool windowHidden;              // what platWindowVisible reports against an open window
    int windowsOpened, windowsClosed;
    PlatPixelFormat format;
    uint16_t lastField[320 * 240];  // the latest presented play field
    int framesPresented;
    int framesPaced;
    HeadlessFrameHook frameHook;
    void *frameHookUser;
    uint8_t keys[256];              // what the next keyboard read returns
    HeadlessKeyHook keyHook;        // called before each keyboard read when set
    void *keyHookUser;
    int keyboardReads;
    PlatPad pad;
    bool closeRequested;
    PlatEvent events[256];          // waiting events, oldest first
    int eventCount;
    HeadlessMessageBox boxes[8];
    int boxCount;
    bool unfocused;                 // the window has lost the keyboard (false: it has it)
    double stepsPerSecond;          // what the game asked of the pacing (85 at full speed)
    PlatKeyChord quitKeys[2];       // what the game told the platform
    PlatKeyChord fullscreenKeys[2];
};

extern Headless headless;

void headlessReset();                              // 5-6-5, no events, no keys
void headlessUse555();                             // frame buffer pixels in 5-5-5
void headlessPushEvent(int type, int param);
// The key went down and up again since the last keyboard read, as a quick tap does.
void headlessTapKey(int dik);
