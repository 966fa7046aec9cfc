// The software SID in the game's sound output: each routine's writes take
// effect at its own place in the stream, and the tune reaches the mixer.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>
#include "c64/sid_levels.h"
#include "c64/sid_player.h"
#include "c64/sid_stream.h"
#include "core/settings.h"
#include "sound/sound.h"
#include "tests/c64/psid_fixture.h"

namespace {

// Renders frames through the stream in chunks the way the mixer asks for them; mono out.
std::vector<int32_t> pull(int frames, int chunk)
{
    std::vector<int32_t> mono;
    std::vector<int32_t> stereo(chunk * 2);
    while (frames > 0) {
        int n = std::min(chunk, frames);
        std::fill(stereo.begin(), stereo.end(), 0);
        sidStreamRender(stereo.data(), n, 44100, &sidStream);
        for (int i = 0; i < n; i++)
            mono.push_back(stereo[2 * i]);
        frames -= n;
    }
    return mono;
}

void writeAll(SidOutput out, std::initializer_list<std::pair<int, int>> writes)
{
    for (auto [reg, value] : writes)
        out.write(out.user, reg, (uint8_t)value);
}

int firstSound(const std::vector<int32_t> &mono, int from)
{
    for (int i = from; i < (int)mono.size(); i++)
        if (mono[i] != 0)
            return i;
    return -1;
}

struct SidStreamTest : ::testing::Test {
    void SetUp() override { sidStreamAttach(); }
    void TearDown() override { sidStreamDetach(); }
};

}  // namespace

TEST_F(SidStreamTest, WritesWaitForTheirPlaceInTheStream)
{
    SidOutput out = sidStreamOutput();
    pull(1024, 512);  // the mixer is under way: 1024 frames out, 512 at a time
    // An init call lands one mixer chunk and one beat ahead of what was mixed.
    sidStreamBeginRoutine(false);
    uint64_t initAt = sidStream.stamp;
    EXPECT_EQ(initAt, 1024u + 512 + 882);
    writeAll(out, {{5, 0x00}, {6, 0xF0}, {1, 0x20}, {4, 0x21}, {24, 0x0F}});
    // Two play calls, 20 ms apart: the first mutes, the second sounds again.
    sidStreamBeginRoutine(true);
    uint64_t muteAt = sidStream.stamp;
    writeAll(out, {{24, 0x00}});
    sidStreamBeginRoutine(true);
    uint64_t soundAt = sidStream.stamp;
    writeAll(out, {{24, 0x0F}});
    EXPECT_EQ(muteAt, initAt + 882);
    EXPECT_EQ(soundAt, muteAt + 882);

    std::vector<int32_t> mono = pull(8192, 512);
    auto at = [&](uint64_t frame) { return (int)(frame - 1024); };
    // The chip's low pass from its steps to the output rate delays the sound by half its
    // length: 20 frames (0.45 ms) at 44.1 kHz. The volume writes act on the output at once.
    EXPECT_GE(firstSound(mono, 0), at(initAt));
    EXPECT_LE(firstSound(mono, 0), at(initAt) + 21);
    // While muted only the output stage's coupling capacitor settles: a slow
    // drift of a few steps, under -60 dBFS, with no trace of the tone in it.
    for (int i = at(muteAt); i < at(soundAt); i++) {
        ASSERT_LT(std::abs(mono[i]), 32) << i;
        ASSERT_LE(std::abs(mono[i] - mono[i - 1]), i == at(muteAt) ? 4096 : 1) << i;
    }
    EXPECT_GT(std::abs(mono[at(muteAt) - 1]), 32);
    EXPECT_GT(std::abs(mono[at(soundAt)] - mono[at(soundAt) - 1]), 32);
}

TEST_F(SidStreamTest, ALevelChangeActsAtItsPlaceInTheStream)
{
    SidOutput out = sidStreamOutput();
    pull(1024, 512);
    sidStreamBeginRoutine(false);
    writeAll(out, {{5, 0x00}, {6, 0xF0}, {1, 0x20}, {4, 0x11}, {24, 0x0F}});  // a 480 Hz triangle
    sidStreamBeginRoutine(true);
    uint64_t quieterAt = sidStream.stamp;
    sidStreamSetGain(0.25);
    std::vector<int32_t> mono = pull(882 * 4, 441);
    auto peak = [&](uint64_t from, uint64_t to) {
        int top = 0;
        for (uint64_t f = from; f < to; f++)
            top = std::max(top, std::abs(mono[f - 1024]));
        return top;
    };
    int before = peak(quieterAt - 400, quieterAt), after = peak(quieterAt, quieterAt + 400);
    ASSERT_GT(before, 1000);
    EXPECT_NEAR((double)after / before, 0.25, 0.01);
}

TEST_F(SidStreamTest, PlayCallsThatFallBehindAreBroughtBackAhead)
{
    pull(882 * 10, 441);
    // The cursor still stands at the start: a play call now goes just ahead of the mixer.
    sidStreamBeginRoutine(true);
    EXPECT_EQ(sidStream.stamp, 882u * 10 + 441 + 882);
    // A runaway timer cannot push the writes ever further into the future.
    for (int i = 0; i < 100; i++)
        sidStreamBeginRoutine(true);
    EXPECT_LE(sidStream.stamp, 882u * 10 + 4 * (441 + 882));
}

TEST_F(SidStreamTest, QueueOverflowDropsTheOldestWrites)
{
    SidOutput out = sidStreamOutput();
    for (int i = 0; i < SidStream::QUEUE_CAPACITY + 100; i++)
        out.write(out.user, 24, (uint8_t)(i & 15));
    EXPECT_EQ(sidStream.queueCount, SidStream::QUEUE_CAPACITY);
    int newest = (sidStream.queueHead + sidStream.queueCount - 1) % SidStream::QUEUE_CAPACITY;
    EXPECT_EQ(sidStream.queue[newest].value, (SidStream::QUEUE_CAPACITY + 99) & 15);
    pull(1024, 1024);
    EXPECT_EQ(sidStream.queueCount, 0);
}

TEST(SidInTheGame, TheTuneReachesTheSoundOutputUntilStop)
{
    memset(&sidPlayer.memory, 0, sizeof sidPlayer.memory);  // no output chosen: the player puts in the software chip
    soundStartup();
    soundInit();
    settings.hardSidEnabled = true;
    snprintf(settings.sidTunePath, sizeof settings.sidTunePath, "%s", C64_PROGRAMS_DIR "/Karvo.sid");
    sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
    ASSERT_TRUE(sidPlayer.enabled);
    auto loudness = [](int chunks) {
        std::vector<int16_t> stereo(882 * 2);
        double sum = 0;
        for (int c = 0; c < chunks; c++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            soundRender(stereo.data(), 882);
            for (int16_t s : stereo)
                sum += (double)s * s;
        }
        return std::sqrt(sum / (chunks * 882 * 2));
    };
    EXPECT_GT(loudness(50), 500);  // one second of the title music
    sidPlayer.selectSubtune(1);
    EXPECT_GT(loudness(25), 500);
    sidPlayer.stop();
    EXPECT_EQ(sidPlayer.memory.sidOutput.write, nullptr);
    EXPECT_EQ(loudness(5), 0);
    soundClose();
    settings.hardSidEnabled = false;
    settings.sidTunePath[0] = 0;
}

TEST(SidInTheGame, EachSubtuneStartsAtItsOwnLevel)
{
    // A copy of the game's tune with levels beside it for two subtunes.
    ScratchFolder scratch;
    std::string tune = scratch.path + "/Karvo.sid";
    std::filesystem::copy_file(C64_PROGRAMS_DIR "/Karvo.sid", tune);
    ASSERT_TRUE(saveSidLevels(tune, {0.0, -6.0, 0.0, 0.0, -12.0}));
    memset(&sidPlayer.memory, 0, sizeof sidPlayer.memory);
    soundStartup();
    soundInit();
    sidPlayer.start(true, tune);
    ASSERT_TRUE(sidPlayer.enabled);
    // The level changes stand in the stream with the init calls' writes.
    auto queuedGains = [] {
        std::lock_guard<std::mutex> guard(sidStream.queueLock);
        std::vector<std::pair<uint64_t, double>> gains;
        for (int i = 0; i < sidStream.queueCount; i++) {
            const SidStream::StampedWrite &w = sidStream.queue[(sidStream.queueHead + i) % SidStream::QUEUE_CAPACITY];
            if (w.reg == SidStream::GAIN_CHANGE)
                gains.push_back({w.frame, w.gain});
        }
        return gains;
    };
    auto title = queuedGains();
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].second, std::pow(10.0, -12 / 20.0), 1e-6);
    sidPlayer.selectSubtune(1);
    uint64_t initAt = sidStream.stamp;
    auto gains = queuedGains();
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[1].first, initAt);
    EXPECT_NEAR(gains[1].second, 0.5012, 1e-4);
    sidPlayer.selectSubtune(6);  // nothing measured: as the chip sounds
    EXPECT_EQ(queuedGains().back().second, 1.0);
    sidPlayer.stop();
    soundClose();
}
