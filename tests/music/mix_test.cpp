// The music leaves room for the sound effects: through the game's own sound kit,
// the loudest moment of each module plus the loudest effect stays below full scale.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"

namespace {

// Measures two peaks with the same kit session and adds them. SetUp starts the kit afresh for each
// module; the test then mixes the effects before any music runs, so their peak is theirs alone,
// and afterwards mixes the module for one full pass. Both go through peakOfNextFrames, which moves
// playback on as it measures.
const char *moduleNames[] = {"TITLE.XM", "LEVEL1.XM", "ICE.XM", "CAVE.XM", "JAZZ.XM", "CAVE2.XM", "LAVA.XM", "ENDPART.XM"};
const char *effectNames[] = {"star.raw", "Jump.raw", "Smash.raw", "Cry.raw", "Upgrade.raw", "crumble.raw"};

// The largest sample value of the next frames the kit mixes.
int peakOfNextFrames(long frames)
{
    std::vector<int16_t> buffer(2 * 4096);
    int peak = 0;
    while (frames > 0) {
        // Mixes in pieces no larger than the buffer: 10000 frames go as 4096, 4096 and 1808.
        int n = int(std::min<long>(frames, 4096));
        soundRender(buffer.data(), n);
        for (int i = 0; i < 2 * n; i++)
            peak = std::max(peak, std::abs(int(buffer[size_t(i)])));
        frames -= n;
    }
    return peak;
}

class MusicWithEffects : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
        headlessReset();
        soundStartup();
        soundInit();
        soundOpenChannels(32);
    }
    void TearDown() override { soundClose(); }
};

TEST_P(MusicWithEffects, loudestMomentPlusLoudestEffectStaysBelowFullScale)
{
    int effectPeak = 0;
    for (const char *name : effectNames) {
        SoundSample s = soundLoadRawSample((std::string("Data\\") + name).c_str(), 1, 0);
        ASSERT_NE(s, 0) << name;
        soundPlaySample(s, 23, 255, 12000, 64, 0);
        effectPeak = std::max(effectPeak, peakOfNextFrames(soundOutputRate()));
    }
    // Silent effects would make the sum below pass on the music alone.
    ASSERT_GT(effectPeak, 0);

    std::string path = std::string("Data\\") + GetParam();
    SoundModule module = soundLoadModule(path.c_str());
    ASSERT_NE(module, 0);
    // The same module is read a second time for libopenmpt, only to learn how many seconds to mix.
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + GetParam(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double seconds = openmpt::module(bytes).get_duration_seconds();
    SoundPlayback playback = soundPlayModule(module, 1);
    int musicPeak = peakOfNextFrames(long(seconds * soundOutputRate()));
    soundStopModule(playback);
    soundFreeModule(module);
    RecordProperty("music_peak", musicPeak);
    RecordProperty("effect_peak", effectPeak);
    // Adding the peaks assumes the worst case, both at the same instant with the same sign: 20000
    // + 12000 passes, 20000 + 12767 does not.
    EXPECT_LT(musicPeak + effectPeak, 32767) << "music " << musicPeak << " + effect " << effectPeak;
}

INSTANTIATE_TEST_SUITE_P(GameMusic, MusicWithEffects, testing::ValuesIn(moduleNames),
                         [](const testing::TestParamInfo<const char *> &p) {
                             // Test names may not hold a dot, so TITLE.XM becomes TITLE.
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
