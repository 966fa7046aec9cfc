// The sound kit's inner state, shared by the kit's calls and its mixer. The
// state falls into three groups by thread; see the rule at the top of sound.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>
#include "sound/command_queue.h"
#include "sound/gain_ramp.h"
#include "sound/sound.h"

struct openmpt_module;
struct soxr;

enum { SOUND_MAX_SAMPLES = 64, SOUND_MAX_MODULES = 8 };

// A sample as heard at one rate the game plays it at: made on the game thread
// the first time it is played at that rate, and kept until soundClose, since
// voices on the audio thread point into it.
struct RatedSample {
    int rate;                       // 0 = a free place
    int outputRate;                 // the mixing rate it was made for
    std::vector<int32_t> points;    // see resampleEffect
};

// More rates than the game plays a sample at; each is a copy of the sample.
enum { SOUND_RATES_PER_SAMPLE = 8 };

// The rates an effect may be played at: wide enough for any sample, narrow
// enough that no copy grows beyond a few hundred times the sample.
enum { SOUND_EFFECT_RATE_MIN = 200, SOUND_EFFECT_RATE_MAX = 384000 };

struct RawSample {
    bool used;
    int8_t *data;       // signed 8-bit mono, one byte a sample point
    int length;
    RatedSample rated[SOUND_RATES_PER_SAMPLE];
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

// The groups of the mix that have a volume of their own.
enum SoundGroup { SOUND_GROUP_MUSIC, SOUND_GROUP_EFFECTS, SOUND_GROUP_STREAM, SOUND_GROUPS };

// How long a volume change takes: quick to the ear, too slow to click.
enum { SOUND_GAIN_RAMP_MS = 5 };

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
    bool ratesFullReported;
    int volumes[SOUND_GROUPS] = {100, 100, 100};   // percent, as the player set them
    bool muted;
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
    soxr *moduleResampler;              // at low mixing rates: the module's way down to it (module_stream.h)
    int moduleRenderRate;
    int moduleStreamRate;               // the mixing rate the resampler was made for
    SoundStreamRender streamRender;
    void *streamUser;
    GainRamp gains[SOUND_GROUPS];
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
void soundForgetRatedSamples();
void soundSendGains();
void soundReportRenderError();

// The mixer's side of the queue (mixer.cpp).
void mixerApplyCommands();                          // everything queued, at once (no device, close)
void mixerRender(int16_t *stereo, int frames);      // commands first, then the frames
