// The kit's effect calls: loading raw samples and playing them. A sample is
// resampled to the mixing rate once for each rate the game plays it at (the
// game plays each effect at a rate of its own), so the voices on the audio
// thread only step through points.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include "sound/effect_resample.h"
#include "sound/sound_log.h"
#include "sound/sound_state.h"

// ============================================================================
// soundLoadRawSample: a whole headerless file as one signed 8-bit sample
// ============================================================================
SoundSample soundLoadRawSample(const char *path, int format, int loop)
{
    std::vector<uint8_t> bytes;
    int handle = 0;
    if (soundReadDataFile(path, bytes)) {
        for (int i = 1; i < SOUND_MAX_SAMPLES; i++)
            if (!soundKit.samples[i].used) {
                RawSample &s = soundKit.samples[i];
                s.data = new int8_t[bytes.size() + 1];
                if (!bytes.empty())   // an empty vector's data may be null
                    memcpy(s.data, bytes.data(), bytes.size());
                s.length = (int)bytes.size();
                s.used = true;
                handle = i;
                break;
            }
    }
    soundLogCall(SOUND_CALL_LOAD_RAW_SAMPLE, path, format, loop, handle);
    return handle;
}

// ============================================================================
// ratedSample: the sample as heard at rate through the current mixing rate,
// made on its first play; null when the sample has no place left for a rate
// ============================================================================
static const RatedSample *ratedSample(RawSample &s, int rate)
{
    RatedSample *free = nullptr;
    for (RatedSample &r : s.rated) {
        if (r.rate == rate && r.outputRate == soundKit.rate)
            return &r;
        if (r.rate == 0 && !free)
            free = &r;
    }
    if (!free) {
        if (!soundKit.ratesFullReported)
            fprintf(stderr, "sound: a sample is played at more than %d rates; it is not played at more\n",
                    SOUND_RATES_PER_SAMPLE);
        soundKit.ratesFullReported = true;
        return nullptr;
    }
    free->points = resampleEffect(s.data, s.length, rate, soundKit.rate);
    free->rate = rate;
    free->outputRate = soundKit.rate;
    return free;
}

// The audio thread is gone (or never was): no voice points into a copy any more.
void soundForgetRatedSamples()
{
    for (RawSample &s : soundKit.samples)
        for (RatedSample &r : s.rated)
            r = RatedSample{};
    soundKit.ratesFullReported = false;
}

// ============================================================================
// soundPlaySample: an effect on a channel, replacing what plays there
// ============================================================================
void soundPlaySample(SoundSample sample, int channel, int priority, int rate, int volume, int panning)
{
    if (sample > 0 && sample < SOUND_MAX_SAMPLES && soundKit.samples[sample].used && channel >= 0 &&
        channel < SOUND_CHANNELS && rate >= SOUND_EFFECT_RATE_MIN && rate <= SOUND_EFFECT_RATE_MAX &&
        soundKit.rate > 0) {
        if (const RatedSample *r = ratedSample(soundKit.samples[sample], rate)) {
            SoundCommand c = {};
            c.kind = SOUND_COMMAND_PLAY_SAMPLE;
            c.channel = channel;
            c.voice.sample = sample;
            c.voice.points = r->points.data();
            c.voice.length = (int)r->points.size();
            c.voice.volume = volume < 0 ? 0 : volume > 64 ? 64 : volume;
            c.voice.panning = panning < -64 ? -64 : panning > 64 ? 64 : panning;
            // A late effect is worse than none: when the queue is nearly full it is dropped.
            soundSendCommand(c, false);
        }
    }
    soundLogCall(SOUND_CALL_PLAY_SAMPLE, nullptr, sample, channel, priority, rate, volume, panning);
}
