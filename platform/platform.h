// The only doorway to the operating system. Two back ends implement it:
// platform_sdl.cpp (window, audio device, keyboard, gamepad) and
// platform_headless.cpp (tests and tools: no window, no waits, scripted
// events and keys, every presented play field captured).
#pragma once
#include <cstdint>

// Events the back end hands to the shell's message handling.
enum PlatEventType {
    PLAT_EV_NONE,
    PLAT_EV_CLOSE,      // the window's close button or the system asks the window to close
    PLAT_EV_ACTIVATE,   // param: 1 when the game window gained focus, 0 when it lost it
    PLAT_EV_KEYDOWN,    // param: DirectInput key code (only keys the shell handles reach the queue)
};

struct PlatEvent {
    int type;
    int param;
};

// Channel masks of the 16-bit pixels the frame buffer holds.
struct PlatPixelFormat {
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// What the back end learned of the gamepad this frame.
struct PlatPad {
    bool connected;
    int lX, lY;          // -1000 .. +1000, stick and D-pad
    uint8_t buttons[32]; // bit 7 set when down; button 2 is the game's one button
    uint32_t held;       // bit b set while button b is down, numbered as PadButton (core/key_names.h)
};

// A key the platform itself acts on (the quit and full-screen keys): the
// game's key code and whether Alt must be held with it.
struct PlatKeyChord {
    int dik;
    bool alt;
};

typedef void (*PlatAudioMix)(int16_t *stereo, int frames, void *user);

// --- window and presentation -------------------------------------------------
enum { PLAT_OPEN_OK, PLAT_OPEN_NO_WINDOW, PLAT_OPEN_NO_MODE, PLAT_OPEN_NO_DISPLAY };
// PLAT_OPEN_NO_WINDOW: no window; PLAT_OPEN_NO_MODE: no usable video;
// PLAT_OPEN_NO_DISPLAY: only a video driver that shows nothing
int platOpenWindow(bool windowed);
void platChooseWindowed(bool windowed);     // the command line's choice for this run, over the settings
const char *platNoDisplayReason();          // why no window could be seen, or nullptr when one can
void platCloseWindow();                     // destroys window, renderer and texture
bool platWindowExists();
bool platWindowVisible();                   // the window exists and is neither minimised nor hidden
PlatPixelFormat platPixelFormat();          // format of the frame buffer pixels
void platPresentField(const uint16_t *field, int pitchBytes); // 320 x 240 play field
void platPaceFrame();                       // waits for the next step (85 a second at full speed); while the
                                            // window is hidden or minimised, until it shows again (or a close or F12)
void platSetStepsPerSecond(double steps);   // the game speed: fewer of the same steps a second
bool platWindowHasFocus();                  // the game window has the keyboard (false once minimised or hidden)
void platSetExtraPresentTime(double seconds); // benches: every present takes this much longer
int platPicturesShown();                    // presents that reached the screen since the start
void platShowCursor(bool show);
void platMessageBox(const char *caption, const char *text); // modal, when a window can show it
bool platHasSse2();

// --- messages ------------------------------------------------------------------
bool platPeekEvent();                       // true when an event is waiting
bool platGetEvent(PlatEvent *ev);           // takes one, false when none is waiting
void platWaitEvent();                       // sleeps until an event arrives

// --- input -----------------------------------------------------------------------
void platReadKeyboard(uint8_t keys[256]);   // DirectInput-coded, 0x80 when down
void platReadPad(PlatPad *pad);
bool platCloseRequested();                 // the window's close button (or the system) asked to end
// The keys that end the game (sent as PLAT_EV_KEYDOWN) and toggle full screen;
// unused places have dik 0. Today's F12 and Alt+Return until this is called.
void platSetShellKeys(const PlatKeyChord quit[2], const PlatKeyChord fullscreen[2]);
// What the key at this place is called in the player's keyboard layout ("Z" on
// a QWERTY keyboard is "Y" on a German one).
const char *platKeyDisplayName(int dik);

// --- audio -----------------------------------------------------------------------
// Opens the output and starts calling mix from the audio thread. False without a device.
bool platAudioOpen(int rate, PlatAudioMix mix, void *user, int *obtainedRate);
void platAudioClose();

// --- time ------------------------------------------------------------------------
uint32_t platTicks();                       // milliseconds since start
double platSeconds();                       // precise clock, seconds
