// The ramped gains of the mix's groups.
#include "sound/gain_ramp.h"

// Moves a gain in a straight line to its target, one step for each stereo frame, so both channels
// of a frame share one gain.
static int32_t gainNow(const GainRamp &g)
{
    if (g.done >= g.frames)
        return g.target;
    // From 0 to 65536 over 4 frames, the first step gives 16384. The check above keeps a zero
    // frame count from this division.
    return g.from + (int32_t)((int64_t)(g.target - g.from) * g.done / g.frames);
}

void gainRampTo(GainRamp &g, int32_t target, int frames)
{
    // Taken before the fields change, so a new target in mid-ramp continues from the current gain
    // without a jump.
    g.from = gainNow(g);
    g.target = target;
    g.frames = frames > 0 ? frames : 0;
    g.done = 0;
}

int32_t gainNext(GainRamp &g)
{
    if (g.done < g.frames)
        g.done++;
    return gainNow(g);
}

static int32_t scaled(int32_t v, int32_t gain)
{
    return (int32_t)(((int64_t)v * gain) >> 16);
}

void gainScale(GainRamp &g, int32_t *stereo, int frames)
{
    if (g.done >= g.frames && g.target == SOUND_GAIN_UNITY)
        return;
    for (int i = 0; i < frames; i++) {
        int32_t gain = gainNext(g);
        stereo[2 * i] = scaled(stereo[2 * i], gain);
        stereo[2 * i + 1] = scaled(stereo[2 * i + 1], gain);
    }
}

void gainAddScaled(GainRamp &g, int32_t *sum, const int32_t *stereo, int frames)
{
    for (int i = 0; i < frames; i++) {
        int32_t gain = gainNext(g);
        sum[2 * i] += scaled(stereo[2 * i], gain);
        sum[2 * i + 1] += scaled(stereo[2 * i + 1], gain);
    }
}
