// The headless back end: everything the game asks of the platform, answered
// from memory, so tests and tools run the real game code at full speed.
#include "platform/headless.h"
#include "platform/key_latch.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/key_names.h"

Headless headless;

// ============================================================================
// headlessReset: a fresh machine with a 5-6-5 display
// ============================================================================
void headlessReset()
{
    memset(&headless, 0, sizeof headless);
    clearLatchedPresses();
    headless.openResult = PLAT_OPEN_OK;
    headless.format = PlatPixelFormat{0xF800, 0x07E0, 0x001F};
}

void headlessUse555()
{
    headless.format = PlatPixelFormat{0x7C00, 0x03E0, 0x001F};
}

void headlessPushEvent(int type, int param)
{
    if (headless.eventCount < (int)(sizeof headless.events / sizeof headless.events[0]))
        headless.events[headless.eventCount++] = PlatEvent{type, param};
}

void headlessTapKey(int dik)
{
    latchKeyPress(dik);
}

static struct HeadlessStart {
    HeadlessStart() { headlessReset(); }
} headlessStart;

int platOpenWindow(bool)
{
    if (headless.openResult == PLAT_OPEN_OK) {
        headless.windowOpen = true;
        headless.windowsOpened++;
    }
    return headless.openResult;
}

// No window to choose a mode for, and nothing to see: both always do.
void platChooseWindowed(bool)
{
}

const char *platNoDisplayReason()
{
    return nullptr;
}

void platCloseWindow()
{
    if (headless.windowOpen)
        headless.windowsClosed++;
    headless.windowOpen = false;
}

bool platWindowExists()
{
    return headless.windowOpen;
}

bool platWindowVisible()
{
    return headless.windowOpen && !headless.windowHidden;
}

PlatPixelFormat platPixelFormat()
{
    return headless.format;
}

void platPresentField(const uint16_t *field, int pitchBytes)
{
    for (int y = 0; y < 240; y++)
        memcpy(headless.lastField + y * 320, (const uint8_t *)field + y * pitchBytes, 320 * 2);
    headless.framesPresented++;
    if (headless.frameHook)
        headless.frameHook(headless.lastField, 320 * 2, headless.frameHookUser);
}

void platPaceFrame()
{
    headless.framesPaced++;
}

void platSetExtraPresentTime(double) {}

void platSetStepsPerSecond(double steps)
{
    headless.stepsPerSecond = steps;
}

bool platWindowHasFocus()
{
    return !headless.unfocused;
}

void platSetShellKeys(const PlatKeyChord quit[2], const PlatKeyChord fullscreen[2])
{
    for (int i = 0; i < 2; i++) {
        headless.quitKeys[i] = quit[i];
        headless.fullscreenKeys[i] = fullscreen[i];
    }
}

// Without a keyboard layout to ask, a key is called by its place.
const char *platKeyDisplayName(int dik)
{
    static std::string name;
    name = keyName(dik);
    return name.c_str();
}

int platPicturesShown()
{
    return headless.framesPresented;
}

void platShowCursor(bool) {}

void platMessageBox(const char *caption, const char *text)
{
    if (headless.boxCount < 8) {
        HeadlessMessageBox &b = headless.boxes[headless.boxCount++];
        snprintf(b.caption, sizeof b.caption, "%s", caption);
        snprintf(b.text, sizeof b.text, "%s", text);
    }
}

bool platHasSse2()
{
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

bool platPeekEvent()
{
    return headless.eventCount > 0;
}

bool platGetEvent(PlatEvent *ev)
{
    if (headless.eventCount == 0)
        return false;
    *ev = headless.events[0];
    memmove(headless.events, headless.events + 1, (headless.eventCount - 1) * sizeof(PlatEvent));
    headless.eventCount--;
    return true;
}

void platWaitEvent() {}

void platReadKeyboard(uint8_t keys[256])
{
    headless.keyboardReads++;
    if (headless.keyHook)
        headless.keyHook(headless.keys, headless.keyHookUser);
    memcpy(keys, headless.keys, 256);
    applyLatchedPresses(keys);
}

bool platCloseRequested()
{
    return headless.closeRequested;
}

void platReadPad(PlatPad *pad)
{
    *pad = headless.pad;
}

bool platAudioOpen(int, PlatAudioMix, void *, int *)
{
    return false;   // no device: the kit runs silently; tools pull soundRender themselves
}

void platAudioClose() {}

// Game time: one paced frame is 1/85 s, so statistics are the same on every run.
uint32_t platTicks()
{
    return (uint32_t)((uint64_t)headless.framesPaced * 1000 / 85);
}

double platSeconds()
{
    return headless.framesPaced / 85.0;
}
