// The SDL2 back end: a window showing the 320 x 240 play field scaled by the
// largest whole factor, 85 Hz pacing by the clock, keyboard, gamepad, audio.
#include <atomic>
#include <SDL.h>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <ctime>
#include "core/key_codes.h"
#include "platform/frame_pacing.h"
#include "platform/key_latch.h"
#include "platform/platform.h"
#include "platform/pixel_widen.h"
#include "platform/renderer_choice.h"
#include "platform/sdl_keys.h"
#include "platform/window_icon.h"

enum { FIELD_W = 320, FIELD_H = 240, STEPS_PER_SECOND = 85 };

struct SdlState {
    SDL_Window *window;
    SDL_Renderer *renderer;
    bool softwareRenderer;     // SDL's software renderer: the texture holds 8-8-8 pixels
    SDL_Texture *texture;
    bool videoStarted;
    bool fullscreen;
    bool modeChosen;           // the command line chose window or full screen for this run
    bool chosenWindowed;
    std::atomic<bool> toggleFullscreen;   // Alt+Enter seen by the event filter (SDL may run it on another thread)
    std::atomic<bool> closeRequested;     // close button or quit signal seen by the event filter
    FramePacing pacing;        // the step schedule and which steps are shown
    bool pacedSincePresent;    // a step was paced since the last present
    bool presentSynchronised;  // presents wait for the display's refresh just now
    double extraPresentTime;   // the present bench's stand-in for a slow machine
    int picturesShown;
    SDL_GameController *pad;
    SDL_JoystickID padId;
    int joystickCount;
    SDL_AudioDeviceID audio;
    PlatAudioMix mix;
    void *mixUser;
};

static SdlState sdl;

// The keys the event filter acts on: F12 ends the game, Alt+Return toggles full
// screen, until the player's own keys are set. Set before the window opens.
struct ShellKeys {
    PlatKeyChord quit[2] = {{DIK_F12, false}, {0, false}};
    PlatKeyChord fullscreen[2] = {{DIK_RETURN, true}, {0, false}};
};
static ShellKeys shellKeys;
static double stepsPerSecond = STEPS_PER_SECOND;
// Whether the window has the keyboard, by its focus events (a window that
// never hears of focus, as an offscreen one, counts as having it).
static std::atomic<bool> windowFocused{true};

static bool chordPressed(const PlatKeyChord keys[2], const SDL_KeyboardEvent &key)
{
    int dik = sdlScancodeToDik(key.keysym.scancode);
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    for (int i = 0; i < 2; i++)
        if (dik != 0 && keys[i].dik == dik && (!keys[i].alt || alt))
            return true;
    return false;
}

// ============================================================================
// keepEvent: the queue holds only what the shell's message handling reads
// ============================================================================
// Keys and mouse are read as state every frame; left in the queue while a stage
// runs they would pile up until the queue overflows and a close is lost.
static int SDLCALL keepEvent(void *, SDL_Event *ev)
{
    switch (ev->type) {
    case SDL_QUIT:
        sdl.closeRequested = true;
        return 1;
    case SDL_WINDOWEVENT:
        // All of them: the renderer follows size changes through them.
        if (ev->window.event == SDL_WINDOWEVENT_CLOSE)
            sdl.closeRequested = true;
        if (ev->window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev->window.event == SDL_WINDOWEVENT_MINIMIZED ||
            ev->window.event == SDL_WINDOWEVENT_HIDDEN)
            windowFocused = false;
        if (ev->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            windowFocused = true;
        return 1;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
    case SDL_DISPLAYEVENT:
        return 1;
    case SDL_KEYDOWN:
        if (chordPressed(shellKeys.fullscreen, ev->key) && !ev->key.repeat) {
            sdl.toggleFullscreen = true;
            return 0;
        }
        if (!ev->key.repeat)
            latchKeyPress(sdlScancodeToDik(ev->key.keysym.scancode));
        return chordPressed(shellKeys.quit, ev->key);
    default:
        return 0;
    }
}

// ============================================================================
// applyFullscreenToggle: Alt+Enter switches between full screen and window
// ============================================================================
static void applyFullscreenToggle()
{
    if (!sdl.toggleFullscreen || !sdl.window)
        return;
    sdl.toggleFullscreen = false;
    sdl.fullscreen = !sdl.fullscreen;
    int index = SDL_GetWindowDisplayIndex(sdl.window);
    SDL_Rect bounds;
    if (sdl.fullscreen) {
        // Cover the screen first: without a window manager nobody acts on the
        // full-screen request, and a window left at its size would show only a
        // corner of the picture scaled for the whole screen.
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
            SDL_SetWindowPosition(sdl.window, bounds.x, bounds.y);
            SDL_SetWindowSize(sdl.window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(sdl.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(sdl.window, 0);
        SDL_SetWindowSize(sdl.window, FIELD_W * 2, FIELD_H * 2);
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// The command line's --windowed or --fullscreen: over the settings, for this run.
void platChooseWindowed(bool windowed)
{
    sdl.modeChosen = true;
    sdl.chosenWindowed = windowed;
}

// ============================================================================
// synchronisedRefreshRate: the display's refresh when presents wait for it, else 0
// ============================================================================
static int synchronisedRefreshRate()
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl.renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC))
        return 0;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(sdl.window);
    // A display that does not say (Xvfb says 0) still waits: take the common
    // 60 Hz. A wrong guess costs pictures, never the game's speed.
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0 || mode.refresh_rate <= 0)
        return 60;
    return mode.refresh_rate;
}

// Without a display SDL falls back to a driver that shows nothing (offscreen, dummy),
// and the game would wait for ever for a focus that never comes.
static bool environmentHas(const char *name)
{
    const char *value = SDL_getenv(name);
    return value && *value;
}

// The driver SDL chose shows nothing; a test may still ask for offscreen by name.
static bool videoDriverShowsNothing(bool offscreenAllowed)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "dummy") == 0)
        return true;
    if (strcmp(driver, "offscreen") != 0)
        return false;
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    return !(offscreenAllowed && asked && SDL_strcasecmp(asked, "offscreen") == 0);
}

// ============================================================================
// platOpenWindow: the game window, its renderer and the play-field texture
// ============================================================================
int platOpenWindow(bool windowed)
{
    if (sdl.modeChosen)
        windowed = sdl.chosenWindowed;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return PLAT_OPEN_NO_MODE;
    // The display answered a moment ago but not now: SDL fell back to a driver
    // that shows nothing, and no window would ever get the focus.
    if (videoDriverShowsNothing(true)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return PLAT_OPEN_NO_DISPLAY;
    }
    sdl.videoStarted = true;
    sdl.fullscreen = !windowed;
    // Hidden until its renderer is made: SDL may make the window anew for an
    // OpenGL renderer (once per renderer it tries), and a window shown before
    // that would vanish under whoever found it first (a desktop, a test).
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (sdl.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Full screen starts at the desktop's size, so it covers the screen even
    // where no window manager takes the full-screen request.
    int width = FIELD_W * 2, height = FIELD_H * 2, x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop;
    if (sdl.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        width = desktop.w;
        height = desktop.h;
        x = y = 0;
    }
    sdl.window = SDL_CreateWindow("Karvo DirectX Beta", x, y, width, height, flags);
    if (!sdl.window)
        return PLAT_OPEN_NO_WINDOW;
    showWindowIcon(sdl.window);
    PlayFieldRenderer chosen = createPlayFieldRenderer(sdl.window);
    sdl.renderer = chosen.renderer;
    sdl.softwareRenderer = chosen.software;
    if (!sdl.renderer)
        return PLAT_OPEN_NO_MODE;
    // The software renderer scales quickly only between pixels of one format:
    // its texture holds the window's 8-8-8 pixels, converted on the way in.
    Uint32 format = sdl.softwareRenderer ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    sdl.texture = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STREAMING, FIELD_W, FIELD_H);
    if (!sdl.texture)
        return PLAT_OPEN_NO_MODE;
    SDL_RenderSetLogicalSize(sdl.renderer, FIELD_W, FIELD_H);
    SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowWindow(sdl.window);
    SDL_SetEventFilter(keepEvent, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderPresent(sdl.renderer);
    SDL_RaiseWindow(sdl.window);
    // A window that already has the keyboard gets no focus event: tell the shell.
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_INPUT_FOCUS) {
        SDL_Event ev = {};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        ev.window.windowID = SDL_GetWindowID(sdl.window);
        SDL_PushEvent(&ev);
    }
    sdl.pacing = framePacing(stepsPerSecond, synchronisedRefreshRate());
    sdl.pacedSincePresent = false;
    sdl.presentSynchronised = sdl.pacing.refresh > 0;
    return PLAT_OPEN_OK;
}

// ============================================================================
// platNoDisplayReason: no display server, or one SDL cannot reach
// ============================================================================
const char *platNoDisplayReason()
{
    static char reason[512];
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    bool driverAsked = asked && *asked;
    if (!driverAsked && !environmentHas("DISPLAY") && !environmentHas("WAYLAND_DISPLAY"))
        return "no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        snprintf(reason, sizeof reason, "cannot open the display: %s", SDL_GetError());
        return reason;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    snprintf(reason, sizeof reason, "no display to show the game on: SDL's video driver '%s' shows nothing",
             driver ? driver : "(none)");
    // The game itself never runs on the offscreen driver, asked for or not.
    bool showsNothing = videoDriverShowsNothing(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return showsNothing ? reason : nullptr;
}

// ============================================================================
// platCloseWindow: destroys the window and what hangs on it
// ============================================================================
void platCloseWindow()
{
    if (sdl.texture)
        SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer)
        SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window)
        SDL_DestroyWindow(sdl.window);
    sdl.texture = nullptr;
    sdl.renderer = nullptr;
    sdl.window = nullptr;
}

bool platWindowExists()
{
    return sdl.window != nullptr;
}

bool platWindowVisible()
{
    return sdl.window && !(SDL_GetWindowFlags(sdl.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

PlatPixelFormat platPixelFormat()
{
    return PlatPixelFormat{0xF800, 0x07E0, 0x001F};
}

// ============================================================================
// waitUntil: sleep to the deadline, spin at most the last fraction of a millisecond
// ============================================================================
// A process that spins on the clock loses exactly the processor share it
// needs once the machine is busy; a sleeper is woken ahead of busy work. On
// Linux the sleep is to an absolute moment of the clock platSeconds reads, so
// a wake-up is late by the kernel's timer slack only, never by a whole
// scheduler tick, and an interrupted sleep loses nothing.
static const double FINAL_SPIN = 0.0002;

static void sleepUntil(double when)
{
#if defined(__linux__)
    if (when <= platSeconds())
        return;
    double whole = (double)(time_t)when;
    timespec target = {(time_t)when, (long)((when - whole) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
#else
    double wait = when - platSeconds();
    if (wait > 0.001)
        SDL_Delay((Uint32)(wait * 1000.0));
#endif
}

static void waitUntil(double when)
{
    sleepUntil(when - FINAL_SPIN);
    while (platSeconds() < when) {
    }
}

// ============================================================================
// updateTexture: the play field into the texture, in the texture's format
// ============================================================================
static void updateTexture(const uint16_t *field, int pitchBytes)
{
    if (!sdl.softwareRenderer) {
        SDL_UpdateTexture(sdl.texture, nullptr, field, pitchBytes);
        return;
    }
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < FIELD_H; y++) {
        const uint16_t *from = (const uint16_t *)((const uint8_t *)field + y * pitchBytes);
        uint32_t *to = (uint32_t *)((uint8_t *)pixels + y * pitch);
        for (int x = 0; x < FIELD_W; x++)
            to[x] = widenPixel565(from[x]);
    }
    SDL_UnlockTexture(sdl.texture);
}

// ============================================================================
// platPresentField: the play field to the screen, centred on black
// ============================================================================
void platPresentField(const uint16_t *field, int pitchBytes)
{
    applyFullscreenToggle();
    // A hidden or minimised window shows nothing: the picture would cost for nobody.
    if (!sdl.renderer || !platWindowVisible())
        return;
    // A paced step may go unshown; anything else (the loading texts) shows at once.
    bool paced = sdl.pacedSincePresent;
    sdl.pacedSincePresent = false;
    if (paced && !pacingShouldPresent(sdl.pacing, platSeconds()))
        return;
    // The loading texts show a glyph at a time: a refresh's wait for each
    // would stretch the loading by seconds.
    bool synchronised = paced && sdl.pacing.refresh > 0;
    if (sdl.pacing.refresh > 0 && synchronised != sdl.presentSynchronised) {
        SDL_RenderSetVSync(sdl.renderer, synchronised ? 1 : 0);
        sdl.presentSynchronised = synchronised;
    }
    updateTexture(field, pitchBytes);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    sdl.picturesShown++;
    // The present bench's slow machine: the present takes this much longer.
    if (sdl.extraPresentTime > 0)
        waitUntil(platSeconds() + sdl.extraPresentTime);
    if (synchronised)
        pacingPresented(sdl.pacing, platSeconds());
}

void platSetExtraPresentTime(double seconds)
{
    sdl.extraPresentTime = seconds;
}

int platPicturesShown()
{
    return sdl.picturesShown;
}

// ============================================================================
// waitWhileHidden: nothing to show, so nothing to step until the window shows again
// ============================================================================
// Sleeps on the window's events rather than the clock. The events that come
// meanwhile are held aside and put back in their order afterwards, so the
// shell still sees every focus change; a waiting event would otherwise end
// every wait at once. A close request or the quit key ends the wait, so the game can end.
// The sound stands still with the game: mixing music for nobody would be
// nearly all that a hidden game still costs, and the tune goes on from where
// it stopped.
enum { HELD_EVENTS_MAX = 256 };

static bool endsHiddenWait(const SDL_Event &e)
{
    // Of the keys only the quit keys reach the queue (keepEvent).
    return e.type == SDL_QUIT || e.type == SDL_KEYDOWN;
}

static void waitWhileHidden()
{
    static SDL_Event held[HELD_EVENTS_MAX];
    int heldCount = 0;
    bool ended = false;
    if (sdl.audio)
        SDL_PauseAudioDevice(sdl.audio, 1);
    while (!ended && !sdl.closeRequested && sdl.window && !platWindowVisible()) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 250))
            continue;
        do {
            ended |= endsHiddenWait(e);
            if (heldCount < HELD_EVENTS_MAX)
                held[heldCount++] = e;
        } while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
        applyFullscreenToggle();
    }
    SDL_PeepEvents(held, heldCount, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (sdl.audio)
        SDL_PauseAudioDevice(sdl.audio, 0);
    pacingRestart(sdl.pacing);
}

// ============================================================================
// platPaceFrame: one game step every 1/85 s whatever the display's refresh
// ============================================================================
void platPaceFrame()
{
    if (sdl.window && !platWindowVisible())
        waitWhileHidden();
    waitUntil(pacingNextStep(sdl.pacing, platSeconds()));
    sdl.pacedSincePresent = true;
}

void platShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// ============================================================================
// platMessageBox: a modal box owned by the game window when there is one;
// before the window SDL shows it on its own (nothing without a display)
// ============================================================================
void platMessageBox(const char *caption, const char *text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, sdl.videoStarted ? sdl.window : nullptr);
}

bool platHasSse2()
{
    return SDL_HasSSE2() == SDL_TRUE;
}

// ============================================================================
// Events
// ============================================================================
static bool translateEvent(const SDL_Event &e, PlatEvent *ev)
{
    ev->param = 0;
    switch (e.type) {
    case SDL_QUIT:
        ev->type = PLAT_EV_CLOSE;
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            ev->type = PLAT_EV_CLOSE;
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ev->type = PLAT_EV_ACTIVATE;
            ev->param = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            return true;
        }
        return false;
    case SDL_KEYDOWN:
        ev->type = PLAT_EV_KEYDOWN;
        ev->param = sdlScancodeToDik(e.key.keysym.scancode);
        return true;
    default:
        return false;
    }
}

bool platPeekEvent()
{
    SDL_PumpEvents();
    applyFullscreenToggle();
    return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool platGetEvent(PlatEvent *ev)
{
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (translateEvent(e, ev))
            return true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && sdl.renderer)
            SDL_RenderPresent(sdl.renderer);
        ev->type = PLAT_EV_NONE;
        return true;
    }
    return false;
}

void platWaitEvent()
{
    SDL_WaitEventTimeout(nullptr, 100);
    applyFullscreenToggle();
}

// ============================================================================
// platReadKeyboard: SDL's keyboard state as DirectInput-coded bytes
// ============================================================================
void platReadKeyboard(uint8_t keys[256])
{
    SDL_PumpEvents();
    applyFullscreenToggle();
    int count = 0;
    const Uint8 *state = SDL_GetKeyboardState(&count);
    memset(keys, 0, 256);
    for (int sc = 0; sc < count; sc++)
        if (state[sc]) {
            int dik = sdlScancodeToDik(sc);
            if (dik)
                keys[dik] = 0x80;
        }
    applyLatchedPresses(keys);
}

bool platCloseRequested()
{
    return sdl.closeRequested;
}

// ============================================================================
// platReadPad: the first game controller; plugged in or out at any time
// ============================================================================
static int axisToRange(Sint16 v)
{
    return (int)v * 1000 / (v < 0 ? 32768 : 32767);
}

static void findPad()
{
    if (sdl.pad && SDL_GameControllerGetAttached(sdl.pad))
        return;
    if (sdl.pad) {
        SDL_GameControllerClose(sdl.pad);
        sdl.pad = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_IsGameController(i)) {
            sdl.pad = SDL_GameControllerOpen(i);
            if (sdl.pad)
                return;
        }
}

void platReadPad(PlatPad *pad)
{
    memset(pad, 0, sizeof *pad);
    if (!(SDL_WasInit(SDL_INIT_GAMECONTROLLER)))
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return;
    SDL_GameControllerUpdate();
    int count = SDL_NumJoysticks();
    if (count != sdl.joystickCount || (sdl.pad && !SDL_GameControllerGetAttached(sdl.pad))) {
        sdl.joystickCount = count;
        findPad();
    }
    if (!sdl.pad)
        return;
    pad->connected = true;
    pad->lX = axisToRange(SDL_GameControllerGetAxis(sdl.pad, SDL_CONTROLLER_AXIS_LEFTX));
    pad->lY = axisToRange(SDL_GameControllerGetAxis(sdl.pad, SDL_CONTROLLER_AXIS_LEFTY));
    if (SDL_GameControllerGetButton(sdl.pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        pad->lX = -1000;
    if (SDL_GameControllerGetButton(sdl.pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        pad->lX = 1000;
    if (SDL_GameControllerGetButton(sdl.pad, SDL_CONTROLLER_BUTTON_DPAD_UP))
        pad->lY = -1000;
    if (SDL_GameControllerGetButton(sdl.pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        pad->lY = 1000;
    if (SDL_GameControllerGetButton(sdl.pad, SDL_CONTROLLER_BUTTON_A))
        pad->buttons[2] = 0x80;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; b++)
        if (SDL_GameControllerGetButton(sdl.pad, (SDL_GameControllerButton)b))
            pad->held |= 1u << b;
}

// ============================================================================
// Audio: the kit's mixer runs on SDL's audio thread
// ============================================================================
// SDL gives its audio thread the best time-sharing priority it may; a busy
// machine can still keep such a thread waiting for tens of milliseconds, and an
// effect with it. Where the system allows, the thread takes a modest real-time
// priority (round-robin, below the system's own audio servers); elsewhere it
// keeps SDL's.
static void raiseAudioThreadPriority()
{
#ifdef __linux__
    sched_param param = {};
    param.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
#endif
}

static void SDLCALL audioCallback(void *, Uint8 *stream, int len)
{
    static thread_local bool raised = false;
    if (!raised) {
        raiseAudioThreadPriority();
        raised = true;
    }
    sdl.mix((int16_t *)stream, len / 4, sdl.mixUser);
}

bool platAudioOpen(int rate, PlatAudioMix mix, void *user, int *obtainedRate)
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    sdl.mix = mix;
    sdl.mixUser = user;
    SDL_AudioSpec want = {}, have = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 5 ms a buffer: an effect reaches the mix within one buffer of its play call.
    // A device that cannot go that low picks its own size.
    int samples = 64;
    while (samples * 200 < rate)
        samples *= 2;
    want.samples = (Uint16)samples;
    want.callback = audioCallback;
    sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!sdl.audio)
        return false;
    *obtainedRate = have.freq;
    SDL_PauseAudioDevice(sdl.audio, 0);
    return true;
}

void platAudioClose()
{
    if (sdl.audio)
        SDL_CloseAudioDevice(sdl.audio);
    sdl.audio = 0;
}

// ============================================================================
// Time
// ============================================================================
uint32_t platTicks()
{
    return SDL_GetTicks();
}

double platSeconds()
{
#if defined(__linux__)
    // The clock the pacing's sleeps wait on.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
#else
    static Uint64 frequency = SDL_GetPerformanceFrequency();
    return (double)SDL_GetPerformanceCounter() / (double)frequency;
#endif
}

// ============================================================================
// The player's own choices: game speed, focus, the keys the platform acts on
// ============================================================================
void platSetStepsPerSecond(double steps)
{
    stepsPerSecond = steps;
    if (sdl.window)
        sdl.pacing = framePacing(stepsPerSecond, synchronisedRefreshRate());
}

bool platWindowHasFocus()
{
    return windowFocused;
}

void platSetShellKeys(const PlatKeyChord quit[2], const PlatKeyChord fullscreen[2])
{
    for (int i = 0; i < 2; i++) {
        shellKeys.quit[i] = quit[i];
        shellKeys.fullscreen[i] = fullscreen[i];
    }
}

const char *platKeyDisplayName(int dik)
{
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
        if (sdlScancodeToDik(sc) != dik)
            continue;
        // Letters and symbols by the layout; keys the layout does not name by their place.
        SDL_Keycode code = SDL_GetKeyFromScancode((SDL_Scancode)sc);
        const char *name = code != SDLK_UNKNOWN ? SDL_GetKeyName(code) : "";
        return name[0] ? name : SDL_GetScancodeName((SDL_Scancode)sc);
    }
    return "";
}
