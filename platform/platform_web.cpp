// The browser back end: the play field to a canvas, keys and pads from the
// page, sound through Web Audio. Everything runs on the page's one thread:
// each paced step sleeps through Asyncify, and while it sleeps the browser
// draws, delivers keys and calls the sound mixer.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "core/key_codes.h"
#include "core/key_names.h"
#include "platform/frame_pacing.h"
#include "platform/key_latch.h"
#include "platform/platform.h"
#include "platform/web_keys.h"

namespace {

const int FIELD_W = 320, FIELD_H = 240;
const double STEPS_PER_SECOND = 85.0;

struct Web {
    bool windowOpen;
    bool closeRequested;
    bool focused = true;
    uint8_t keys[256];
    PlatEvent events[64];
    int eventCount;
    PlatKeyChord quit[2] = {{DIK_F12, false}, {0, false}};
    PlatKeyChord fullscreen[2] = {{DIK_RETURN, true}, {0, false}};
    double stepsPerSecond = STEPS_PER_SECOND;
    FramePacing pacing;
    bool pacedSincePresent;
    int picturesShown;
    long stepsPaced;
    uint32_t rgba[FIELD_W * FIELD_H];
    PlatAudioMix mix;
    void *mixUser;
    std::vector<int16_t> mixBuffer;
};

Web web;

void pushEvent(int type, int param)
{
    if (web.eventCount < (int)(sizeof web.events / sizeof web.events[0]))
        web.events[web.eventCount++] = PlatEvent{type, param};
}

bool chordPressed(const PlatKeyChord keys[2], int dik, bool alt)
{
    for (int i = 0; i < 2; i++)
        if (dik != 0 && keys[i].dik == dik && (!keys[i].alt || alt))
            return true;
    return false;
}

// Keys the browser keeps for itself: reload and its own tools.
bool browserKeepsKey(int dik)
{
    return dik == DIK_F5 || dik == DIK_F11;
}

EM_JS(void, webToggleFullscreen, (), {
    if (Module.karvoToggleFullscreen) Module.karvoToggleFullscreen();
});

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent *e, void *)
{
    int dik = webCodeToDik(e->code);
    if (!dik)
        return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!e->repeat && chordPressed(web.fullscreen, dik, e->altKey)) {
            webToggleFullscreen();   // inside the key's own handler, where the browser allows it
            return EM_TRUE;
        }
        web.keys[dik] = 0x80;
        if (!e->repeat)
            latchKeyPress(dik);
        if (!e->repeat && chordPressed(web.quit, dik, e->altKey))
            pushEvent(PLAT_EV_KEYDOWN, dik);
    } else {
        web.keys[dik] = 0;
    }
    return browserKeepsKey(dik) ? EM_FALSE : EM_TRUE;
}

// A hidden tab is the game window gone to the background.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent *e, void *)
{
    bool visible = !e->hidden;
    if (visible != web.focused) {
        web.focused = visible;
        pushEvent(PLAT_EV_ACTIVATE, visible ? 1 : 0);
    }
    if (!visible)
        memset(web.keys, 0, sizeof web.keys);
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent *, void *)
{
    memset(web.keys, 0, sizeof web.keys);   // keys let go elsewhere never come back up here
    return EM_FALSE;
}

// The page goes away: the game ends as its window's close would end it.
const char *onUnload(int, const void *, void *)
{
    web.closeRequested = true;
    return nullptr;   // no "leave this page?" question
}

EM_JS(int, webCanvasOpen, (), {
    var canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    var context = canvas.getContext('2d');
    if (!context) return 0;
    Module.karvoContext = context;
    Module.karvoImage = context.createImageData(320, 240);
    return 1;
});

EM_JS(void, webCanvasPut, (const uint32_t *rgba), {
    var image = Module.karvoImage;
    image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 240 * 4));
    Module.karvoContext.putImageData(image, 0, 0);
    if (Module.karvoPictureShown) Module.karvoPictureShown();
});

EM_JS(void, webShowMessage, (const char *caption, const char *text), {
    var message = UTF8ToString(caption) + ': ' + UTF8ToString(text);
    if (Module.karvoMessage) Module.karvoMessage(message); else console.error(message);
});

// The audio graph: a processor node that pulls the game's mix on the page's
// thread. Fails (0) where the browser has no Web Audio.
EM_JS(int, webAudioOpen, (int rate), {
    var AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return 0;
    var context;
    try {
        context = new AudioContext({sampleRate: rate});
    } catch (e) {
        context = new AudioContext();
    }
    var frames = 1024;
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var n = left.length;
        var at = Module._webMixAudio(n);
        var samples = HEAP16.subarray(at >> 1, (at >> 1) + n * 2);
        for (var i = 0; i < n; i++) {
            left[i] = samples[2 * i] / 32768;
            right[i] = samples[2 * i + 1] / 32768;
        }
    };
    node.connect(context.destination);
    Module.karvoAudio = {context: context, node: node};
    if (Module.karvoAudioOpened) Module.karvoAudioOpened(context);
    return context.sampleRate;
});

// A hidden tab stands still, and so does its sound.
EM_JS(void, webAudioHold, (int hold), {
    var audio = Module.karvoAudio;
    if (!audio) return;
    if (hold) audio.context.suspend(); else audio.context.resume();
});

EM_JS(void, webAudioClose, (), {
    var audio = Module.karvoAudio;
    if (!audio) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.context.close();
    Module.karvoAudio = null;
});

int axisToRange(double v)
{
    if (v > 1)
        v = 1;
    if (v < -1)
        v = -1;
    return (int)(v * 1000);
}

}  // namespace

// The page's sound callback: `frames` stereo frames mixed by the game.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t *webMixAudio(int frames)
{
    web.mixBuffer.assign((size_t)frames * 2, 0);
    if (web.mix)
        web.mix(web.mixBuffer.data(), frames, web.mixUser);
    return web.mixBuffer.data();
}

// Steps paced since the start, for the page's own speed meter.
extern "C" EMSCRIPTEN_KEEPALIVE double webStepsPaced()
{
    return (double)web.stepsPaced;
}

// ============================================================================
// Window and presentation
// ============================================================================
int platOpenWindow(bool)
{
    if (!web.windowOpen) {
        if (!webCanvasOpen())
            return PLAT_OPEN_NO_WINDOW;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onKey);
        emscripten_set_visibilitychange_callback(nullptr, true, onVisibility);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, onBlur);
        emscripten_set_beforeunload_callback(nullptr, onUnload);
        web.windowOpen = true;
        clearLatchedPresses();
        // As a new desktop window gains the focus: the game starts once it hears so.
        EmscriptenVisibilityChangeEvent visibility;
        web.focused = emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS || !visibility.hidden;
        if (web.focused)
            pushEvent(PLAT_EV_ACTIVATE, 1);
    }
    web.pacing = framePacing(web.stepsPerSecond, 0);
    return PLAT_OPEN_OK;
}

// The page decides the picture's size; full screen is its button or Alt+Enter.
void platChooseWindowed(bool) {}

const char *platNoDisplayReason()
{
    return nullptr;
}

// The game closes its window only on its way out (quit on the title, F12, a
// fatal error): the page offers to start it again.
EM_JS(void, webGameEnded, (), {
    if (Module.karvoGameEnded) Module.karvoGameEnded();
});

void platCloseWindow()
{
    if (web.windowOpen)
        webGameEnded();
    web.windowOpen = false;
}

bool platWindowExists()
{
    return web.windowOpen;
}

bool platWindowVisible()
{
    return web.windowOpen && web.focused;
}

PlatPixelFormat platPixelFormat()
{
    return PlatPixelFormat{0xF800, 0x07E0, 0x001F};
}

// ============================================================================
// platPresentField: 5-6-5 pixels to the canvas's RGBA
// ============================================================================
void platPresentField(const uint16_t *field, int pitchBytes)
{
    if (!web.windowOpen)
        return;
    bool paced = web.pacedSincePresent;
    web.pacedSincePresent = false;
    if (paced && !pacingShouldPresent(web.pacing, platSeconds()))
        return;
    for (int y = 0; y < FIELD_H; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)field + y * pitchBytes);
        uint32_t *out = web.rgba + y * FIELD_W;
        for (int x = 0; x < FIELD_W; x++) {
            uint32_t p = row[x];
            uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            r = (r << 3) | (r >> 2);
            g = (g << 2) | (g >> 4);
            b = (b << 3) | (b >> 2);
            out[x] = r | g << 8 | b << 16 | 0xFF000000u;   // bytes R, G, B, A in memory
        }
    }
    webCanvasPut(web.rgba);
    web.picturesShown++;
}

void platSetExtraPresentTime(double) {}

int platPicturesShown()
{
    return web.picturesShown;
}

// ============================================================================
// platPaceFrame: one step every 1/85 s, the wait given back to the browser
// ============================================================================
// Every step sleeps, even a late one, so that keys, pictures and sound go on.
void platPaceFrame()
{
    if (web.windowOpen && !web.focused && !web.closeRequested) {
        webAudioHold(1);
        while (!web.focused && !web.closeRequested)
            emscripten_sleep(250);
        webAudioHold(0);
        pacingRestart(web.pacing);   // the hidden time is not owed
    }
    double when = pacingNextStep(web.pacing, platSeconds());
    double wait = when - platSeconds();
    emscripten_sleep(wait > 0.001 ? (unsigned)(wait * 1000.0) : 0);
    web.pacedSincePresent = true;
    web.stepsPaced++;
}

void platSetStepsPerSecond(double steps)
{
    web.stepsPerSecond = steps;
    web.pacing = framePacing(steps, 0);
}

bool platWindowHasFocus()
{
    return web.focused;
}

void platShowCursor(bool) {}

void platMessageBox(const char *caption, const char *text)
{
    webShowMessage(caption, text);
}

bool platHasSse2()
{
    return false;
}

// ============================================================================
// Messages
// ============================================================================
bool platPeekEvent()
{
    return web.eventCount > 0;
}

bool platGetEvent(PlatEvent *ev)
{
    if (web.eventCount == 0)
        return false;
    *ev = web.events[0];
    memmove(web.events, web.events + 1, (web.eventCount - 1) * sizeof(PlatEvent));
    web.eventCount--;
    return true;
}

void platWaitEvent()
{
    emscripten_sleep(50);
}

// ============================================================================
// Input
// ============================================================================
void platReadKeyboard(uint8_t keys[256])
{
    memcpy(keys, web.keys, 256);
    applyLatchedPresses(keys);
}

bool platCloseRequested()
{
    return web.closeRequested;
}

// The first pad with the browser's standard layout; its buttons are numbered
// as the game numbers them.
void platReadPad(PlatPad *pad)
{
    memset(pad, 0, sizeof *pad);
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; i++) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected)
            continue;
        auto down = [&](int b) { return b < g.numButtons && g.digitalButton[b]; };
        // Standard layout: A B X Y, shoulders, triggers, Back, Start, sticks, D-pad, Guide.
        static const int standardOf[PAD_BUTTON_COUNT] = {0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15};
        pad->connected = true;
        pad->lX = g.numAxes > 0 ? axisToRange(g.axis[0]) : 0;
        pad->lY = g.numAxes > 1 ? axisToRange(g.axis[1]) : 0;
        if (down(14))
            pad->lX = -1000;
        if (down(15))
            pad->lX = 1000;
        if (down(12))
            pad->lY = -1000;
        if (down(13))
            pad->lY = 1000;
        if (down(0))
            pad->buttons[2] = 0x80;
        for (int b = 0; b < PAD_BUTTON_COUNT; b++)
            if (down(standardOf[b]))
                pad->held |= 1u << b;
        return;
    }
}

void platSetShellKeys(const PlatKeyChord quit[2], const PlatKeyChord fullscreen[2])
{
    for (int i = 0; i < 2; i++) {
        web.quit[i] = quit[i];
        web.fullscreen[i] = fullscreen[i];
    }
}

// The page cannot ask the layout for a key's letter: keys are called by place.
const char *platKeyDisplayName(int dik)
{
    static std::string name;
    name = keyName(dik);
    return name.c_str();
}

// ============================================================================
// Audio: the page's processor node calls the mixer between steps
// ============================================================================
bool platAudioOpen(int rate, PlatAudioMix mix, void *user, int *obtainedRate)
{
    web.mix = mix;
    web.mixUser = user;
    int got = webAudioOpen(rate);
    if (got <= 0) {
        web.mix = nullptr;
        return false;
    }
    *obtainedRate = got;
    return true;
}

void platAudioClose()
{
    webAudioClose();
    web.mix = nullptr;
}

// ============================================================================
// Time
// ============================================================================
uint32_t platTicks()
{
    return (uint32_t)emscripten_get_now();
}

double platSeconds()
{
    return emscripten_get_now() / 1000.0;
}
