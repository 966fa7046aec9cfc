// The game's sound kit: tracker modules through libopenmpt, raw effects
// through our own voices, everything mixed into one stereo stream that the
// platform's audio device pulls. Without a device the kit runs silently.
//
// Threads. The kit is one context shared by two threads, and these rules hold:
//
// - The game thread makes every call below except soundRender, and only one
//   thread may make them (they are not guarded against each other). None of
//   them waits for the audio thread: no lock is shared between the two.
// - The audio thread exists while a device is open (soundInit returned true,
//   until soundClose). It is the platform's (SDL's) thread; it calls the mixer,
//   which first applies the play and stop calls made since its last render, in
//   the order they were made, and then mixes. The kit's own part of a render
//   takes no lock and allocates nothing (libopenmpt, libsoxr and the stream
//   source are their own affair), so it never waits for the game thread.
// - Calls that change what plays (soundPlaySample, soundPlayModule,
//   soundStopModule, soundFreeModule, soundSetStreamSource, soundSetVolumes,
//   soundSetMuted) return at once and take effect at the start of the next
//   render: an effect is heard at most one render after the one under way.
//   They are queued in a fixed queue; should the audio thread stall until it
//   fills, further effects are dropped, and the other calls keep the last
//   places (see command_queue.h). The first play of a sample at a rate
//   resamples it to the mixing rate on the game thread (a fraction of a
//   millisecond for the game's effects); later plays at that rate reuse it.
// - soundFreeModule frees the handle at once; libopenmpt's module is destroyed
//   on the game thread (in a later free, load or poll, or in close) only after
//   the audio thread has finished the render that let go of it.
// - Without an open device (tests, tools, a machine without sound) every call
//   takes effect before it returns, and soundRender mixes on the calling thread.
// - soundRender is for tools and tests: it applies what is queued, then mixes.
//   While a device is open only the audio thread mixes; do not call it then.
// - soundFramesMixed may be called from any thread, soundOutputRate from any
//   thread once soundInit has returned.
// - Errors: a module that will not load returns 0 and says why on standard
//   error; libopenmpt's first error while rendering a playback is said once,
//   on the game thread, at its next soundPoll (or soundRender, or soundClose).
#pragma once
#include <cstdint>

typedef int SoundSample;    // 0 = none
typedef int SoundModule;    // 0 = none
typedef int SoundPlayback;  // 0 = none

enum {
    SOUND_OPTION_MIXRATE = 1,     // output rate in Hz
    SOUND_OPTION_OUTPUTMODE = 2,  // 10 = 16-bit stereo
    SOUND_OPTION_BUFFERLEN = 3,   // output buffer length in ms (we keep latency low whatever it says)
    SOUND_OPTION_WINDOW = 6,      // owner window (unused here)
    SOUND_OPTION_MIXINGMODE = 11, // mixing routine choice (unused here)
};

enum { SOUND_CHANNELS = 32 };

// A source mixed into the output after modules and effects (the C64 SID chip):
// adds frames of stereo at rate. Called by whichever thread renders, one call
// at a time and under no lock of the kit's, so a source guards the state it
// shares with other threads itself. A render already under way may still call
// a source that soundSetStreamSource has just replaced; after soundClose the
// audio thread calls none.
typedef void (*SoundStreamRender)(int32_t *stereo, int frames, int rate, void *user);

void soundStartup();
void soundSetOption(int option, intptr_t value);
bool soundInit();
bool soundOpenChannels(int count);
SoundSample soundLoadRawSample(const char *path, int format, int loop);
SoundModule soundLoadModule(const char *path);
SoundPlayback soundPlayModule(SoundModule module, int loop);
void soundStopModule(SoundPlayback playback);
void soundFreeModule(SoundModule module);
void soundPlaySample(SoundSample sample, int channel, int priority, int rate, int volume, int panning);
void soundPoll();
void soundClose();

// Beyond the classic kit calls.
void soundSetStreamSource(SoundStreamRender render, void *user);
int soundOutputRate();
uint64_t soundFramesMixed();                    // output frames mixed so far (the stream clock)
void soundRender(int16_t *stereo, int frames);  // mixes the next frames (tools, tests; see above)

// The player's volumes, 0..100 % each (100, the default, is the mix as made, to
// the bit): music (the modules), effects, and the stream source (the C64 chip).
// Muting silences all three and keeps them for when it ends. Both are queued
// like the play calls and ramped over a few milliseconds, so a change never
// clicks. soundStartup sets every volume back to 100 % and ends a mute.
void soundSetVolumes(int musicPercent, int effectsPercent, int streamPercent);
void soundSetMuted(bool muted);
