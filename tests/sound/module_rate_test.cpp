// The game's modules through the kit at every mixing rate the settings offer,
// against an ideal render (libopenmpt at 88.2 kHz, where nothing of what it
// folds back reaches the band measured): the power between 3 and 5.4 kHz,
// where a low rate's folded-back highs land, may not stand above the ideal's,
// nor fall short of it well inside the band.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt.hpp>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "tests/common/fft.h"

namespace {

const char *moduleNames[] = {"TITLE.XM", "LEVEL1.XM", "ICE.XM", "CAVE.XM", "JAZZ.XM", "CAVE2.XM", "LAVA.XM", "ENDPART.XM"};
const double seconds = 40;   // every module's tune is heard in that time, most of them whole

// Power of the left and right channels from lowHz to highHz, averaged over Hann-windowed
// stretches of about 93 ms (half overlapping), per frame.
double bandPower(const std::vector<int16_t> &stereo, int rate, double lowHz, double highHz)
{
    size_t n = 1;
    while (n < size_t(rate) / 11)
        n *= 2;
    size_t frames = stereo.size() / 2, stretches = 0;
    double sum = 0;
    for (size_t at = 0; at + n <= frames; at += n / 2, stretches++)
        for (int side = 0; side < 2; side++) {
            std::vector<std::complex<double>> a(n);
            for (size_t i = 0; i < n; i++)
                a[i] = stereo[2 * (at + i) + size_t(side)] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
            fft(a);
            for (size_t k = 1; k < n / 2; k++) {
                double hz = double(k) * rate / double(n);
                if (hz >= lowHz && hz < highHz)
                    sum += std::norm(a[k]);
            }
        }
    return sum / double(stretches * n * n);
}

std::vector<int16_t> renderThroughKit(const char *name, int rate)
{
    headlessReset();
    soundStartup();
    soundSetOption(SOUND_OPTION_MIXRATE, rate);
    soundInit();
    soundOpenChannels(32);
    EXPECT_EQ(soundOutputRate(), rate);
    SoundModule m = soundLoadModule((std::string("Data\\") + name).c_str());
    EXPECT_NE(m, 0) << name;
    SoundPlayback playback = soundPlayModule(m, 1);
    std::vector<int16_t> stereo(size_t(seconds * rate) * 2);
    for (size_t done = 0; done < stereo.size() / 2;) {
        int n = int(std::min<size_t>(stereo.size() / 2 - done, 4096));
        soundRender(stereo.data() + 2 * done, n);
        done += size_t(n);
    }
    soundStopModule(playback);
    soundFreeModule(m);
    soundClose();
    return stereo;
}

class ModuleRates : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override { ASSERT_EQ(chdir(KARVO_GAME_DIR), 0); }
};

TEST_P(ModuleRates, lowRatesFoldNothingBackBetween3And5kHz)
{
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + GetParam(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Looped as the kit loops it, with the kit's libopenmpt settings (the defaults).
    const int idealRate = 88200;
    openmpt::module mod(bytes);
    mod.set_repeat_count(-1);
    std::vector<int16_t> ideal(size_t(seconds * idealRate) * 2);
    ASSERT_EQ(mod.read_interleaved_stereo(idealRate, ideal.size() / 2, ideal.data()), ideal.size() / 2);
    double reference = bandPower(ideal, idealRate, 3000, 5400), kept = bandPower(ideal, idealRate, 3000, 4800);
    for (int rate : {11025, 22050, 44100}) {
        std::vector<int16_t> stereo = renderThroughKit(GetParam(), rate);
        double excess = 10 * std::log10(bandPower(stereo, rate, 3000, 5400) / reference);
        double below = 10 * std::log10(bandPower(stereo, rate, 3000, 4800) / kept);
        printf("%-10s at %5d Hz: 3-5.4 kHz %+.2f dB against the ideal (3-4.8 kHz %+.2f dB)\n", GetParam(), rate,
               excess, below);
        EXPECT_LT(excess, 0.5) << GetParam() << " at " << rate << " Hz";
        // and what lies well inside the band is all there
        EXPECT_GT(below, -0.5) << GetParam() << " at " << rate << " Hz";
    }
}

// From 22,050 Hz up the kit plays libopenmpt's own render at the mixing rate as
// it is (the resampler is for the rates below), up to the limiter's knee.
TEST(ModuleStream, fromTwentyTwoKilohertzUpTheMusicIsLibopenmptsOwnRender)
{
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/LEVEL1.XM", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int frames = 8192;
    for (int rate : {22050, 44100}) {
        headlessReset();
        soundStartup();
        soundSetOption(SOUND_OPTION_MIXRATE, rate);
        soundInit();
        SoundModule m = soundLoadModule("Data\\LEVEL1.XM");
        ASSERT_NE(m, 0);
        openmpt_module_ctl_set_integer(soundKit.modules[m].mod, "dither", 0);
        SoundPlayback playback = soundPlayModule(m, 1);
        std::vector<int16_t> kit(2 * frames), own(2 * frames);
        soundRender(kit.data(), frames);
        soundStopModule(playback);
        soundFreeModule(m);
        soundClose();
        openmpt::module mod(bytes);
        mod.set_repeat_count(-1);
        mod.ctl_set_integer("dither", 0);
        ASSERT_EQ(mod.read_interleaved_stereo(rate, frames, own.data()), size_t(frames));
        size_t compared = 0, differ = 0;
        for (size_t i = 0; i < own.size(); i++)
            if (std::abs(own[i]) <= SOUND_LIMIT_KNEE) {
                compared++;
                differ += kit[i] != own[i];
            }
        EXPECT_GT(compared, own.size() / 2) << rate;
        EXPECT_EQ(differ, 0u) << rate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(GameMusic, ModuleRates, testing::ValuesIn(moduleNames),
                         [](const testing::TestParamInfo<const char *> &p) {
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
