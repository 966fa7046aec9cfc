// The player's volumes: music, effects and the stream source each have their
// own; full volume is the mix as it always was, to the bit; half is 6 dB down;
// mute is silence; and a change glides over a few milliseconds, never a click.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "tests/sound/drone_module.h"

namespace {

// The stream source's stand-in: a steady level on both sides.
void steadyStream(int32_t *stereo, int frames, int, void *)
{
    for (int i = 0; i < 2 * frames; i++)
        stereo[i] += 5000;
}

class Volumes : public ::testing::Test {
protected:
    std::filesystem::path dir;
    SoundSample effect = 0;
    SoundModule drone = 0;

    void SetUp() override
    {
        headlessReset();
        dir = std::filesystem::temp_directory_path() / ("karvo-volumes-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        writeDroneModule(dir / "Data" / "DRONE.XM");
        // Ten seconds of a steady level at the mixing rate.
        std::vector<int8_t> points(441000, 80);
        FILE *f = fopen((dir / "Data" / "steady.raw").c_str(), "wb");
        fwrite(points.data(), 1, points.size(), f);
        fclose(f);
        // A second of a tone, for the effects played at the game's rates.
        f = fopen((dir / "Data" / "tone.raw").c_str(), "wb");
        for (int i = 0; i < 8000; i++)
            fputc(int(std::lround(90 * std::sin(i * 0.3))) & 0xFF, f);
        fclose(f);
        soundStartup();
        soundInit();
        soundOpenChannels(32);
        effect = soundLoadRawSample("Data\\steady.raw", 1, 0);
        drone = soundLoadModule("Data\\DRONE.XM");
        ASSERT_NE(effect, 0);
        ASSERT_NE(drone, 0);
    }
    void TearDown() override
    {
        soundSetStreamSource(nullptr, nullptr);
        soundFreeModule(drone);
        soundClose();
        std::filesystem::remove_all(dir);
    }

    void start(int group)
    {
        if (group == SOUND_GROUP_MUSIC)
            soundPlayModule(drone, 1);
        if (group == SOUND_GROUP_EFFECTS)
            soundPlaySample(effect, 28, 255, 44100, 64, 0);
        if (group == SOUND_GROUP_STREAM)
            soundSetStreamSource(steadyStream, nullptr);
    }

    std::vector<int16_t> render(int frames)
    {
        std::vector<int16_t> stereo(2 * size_t(frames));
        soundRender(stereo.data(), frames);
        return stereo;
    }
};

double rms(const std::vector<int16_t> &stereo)
{
    double sum = 0;
    for (int16_t v : stereo)
        sum += double(v) * v;
    return std::sqrt(sum / double(stereo.size()));
}

// Everything at once, from the same start, with the volumes never touched and with them set to full.
std::vector<int16_t> renderEverything(bool setVolumes)
{
    soundStartup();
    soundInit();
    soundOpenChannels(32);
    if (setVolumes) {
        soundSetVolumes(100, 100, 100);
        soundSetMuted(true);
        soundSetMuted(false);
    }
    SoundSample effect = soundLoadRawSample("Data\\tone.raw", 1, 0);
    SoundModule drone = soundLoadModule("Data\\DRONE.XM");
    // libopenmpt dithers its 16-bit output with fresh noise each time; without it two renders are equal
    openmpt_module_ctl_set_integer(soundKit.modules[drone].mod, "dither", 0);
    SoundPlayback playback = soundPlayModule(drone, 1);
    soundPlaySample(effect, 28, 255, 12000, 64, -20);
    soundPlaySample(effect, 30, 255, 8000, 40, 30);
    soundSetStreamSource(steadyStream, nullptr);
    std::vector<int16_t> stereo(2 * 20000);
    soundRender(stereo.data(), 20000);
    soundSetStreamSource(nullptr, nullptr);
    soundStopModule(playback);
    soundFreeModule(drone);
    soundClose();
    return stereo;
}

}  // namespace

TEST_F(Volumes, fullVolumeIsTheMixAsMadeToTheBit)
{
    std::vector<int16_t> untouched = renderEverything(false), full = renderEverything(true);
    ASSERT_GT(rms(untouched), 1000);
    size_t differ = 0;
    while (differ < full.size() && untouched[differ] == full[differ])
        differ++;
    EXPECT_EQ(differ, full.size()) << "first difference at point " << differ;
    // and each point of an effect and of the stream is what it always was
    soundStartup();
    soundSetVolumes(100, 100, 100);
    start(SOUND_GROUP_EFFECTS);
    start(SOUND_GROUP_STREAM);
    for (int16_t v : render(2048))
        ASSERT_EQ(v, 80 * SOUND_EFFECT_GAIN + 5000);
}

TEST_F(Volumes, halfIsSixDecibelsDownForEachGroupAlone)
{
    const char *names[] = {"music", "effects", "stream"};
    for (int group = 0; group < SOUND_GROUPS; group++) {
        soundStartup();
        start(group);
        render(8192);   // past the module's first strike
        double full = rms(render(4096));
        // This group at half, the others silent: only this one is heard, 6 dB down.
        int percents[3] = {0, 0, 0};
        percents[group] = 50;
        soundSetVolumes(percents[0], percents[1], percents[2]);
        render(4096);
        double half = rms(render(4096));
        printf("%-7s at 50 %%: %+.2f dB\n", names[group], 20 * std::log10(half / full));
        EXPECT_NEAR(20 * std::log10(half / full), -6.02, 0.05) << names[group];
        // Back to full with the others still at 0: the group is as it was.
        percents[group] = 100;
        soundSetVolumes(percents[0], percents[1], percents[2]);
        render(4096);
        EXPECT_NEAR(rms(render(4096)), full, full * 0.002) << names[group];
        soundStopModule(drone);
        soundKit.voices[28] = Voice{};
        soundSetStreamSource(nullptr, nullptr);
    }
}

TEST_F(Volumes, muteIsSilenceAndKeepsTheVolumes)
{
    for (int group = 0; group < SOUND_GROUPS; group++)
        start(group);
    soundSetVolumes(100, 50, 100);
    render(8192);
    double before = rms(render(4096));
    soundSetMuted(true);
    render(1024);   // a little over the glide
    for (int16_t v : render(4096))
        ASSERT_EQ(v, 0);
    soundSetVolumes(100, 100, 100);   // changed while muted: heard once the mute ends
    soundSetMuted(false);
    render(4096);
    EXPECT_GT(rms(render(4096)), before * 1.05);
    soundSetVolumes(100, 50, 100);
    render(4096);
    EXPECT_NEAR(rms(render(4096)), before, before * 0.01);
}

// A steady level turned down to nothing and back up: no step from one frame to
// the next larger than the change spread over 2 ms, and the new level within 10 ms.
TEST_F(Volumes, aChangeGlidesAndNeverClicks)
{
    start(SOUND_GROUP_EFFECTS);
    render(256);
    const int level = 80 * SOUND_EFFECT_GAIN;
    const int twoMs = soundOutputRate() / 500, tenMs = soundOutputRate() / 100;
    struct Case { int percent; int from, to; };
    const Case cases[] = {{0, level, 0}, {100, 0, level}, {25, level, level / 4}};
    for (const Case &c : cases) {
        soundSetVolumes(100, c.percent, 100);
        std::vector<int16_t> s = render(tenMs);
        int biggestStep = std::abs(s[0] - c.from);
        for (size_t i = 2; i < s.size(); i += 2)
            biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 2]));
        EXPECT_LE(biggestStep, std::abs(c.to - c.from) / twoMs + 1) << c.percent;
        EXPECT_NEAR(s[s.size() - 2], c.to, 1) << c.percent;
    }
}
