// The game's sound kit: tracker modules through libopenmpt, raw effects
// through our own voices, everything mixed into one stereo stream that the
// platform's audio device pulls. Without a device the kit runs silently.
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

// A source mixed into the output after modules and effects (the C64 SID chip).
// Called on the audio thread with the kit's lock held; adds into stereo.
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
void soundRender(int16_t *stereo, int frames);  // mixes the next frames (audio thread, tools, tests)
void soundLock();                               // guards the kit's state against the audio thread
void soundUnlock();
