// Loudness (EBU R128) of everything the game plays, measured through the
// game's own playback path: the modules and the effects through the sound kit
// as the game starts them, the C64 tune through the 6502 and the software SID.
// The music sits at -18 LUFS, the effects a little above it and close together,
// the C64 music with the modules.
#include <gtest/gtest.h>
#include <ebur128.h>
#include <libopenmpt/libopenmpt.hpp>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <vector>
#include "c64/tune_render.h"
#include "platform/headless.h"
#include "sound/sound.h"

namespace {

const char *moduleNames[] = {"TITLE.XM", "LEVEL1.XM", "ICE.XM", "CAVE.XM", "JAZZ.XM", "CAVE2.XM", "LAVA.XM", "ENDPART.XM"};

// Each effect as the game plays it: its rate and the channels it starts on together.
struct EffectUse {
    const char *file;
    int rate;
    std::vector<int> channels;
};
const EffectUse effects[] = {
    {"star.raw", 12000, {29}}, {"Jump.raw", 6000, {28}}, {"Smash.raw", 5000, {28, 30}},
    {"Cry.raw", 8000, {28, 30}}, {"Upgrade.raw", 8000, {28, 30}}, {"crumble.raw", 3000, {28}},
};

const double musicTarget = -18;

std::vector<int16_t> renderKit(long frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    for (long done = 0; done < frames;) {
        int n = int(std::min<long>(frames - done, 4096));
        soundRender(out.data() + done * 2, n);
        done += n;
    }
    return out;
}

double integrated(const std::vector<int16_t> &stereo, int rate)
{
    ebur128_state *st = ebur128_init(2, rate, EBUR128_MODE_I);
    ebur128_add_frames_short(st, stereo.data(), stereo.size() / 2);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

// Loudness from the start until the last 20 ms block within 20 dB of the loudest block.
double whileSounding(const std::vector<int16_t> &stereo, int rate)
{
    size_t block = size_t(rate / 50), frames = stereo.size() / 2;
    std::vector<double> power;
    for (size_t at = 0; at < frames; at += block) {
        double sum = 0;
        size_t end = std::min(frames, at + block);
        for (size_t i = at; i < end; i++)
            sum += double(stereo[2 * i]) * stereo[2 * i];
        power.push_back(sum / double(end - at));
    }
    double loudest = *std::max_element(power.begin(), power.end());
    size_t last = 0;
    for (size_t b = 0; b < power.size(); b++)
        if (power[b] >= loudest / 100)
            last = b;
    size_t span = std::min(frames, (last + 1) * block);
    unsigned long ms = (unsigned long)std::ceil(span * 1000.0 / rate);
    ebur128_state *st = ebur128_init(2, rate, EBUR128_MODE_M);
    ebur128_set_max_window(st, ms);
    ebur128_add_frames_short(st, stereo.data(), span);
    double lufs = -HUGE_VAL;
    ebur128_loudness_window(st, ms, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

class Loudness : public testing::Test {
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

    double module(const char *name)
    {
        std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double seconds = openmpt::module(bytes).get_duration_seconds();
        SoundModule m = soundLoadModule((std::string("Data\\") + name).c_str());
        EXPECT_NE(m, 0) << name;
        SoundPlayback playback = soundPlayModule(m, 1);
        double lufs = integrated(renderKit(long(seconds * soundOutputRate())), soundOutputRate());
        soundStopModule(playback);
        soundFreeModule(m);
        return lufs;
    }

    double effect(const EffectUse &e)
    {
        SoundSample s = soundLoadRawSample((std::string("Data\\") + e.file).c_str(), 1, 0);
        EXPECT_NE(s, 0) << e.file;
        for (int channel : e.channels)
            soundPlaySample(s, channel, 255, e.rate, 64, 0);
        return whileSounding(renderKit(soundOutputRate()), soundOutputRate());
    }
};

TEST_F(Loudness, modulesEffectsAndTheC64TuneSitTogether)
{
    std::vector<double> music;
    for (const char *name : moduleNames) {
        double lufs = module(name);
        printf("module %-11s %6.1f LUFS\n", name, lufs);
        EXPECT_NEAR(lufs, musicTarget, 1.0) << name;
        music.push_back(lufs);
    }
    double musicMean = std::accumulate(music.begin(), music.end(), 0.0) / music.size();

    std::vector<double> sounding;
    for (const EffectUse &e : effects) {
        double lufs = effect(e);
        printf("effect %-11s %6.1f LUFS while sounding, %+.1f LU over the music\n", e.file, lufs, lufs - musicMean);
        sounding.push_back(lufs);
    }
    auto [quietest, loudest] = std::minmax_element(sounding.begin(), sounding.end());
    EXPECT_LE(*loudest - *quietest, 4.0) << "the effects spread beyond 2 LU either side";
    double effectMean = std::accumulate(sounding.begin(), sounding.end(), 0.0) / sounding.size();
    EXPECT_GE(effectMean - musicMean, 1.0);
    EXPECT_LE(effectMean - musicMean, 3.0);

    // The game's C64 tune: each of its subtunes for 30 s at the sound kit's rate,
    // at the level the player gives it. The worlds' and the title's music sit
    // at the modules' loudness.
    for (int subtune = 0; subtune < 8; subtune++) {
        std::vector<int16_t> stereo;
        ASSERT_TRUE(renderTune(KARVO_DATA_DIR "/Karvo.sid", subtune, 30.0, 44100, stereo, true));
        double lufs = integrated(stereo, 44100);
        printf("C64 subtune %d      %6.1f LUFS\n", subtune, lufs);
        EXPECT_NEAR(lufs, musicMean, 1.5) << "subtune " << subtune;
        if (subtune == 1 || subtune == 2 || subtune == 4 || subtune == 5) {
            EXPECT_NEAR(lufs, musicTarget, 1.0) << "subtune " << subtune;
        }
    }
}

}  // namespace
