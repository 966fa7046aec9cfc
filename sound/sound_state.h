// The sound kit's inner state, shared by the kit's calls and its mixer.
#pragma once
#include <cstdint>
#include <mutex>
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

struct Voice {
    int sample;         // 0 = silent
    uint64_t position;  // 32.32 fixed point sample position
    uint64_t step;      // 32.32 fixed point advance per output frame
    int volume;         // 0..64
    int panning;        // -64 left .. 0 centre .. 64 right
};

struct SoundKit {
    std::mutex lock;
    bool started;
    bool initialised;
    bool deviceOpen;
    int options[16];
    int rate;               // output frames a second
    int channels;           // opened effect channels
    RawSample samples[SOUND_MAX_SAMPLES];
    LoadedModule modules[SOUND_MAX_MODULES];
    int playingModule;      // module handle being played, 0 = none
    Voice voices[SOUND_CHANNELS];
    SoundStreamRender streamRender;
    void *streamUser;
    uint64_t framesMixed;
};

extern SoundKit soundKit;

// Mixer gains: an effect at full volume peaks at half of full scale (the game
// often plays one on two channels at once). The effects' data is levelled at
// build time to sit a little above the music; a dense effect on one channel
// needs about this much to get there.
enum { SOUND_EFFECT_GAIN = 128 };

// Above this level the sum is bent smoothly towards full scale instead of clipping.
enum { SOUND_LIMIT_KNEE = 24576 };
