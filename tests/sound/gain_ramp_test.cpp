// A group's gain on its way back to full volume (the end of a pause, sound
// turned on again): it glides there from where it was, in place or added to
// the sum, and only once there leaves the points as they are.
#include <gtest/gtest.h>
#include <vector>
#include "sound/gain_ramp.h"

TEST(GainRamp, BackToFullVolumeGlidesInPlaceAndAddedAlike)
{
    const int frames = 100, level = 10000;
    for (bool added : {false, true}) {
        SCOPED_TRACE(added ? "added to the sum" : "in place");
        GainRamp g;
        gainRampTo(g, 0, 0);   // silent at once
        gainRampTo(g, SOUND_GAIN_UNITY, frames);
        std::vector<int32_t> in(2 * frames, level), out(2 * frames, 0);
        if (added)
            gainAddScaled(g, out.data(), in.data(), frames);
        else
            gainScale(g, (out = in).data(), frames);
        EXPECT_LT(out[0], level / 20) << "the first frame is still near silence";
        for (int i = 1; i < frames; i++)
            ASSERT_GE(out[2 * i], out[2 * i - 2]) << "frame " << i;
        EXPECT_EQ(out[2 * (frames - 1)], level);
        // There: the next points pass unchanged.
        std::vector<int32_t> after(2 * frames, level - 1);
        gainScale(g, after.data(), frames);
        EXPECT_EQ(after, std::vector<int32_t>(2 * frames, level - 1));
    }
}
