// The sound kit's inner state, shared by the kit's calls and its mixer. The
// state falls into three groups by thread; see the rule at the top of sound.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "sound/command_queue.h"
#include "sound/sound.h"

struct openmpt_module;

enum { SOUND_MAX_SAMPLES = 64, SOUND_MAX_MODULES = 8 };

struct RawSample {
    bool used;
    int8_t *data;       // signed 8-bit mono, one byte a sample point
    int length;
};

struct LoadedModule {
    bool used;
    openmpt_module *mod;
};

// A freed module the mixer may still be rendering: destroyed on the game
// thread once the mixer has finished the command that stopped it.
struct FreedModule {
    openmpt_module *mod;
    uint64_t ticket;    // UINT64_MAX: the stop never got into the queue; kept until close
};

struct SoundKit {
    // --- the game thread's --------------------------------------------------
    bool started;
    bool initialised;
    bool deviceOpen;        // an audio thread renders: calls go through the queue
    int options[16];
    int rate;               // output frames a second; set before the device starts
    int channels;           // opened effect channels
    RawSample samples[SOUND_MAX_SAMPLES];
    LoadedModule modules[SOUND_MAX_MODULES];
    int requestedModule;    // module handle the game last started and has not stopped, 0 = none
    std::vector<FreedModule> freedModules;
    bool effectsDroppedReported, stopsLostReported;   // each said once on standard error

    // --- between the two ------------------------------------------------------
    SoundCommandQueue commands;
    std::atomic<bool> deviceReady;      // the device's thread may mix: the state above is set up
    std::atomic<uint64_t> framesMixed;
    std::atomic<int> renderError;       // libopenmpt's first error in a render, until reported

    // --- the thread that renders (the audio thread; the game thread without a device)
    Voice voices[SOUND_CHANNELS];
    openmpt_module *mixModule;          // the module being rendered, null = none
    bool mixModuleFailed;               // its error has been passed on already
    SoundStreamRender streamRender;
    void *streamUser;
};

extern SoundKit soundKit;

// Mixer gains: an effect at full volume peaks at half of full scale (the game
// often plays one on two channels at once). The effects' data is levelled at
// build time to sit a little above the music; a dense effect on one channel
// needs about this much to get there.
enum { SOUND_EFFECT_GAIN = 128 };

// Above this level the sum is bent smoothly towards full scale instead of clipping.
enum { SOUND_LIMIT_KNEE = 24576 };

// The game thread's helpers, shared by sound_kit.cpp and modules.cpp.
void soundLogCall(int kind, const char *path, long a0 = 0, long a1 = 0, long a2 = 0, long a3 = 0, long a4 = 0,
                  long a5 = 0);
bool soundReadDataFile(const char *name, std::vector<uint8_t> &bytes);
uint64_t soundSendCommand(const SoundCommand &c, bool essential);
void soundDestroyFreedModules(bool all);
void soundReportRenderError();

// The mixer's side of the queue (mixer.cpp).
void mixerApplyCommands();                          // everything queued, at once (no device, close)
void mixerRender(int16_t *stereo, int frames);      // commands first, then the frames
