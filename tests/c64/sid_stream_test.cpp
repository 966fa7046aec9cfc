// The software SID in the game's sound output: each routine's writes take
// effect at its own place in the stream, and the tune reaches the mixer.
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#include "c64/c64_memory.h"
#include "c64/sid_player.h"
#include "c64/sid_stream.h"
#include "core/settings.h"
#include "sound/sound.h"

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
    for (int i = at(muteAt); i < at(soundAt); i++)
        ASSERT_EQ(mono[i], 0) << i;
    EXPECT_NE(mono[at(muteAt) - 1], 0);
    EXPECT_EQ(firstSound(mono, at(muteAt)), at(soundAt));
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
    memset(&c64Memory, 0, sizeof c64Memory);  // no output chosen: the player puts in the software chip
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
    EXPECT_EQ(c64Memory.sidOutput.write, nullptr);
    EXPECT_EQ(loudness(5), 0);
    soundClose();
    settings.hardSidEnabled = false;
    settings.sidTunePath[0] = 0;
}
