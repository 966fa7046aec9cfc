// A group's volume in the mix (music, effects, the stream source): a gain in
// 16.16 fixed point that moves to a new value in a straight line over a few
// milliseconds, so that a change never clicks. Unity leaves every point
// exactly as it was.
#pragma once
#include <cstdint>

enum { SOUND_GAIN_UNITY = 65536 };

struct GainRamp {
    int32_t from = SOUND_GAIN_UNITY;     // where the ramp set out
    int32_t target = SOUND_GAIN_UNITY;   // where it ends
    int frames = 0;                      // its length
    int done = 0;                        // frames of it gone by; at frames it holds the target
};

// From wherever the gain is now towards target over frames.
void gainRampTo(GainRamp &g, int32_t target, int frames);
// The gain for the next frame.
int32_t gainNext(GainRamp &g);
// Stereo frames scaled by the gain, in place; or added to sum scaled by it.
void gainScale(GainRamp &g, int32_t *stereo, int frames);
void gainAddScaled(GainRamp &g, int32_t *sum, const int32_t *stereo, int frames);
