// The kit's effect voices and module loading.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"

// Plays short raw samples written on the spot and checks the mixed frames: their length, level,
// panning, replacement, summing, the bend of loud sums and the copies kept for each rate. The
// fixture changes into a temporary directory before the kit starts, because the Data paths are
// relative, and opens the channels last. A typical test writes a sample, plays its handle on a
// channel and pulls frames with soundRender, which is what moves the voices along. Results are
// read from the interleaved left-right buffer or straight from soundKit, the state the tests share
// with the mixer.
class MixerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        headlessReset();
        // The process id keeps test programs running side by side out of each other's directory;
        // tests within one process reuse the path, which TearDown removes.
        dir = std::filesystem::temp_directory_path() / ("karvo-mixer-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        soundStartup();
        soundInit();
        soundOpenChannels(32);
    }
    void TearDown() override
    {
        soundClose();
        std::filesystem::remove_all(dir);
    }
    // Writes raw signed 8-bit points without a header. The loader gets the name with a backslash
    // and has to find the file made here under the host's own path. With no points, fopen still
    // creates the file, at zero length.
    SoundSample writeSample(const char *name, std::vector<int8_t> points)
    {
        FILE *f = fopen((dir / "Data" / name).c_str(), "wb");
        fwrite(points.data(), 1, points.size(), f);
        fclose(f);
        return soundLoadRawSample((std::string("Data\\") + name).c_str(), 1, 0);
    }
    // Frames until every voice has gone quiet.
    int framesUntilSilent()
    {
        int16_t buf[2];
        int frames = 0;
        // Only voices 28 and 30 are watched, and one counts as ended once its sample handle is 0.
        // Frames are pulled singly so that the count is exact; a voice that never ended would keep
        // this loop going.
        while (soundKit.voices[28].sample || soundKit.voices[30].sample) {
            soundRender(buf, 1);
            frames++;
        }
        return frames;
    }
};

TEST_F(MixerTest, ASampleLastsItsLengthAtItsRate)
{
    SoundSample s = writeSample("tone.raw", std::vector<int8_t>(3000, 100));
    ASSERT_NE(s, 0);
    struct Case { int rate; int frames; };
    // Frames are points times the 44100 output rate over the sample's rate: 3000 * 44100 / 8000 =
    // 16537.5, hence 16538 and a tolerance of one.
    const Case cases[] = {{3000, 44100}, {6000, 22050}, {12000, 11025}, {8000, 16538}};
    for (const Case &c : cases) {
        soundPlaySample(s, 28, 255, c.rate, 64, 0);
        int frames = framesUntilSilent();
        EXPECT_NEAR(frames, c.frames, 1) << c.rate;
    }
}

TEST_F(MixerTest, CentredFullVolumeEffectPeaksAtHalfScaleOnBothSides)
{
    SoundSample s = writeSample("loud.raw", std::vector<int8_t>(200, 127));
    soundPlaySample(s, 28, 255, 44100, 64, 0);
    int16_t buf[2 * 64];
    soundRender(buf, 64);
    EXPECT_NEAR(buf[20], 127 * SOUND_EFFECT_GAIN, 2);
    EXPECT_EQ(buf[20], buf[21]);
    // Half of the full volume 64 halves the level. The channel is taken over from the first play,
    // which still had 136 of its 200 points to go.
    soundPlaySample(s, 28, 255, 44100, 32, 0);
    soundRender(buf, 64);
    EXPECT_NEAR(buf[20], 127 * SOUND_EFFECT_GAIN / 2, 2);
}

// Negative panning is to the left: that side keeps the full level, the other fades.
TEST_F(MixerTest, PanningLeavesTheNamedSideFull)
{
    SoundSample s = writeSample("pan.raw", std::vector<int8_t>(200, 100));
    struct Case { int panning; int left, right; };
    // The far side gets (64 - |panning|) / 64 of the level: at -32 the right keeps 100 * 32 / 64 =
    // 50, at -64 nothing.
    const Case cases[] = {{-64, 100, 0}, {-32, 100, 50}, {32, 50, 100}, {64, 0, 100}};
    for (const Case &c : cases) {
        soundPlaySample(s, 28, 255, 44100, 64, c.panning);
        int16_t buf[2 * 64];
        soundRender(buf, 64);
        EXPECT_NEAR(buf[40], c.left * SOUND_EFFECT_GAIN, 2) << c.panning;
        EXPECT_NEAR(buf[41], c.right * SOUND_EFFECT_GAIN, 2) << c.panning;
    }
}

TEST_F(MixerTest, NewSampleOnAChannelReplacesTheOld)
{
    SoundSample longOne = writeSample("long.raw", std::vector<int8_t>(44100, 50));
    SoundSample shortOne = writeSample("short.raw", std::vector<int8_t>(441, -50));
    soundPlaySample(longOne, 28, 255, 44100, 64, 0);
    int16_t buf[2 * 100];
    soundRender(buf, 100);
    EXPECT_GT(buf[0], 0);
    soundPlaySample(shortOne, 28, 255, 44100, 64, 0);
    soundRender(buf, 100);
    EXPECT_LT(buf[0], 0);
    // At 44100 a point lasts one frame, so 441 - 100 frames remain.
    EXPECT_EQ(framesUntilSilent(), 341);   // only what is left of the short one
}

TEST_F(MixerTest, TwoChannelsAddUp)
{
    SoundSample s = writeSample("half.raw", std::vector<int8_t>(100, 60));
    soundPlaySample(s, 28, 255, 44100, 64, 0);
    soundPlaySample(s, 30, 255, 44100, 64, 0);
    int16_t buf[2 * 10];
    soundRender(buf, 10);
    EXPECT_NEAR(buf[4], 2 * 60 * SOUND_EFFECT_GAIN, 4);
}

TEST_F(MixerTest, LoudSumsBendInsteadOfClipping)
{
    SoundSample s = writeSample("max.raw", std::vector<int8_t>(100, 127));
    for (int channel : {23, 24, 25, 28, 29, 30})
        soundPlaySample(s, channel, 255, 44100, 64, 0);
    int16_t buf[2 * 10];
    soundRender(buf, 10);
    EXPECT_GT(buf[4], SOUND_LIMIT_KNEE);
    EXPECT_LT(buf[4], 32767);
    SoundSample quiet = writeSample("quiet.raw", std::vector<int8_t>(100, -100));
    soundPlaySample(quiet, 28, 255, 44100, 64, 0);
    // The loud voices still have 90 points each, so they are replaced at volume 0 to leave the
    // sum; only channel 28's -100 is heard.
    for (int channel : {23, 24, 25, 29, 30})
        soundPlaySample(quiet, channel, 255, 44100, 0, 0);
    soundRender(buf, 10);
    EXPECT_EQ(buf[4], -100 * SOUND_EFFECT_GAIN);               // below the knee nothing changes
}

// A sample is made ready for a rate on its first play there, once; the copies go with the output.
TEST_F(MixerTest, EachRateIsMadeReadyOnceWithinItsBounds)
{
    SoundSample s = writeSample("rates.raw", std::vector<int8_t>(100, 40));
    soundPlaySample(s, 28, 255, 8000, 64, 0);
    const int32_t *first = soundKit.voices[28].points;
    soundPlaySample(s, 28, 255, 8000, 64, 0);
    // The same address shows that the second play used the copy the first one made.
    EXPECT_EQ(soundKit.voices[28].points, first);
    // Rates no effect is played at are refused rather than made into huge or empty copies.
    for (int rate : {SOUND_EFFECT_RATE_MIN - 1, SOUND_EFFECT_RATE_MAX + 1, 0, -8000}) {
        soundPlaySample(s, 30, 255, rate, 64, 0);
        EXPECT_EQ(soundKit.voices[30].sample, 0) << rate;
    }
    // A sample keeps a bounded number of rates; past them it is not played.
    for (int i = 1; i < SOUND_RATES_PER_SAMPLE; i++) {
        // 8000 already holds one place, so counting from 1 fills the remaining ones exactly.
        soundPlaySample(s, 30, 255, 8000 + i, 64, 0);
        EXPECT_EQ(soundKit.voices[30].sample, s) << i;
        // Without this, a refused play could pass on the handle left by the one before.
        soundKit.voices[30] = Voice{};
    }
    soundPlaySample(s, 30, 255, 9000, 64, 0);
    EXPECT_EQ(soundKit.voices[30].sample, 0);
    soundPlaySample(s, 30, 255, 8003, 64, 0);   // one it has is played as before
    EXPECT_EQ(soundKit.voices[30].sample, s);
    // Closing clears the rates but leaves the handle usable, so 9000, refused above, finds room
    // after the next soundInit.
    soundClose();
    for (const RatedSample &r : soundKit.samples[s].rated)
        EXPECT_EQ(r.rate, 0);
    soundInit();
    soundPlaySample(s, 30, 255, 9000, 64, 0);
    EXPECT_EQ(soundKit.voices[30].sample, s);
}

TEST_F(MixerTest, WhatCannotLoadYieldsNoHandle)
{
    EXPECT_EQ(soundLoadRawSample("Data\\nothing.raw", 1, 0), 0);
    EXPECT_EQ(soundLoadModule("Data\\NOTHING.XM"), 0);
    FILE *f = fopen((dir / "Data" / "BROKEN.XM").c_str(), "wb");
    fputs("Extended Module: but nothing after it", f);
    fclose(f);
    EXPECT_EQ(soundLoadModule("Data\\broken.xm"), 0);
    // Handle 0, which a failed load returns, starts no playback.
    EXPECT_EQ(soundPlayModule(0, 1), 0);
}

// An empty effect file is a sample of no points: it loads, plays silence and ends.
TEST_F(MixerTest, EmptySampleLoadsAndPlaysNothing)
{
    SoundSample empty = writeSample("Empty.raw", {});
    ASSERT_GT(empty, 0);
    EXPECT_EQ(soundKit.samples[empty].length, 0);
    soundPlaySample(empty, 28, 0, 22050, 64, 128);
    int16_t buf[2 * 64];
    soundRender(buf, 64);
    for (int16_t v : buf)
        EXPECT_EQ(v, 0);
    // The render above already ended the voice, so no further frame is needed.
    EXPECT_EQ(framesUntilSilent(), 0);
}

TEST_F(MixerTest, NoDeviceStillMixesForTools)
{
    EXPECT_FALSE(soundKit.deviceOpen);   // the headless machine has no sound card
    uint64_t before = soundFramesMixed();
    int16_t buf[2 * 441];
    soundRender(buf, 441);
    EXPECT_EQ(soundFramesMixed(), before + 441);
    for (int16_t v : buf)
        EXPECT_EQ(v, 0);
}
