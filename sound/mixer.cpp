// The mixer: the playing module, the effect voices and the extra stream (the
// C64 chip) summed into one 16-bit stereo stream.
#include <libopenmpt/libopenmpt.h>
#include <cstring>
#include "sound/sound_state.h"

enum { MIX_CHUNK = 1024 };

// ============================================================================
// mixVoice: one effect voice into the sum, linearly interpolated
// ============================================================================
static void mixVoice(Voice &v, int32_t *sum, int frames)
{
    const RawSample &s = soundKit.samples[v.sample];
    if (!s.used || s.length == 0) {
        v.sample = 0;
        return;
    }
    int left = (64 - (v.panning > 0 ? v.panning : 0)) * v.volume * SOUND_EFFECT_GAIN / 64;
    int right = (64 + (v.panning < 0 ? v.panning : 0)) * v.volume * SOUND_EFFECT_GAIN / 64;
    for (int i = 0; i < frames; i++) {
        uint64_t index = v.position >> 32;
        int a = s.data[index];
        int b = index + 1 < (uint64_t)s.length ? s.data[index + 1] : 0;
        int frac = (int)((v.position >> 16) & 0xFFFF);
        int point = a * 65536 + (b - a) * frac;   // 8.16 sample value
        sum[i * 2] += (int32_t)(((int64_t)point * left) >> 22);
        sum[i * 2 + 1] += (int32_t)(((int64_t)point * right) >> 22);
        v.position += v.step;
        // Quiet from the frame after the last point: a finished effect frees its channel at once.
        if ((v.position >> 32) >= (uint64_t)s.length) {
            v.sample = 0;
            return;
        }
    }
}

// ============================================================================
// limitSample: a soft knee above SOUND_LIMIT_KNEE, so loud moments never crackle
// ============================================================================
static int16_t limitSample(int32_t v)
{
    int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= SOUND_LIMIT_KNEE)
        return (int16_t)v;
    // Maps knee..infinity onto knee..32767 with a smooth curve.
    const int64_t room = 32767 - SOUND_LIMIT_KNEE;
    int64_t over = magnitude - SOUND_LIMIT_KNEE;
    int32_t bent = SOUND_LIMIT_KNEE + (int32_t)(room * over / (room + over));
    return (int16_t)(v < 0 ? -bent : bent);
}

// ============================================================================
// mixChunk: up to MIX_CHUNK frames of everything that plays
// ============================================================================
static void mixChunk(int16_t *out, int frames)
{
    int32_t sum[MIX_CHUNK * 2];
    memset(sum, 0, sizeof(int32_t) * frames * 2);
    if (soundKit.playingModule) {
        int16_t music[MIX_CHUNK * 2];
        size_t got = openmpt_module_read_interleaved_stereo(soundKit.modules[soundKit.playingModule].mod,
                                                            soundKit.rate, frames, music);
        for (size_t i = 0; i < got * 2; i++)
            sum[i] = music[i];
    }
    for (Voice &v : soundKit.voices)
        if (v.sample)
            mixVoice(v, sum, frames);
    if (soundKit.streamRender)
        soundKit.streamRender(sum, frames, soundKit.rate, soundKit.streamUser);
    for (int i = 0; i < frames * 2; i++)
        out[i] = limitSample(sum[i]);
    soundKit.framesMixed += frames;
}

// ============================================================================
// soundRender: the next frames of the output stream
// ============================================================================
void soundRender(int16_t *stereo, int frames)
{
    std::lock_guard<std::mutex> g(soundKit.lock);
    if (soundKit.rate <= 0)
        soundKit.rate = 44100;
    while (frames > 0) {
        int n = frames < MIX_CHUNK ? frames : MIX_CHUNK;
        mixChunk(stereo, n);
        stereo += n * 2;
        frames -= n;
    }
}
