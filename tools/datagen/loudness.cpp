// Loudness measurement for the build: libebur128 on what the sound kit plays.
#include "tools/datagen/loudness.h"
#include <ebur128.h>
#include <algorithm>
#include <cmath>
#include "sound/effect_resample.h"
#include "sound/sound_state.h"

// Measures loudness in LUFS in two ways. Finished stereo goes whole through the integrated
// measurement, while an effect is first resampled and scaled to its playing level, cut after its
// last loud block and measured over a single window of the remaining length. Minus infinity stands
// for no measurable sound.
constexpr int PLAY_RATE = 44100;

double stereoLoudness(const std::vector<int16_t> &stereo, int rate)
{
    ebur128_state *st = ebur128_init(2, (unsigned long)rate, EBUR128_MODE_I);
    ebur128_add_frames_short(st, stereo.data(), stereo.size() / 2);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

std::vector<double> effectAsPlayed(const std::vector<double> &points, int rate, int channels)
{
    // Each 8-bit point v reaches the output as v * SOUND_EFFECT_GAIN per channel at volume 64.
    double gain = 127.0 * (double)SOUND_EFFECT_GAIN * channels / 32768.0;
    // The gain grows linearly with channels, so playing on two instead of one adds about 6 dB.
    std::vector<double> out = resampleEffectPoints(points, rate, PLAY_RATE);
    for (double &v : out)
        v *= gain;
    return out;
}

// Frames from the start until the last 20 ms block within 20 dB of the loudest one.
static size_t soundingFrames(const std::vector<double> &s)
{
    const size_t block = PLAY_RATE / 50;
    std::vector<double> power;
    for (size_t at = 0; at < s.size(); at += block) {
        double sum = 0;
        size_t end = std::min(s.size(), at + block);
        for (size_t i = at; i < end; i++)
            sum += s[i] * s[i];
        // The last block may be shorter than 882 frames, so the sum is divided by its real length.
        power.push_back(sum / (end - at));
    }
    // Needs at least one block; effectLoudness returns early for an empty effect.
    double loudest = *std::max_element(power.begin(), power.end());
    size_t last = 0;
    // 20 dB is a factor of 100 in power. In pure silence each block passes, so the full length is
    // kept.
    for (size_t b = 0; b < power.size(); b++)
        if (power[b] >= loudest / 100)
            last = b;
    return std::min(s.size(), (last + 1) * block);
}

double effectLoudness(const std::vector<double> &points, int rate, int channels)
{
    std::vector<double> played = effectAsPlayed(points, rate, channels);
    if (played.empty())
        return -HUGE_VAL;
    size_t frames = soundingFrames(played);
    std::vector<double> stereo(frames * 2);
    for (size_t i = 0; i < frames; i++)
        stereo[2 * i] = stereo[2 * i + 1] = played[i];
    // Rounded up so the window covers every frame: 1000 frames last 22.7 ms and give 23.
    unsigned long windowMs = (unsigned long)std::ceil(frames * 1000.0 / PLAY_RATE);
    ebur128_state *st = ebur128_init(2, PLAY_RATE, EBUR128_MODE_M);
    // Must come before the frames are added, because changing the window discards the buffered
    // audio.
    ebur128_set_max_window(st, windowMs);
    ebur128_add_frames_double(st, stereo.data(), frames);
    double lufs = -HUGE_VAL;
    ebur128_loudness_window(st, windowMs, &lufs);
    ebur128_destroy(&st);
    return lufs;
}
