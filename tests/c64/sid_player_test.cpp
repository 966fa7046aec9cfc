// The C64 music driver: start, subtune selection, the 20 ms play timer and stop.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>
#include "c64/sid_levels.h"
#include "c64/sid_player.h"
#include "core/settings.h"
#include "tests/c64/psid_fixture.h"

namespace {

// init: STA $D401 (the subtune goes to register 1); LDA #$0F; STA $D418; RTS
// play: INC $C000; LDA $C000; STA $D402 (a running count goes to register 2); RTS
const std::vector<uint8_t> probeProgram = {
    0x8D, 0x01, 0xD4, 0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60, 0, 0, 0, 0, 0, 0, 0,
    0xEE, 0x00, 0xC0, 0xAD, 0x00, 0xC0, 0x8D, 0x02, 0xD4, 0x60,
};

// The game's player, its memory emptied and its SID writes recorded.
struct SidPlayerTest : ::testing::Test {
    // The recorder is freed only after TearDown has stopped the player and cleared sidOutput, so
    // the timer has no freed recorder to write to.
    std::unique_ptr<SidWriteRecorder> recorder = std::make_unique<SidWriteRecorder>();
    ScratchFolder scratch;
    std::string tunePath = scratch.path + "/probe.sid";

    void SetUp() override
    {
        // sidPlayer outlives each test, so RAM left by an earlier one would carry over. The count
        // at $C000 has to restart from zero for the play test to see 1, 2, 3 and so on.
        memset(&sidPlayer.memory, 0, sizeof sidPlayer.memory);
        // Set after the memset, which would otherwise wipe it, since sidOutput lives inside
        // memory.
        sidPlayer.memory.sidOutput = sidRecorderOutput(recorder.get());
        // Init is at $1000 and play at $1010: the zero padding in probeProgram puts the play
        // routine at offset 16.
        writeBytes(tunePath, makePsid(0x7C, 0x1000, 0x1010, 0x1000, probeProgram));
        settings.hardSidEnabled = true;
        snprintf(settings.sidTunePath, sizeof settings.sidTunePath, "%s", tunePath.c_str());
    }
    void TearDown() override
    {
        // Stop comes first, while the output is still in place: it ends the timer and sends its
        // closing volume write to the recorder.
        sidPlayer.stop();
        settings.hardSidEnabled = false;
        settings.sidTunePath[0] = 0;
        sidPlayer.memory.sidOutput = {nullptr, nullptr};
    }
    // The subtunes handed to init so far, in order.
    std::vector<int> initCalls()
    {
        // The timer's play calls add to the recorder while a test reads it, so the count and pairs
        // are read under the player's lock.
        std::lock_guard<std::mutex> guard(sidPlayer.lock);
        std::vector<int> calls;
        for (int i = 0; i < recorder->count; i++)
            if (recorder->pairs[i].reg == 1)
                calls.push_back(recorder->pairs[i].value);
        return calls;
    }
    int writeCount()
    {
        std::lock_guard<std::mutex> guard(sidPlayer.lock);
        return recorder->count;
    }
};

void waitMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TEST_F(SidPlayerTest, OffDoesNothingAtAll)
{
    settings.hardSidEnabled = false;
    // A marker where the tune would load: its first byte, $8D, would replace $42.
    sidPlayer.memory.ram[0x1000] = 0x42;
    sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
    sidPlayer.selectSubtune(1);
    sidPlayer.restartSubtune(7);
    // Longer than two 20 ms beats, so a timer started by mistake would have left writes.
    waitMs(50);
    sidPlayer.stop();
    EXPECT_EQ(recorder->count, 0);
    EXPECT_EQ(sidPlayer.memory.ram[0x1000], 0x42);  // no file was loaded
    EXPECT_EQ(sidPlayer.currentSubtune, 0);
    EXPECT_FALSE(sidPlayer.timerRunning);
}

TEST_F(SidPlayerTest, StartRunsInitWithFourThenSelectionsRunOnlyOnChange)
{
    sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
    EXPECT_EQ(initCalls(), std::vector<int>({4}));
    EXPECT_EQ(sidPlayer.currentSubtune, 4);
    sidPlayer.selectSubtune(4);
    EXPECT_EQ(initCalls(), std::vector<int>({4}));
    sidPlayer.selectSubtune(1);
    sidPlayer.selectSubtune(1);
    EXPECT_EQ(initCalls(), std::vector<int>({4, 1}));
    sidPlayer.restartSubtune(7);
    // Unlike selectSubtune, a restart runs init again even when that subtune is already current,
    // hence the two 7s below.
    sidPlayer.restartSubtune(7);
    EXPECT_EQ(initCalls(), std::vector<int>({4, 1, 7, 7}));
    EXPECT_EQ(sidPlayer.currentSubtune, 7);
}

TEST_F(SidPlayerTest, PlayRunsEvery20MsUntilStop)
{
    using Clock = std::chrono::steady_clock;
    sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
    auto begin = Clock::now();
    // The three-second limit turns a timer that doesn't run into a failed check instead of a hang.
    while (sidPlayer.playCalls < 8 && Clock::now() - begin < std::chrono::seconds(3))
        waitMs(1);
    double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    EXPECT_GE(sidPlayer.playCalls, 8);
    // Eight beats make 160 ms, less 5 ms of slack because the clock is read after start returns.
    // There is no upper limit, as a busy machine may delay the beats.
    EXPECT_GE(elapsedMs, 8 * 20 - 5);  // never faster than the 20 ms beat
    sidPlayer.stop();
    ASSERT_GT(recorder->count, 0);
    // Register 24 is $D418, the volume: stop's last write silences the chip.
    EXPECT_EQ(recorder->pairs[recorder->count - 1].reg, 24);
    EXPECT_EQ(recorder->pairs[recorder->count - 1].value, 0);
    EXPECT_EQ(sidPlayer.currentSubtune, 0);
    int after = recorder->count;
    // Four beats long, so a timer still alive would raise the count.
    waitMs(80);
    EXPECT_EQ(recorder->count, after);
    // Each play call wrote its running count to register 2.
    int expected = 1;
    for (int i = 0; i < recorder->count; i++) {
        // Play increments $C000 before reading it, so the first value is 1, and a gap or repeat
        // would show a lost or doubled call.
        if (recorder->pairs[i].reg == 2) {
            EXPECT_EQ(recorder->pairs[i].value, expected++);
        }
    }
    sidPlayer.stop();  // a second stop is harmless
    // The repeated stop still makes one write, whereas stopping a player that was never enabled
    // makes none.
    EXPECT_EQ(recorder->count, after + 1);
}

TEST_F(SidPlayerTest, TuneThatCannotBeLoadedLeavesThePlayerOff)
{
    snprintf(settings.sidTunePath, sizeof settings.sidTunePath, "%s/missing.sid", scratch.path.c_str());
    testing::internal::CaptureStderr();
    sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("missing.sid"), std::string::npos);
    sidPlayer.selectSubtune(1);
    sidPlayer.stop();
    EXPECT_EQ(recorder->count, 0);
    EXPECT_FALSE(sidPlayer.enabled);
}

TEST_F(SidPlayerTest, EmptyPathMeansTheGamesOwnTuneFoundRegardlessOfCase)
{
    std::filesystem::create_directory(scratch.path + "/data");
    writeBytes(scratch.path + "/data/KARVO.SID", makePsid(0x7C, 0x1000, 0x1010, 0x1000, probeProgram));
    settings.sidTunePath[0] = 0;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The game's own tune is looked up from the working directory, so start must run before the
    // old directory is restored. The change affects the whole process, and later tests need it
    // undone.
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    sidPlayer.start(settings.hardSidEnabled, sidTunePathOf(settings));
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(sidPlayer.enabled);
    EXPECT_EQ(initCalls(), std::vector<int>({4}));
}

TEST_F(SidPlayerTest, LevelsBesideTheTuneHoldOnlyForThatTune)
{
    // Levels are in decibels, indexed by subtune from 0: -6.0 for subtune 1 gives 10^(-6/20) =
    // 0.5012, and 2.5 for subtune 2 gives 1.3335.
    ASSERT_TRUE(saveSidLevels(tunePath, {0.0, -6.0, 2.5}));
    SidTuneLevels levels = loadSidLevels(tunePath);
    EXPECT_NEAR(sidSubtuneGain(levels, 1), 0.5012, 1e-4);
    EXPECT_NEAR(sidSubtuneGain(levels, 2), 1.3335, 1e-4);
    EXPECT_EQ(sidSubtuneGain(levels, 7), 1.0);  // not measured: as the chip sounds
    // The tune changed after its levels were measured: they no longer hold.
    std::vector<uint8_t> changed = probeProgram;
    // Offset 4 is the operand of LDA #$0F. The tune keeps its length, so size alone could not
    // reveal the change.
    changed[4] = 0x0E;
    writeBytes(tunePath, makePsid(0x7C, 0x1000, 0x1010, 0x1000, changed));
    EXPECT_TRUE(loadSidLevels(tunePath).gains.empty());
    // A damaged file (a gain no levelling would set) is no levels at all.
    ASSERT_TRUE(saveSidLevels(tunePath, {0.0, -6.0}));
    // The levels were just saved again for the changed tune, so only this added line can make them
    // invalid. The temporary stream closes at the end of the statement, which puts the line on
    // disk before the load.
    std::ofstream(sidLevelsPathOf(tunePath), std::ios::app) << "subtune 2 +80.00\n";
    EXPECT_TRUE(loadSidLevels(tunePath).gains.empty());
    EXPECT_TRUE(loadSidLevels(scratch.path + "/none.sid").gains.empty());
}

TEST(SidPlayerLifetime, EndingTheProgramWithoutStopJoinsTheTimer)
{
    // A child process starts the player and ends without stop.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit call runs static destructors but not those of the block's locals. A std::thread
    // destroyed while still joinable would abort the process, and the exit code would not be 0.
    // The recorder is deliberately left on the heap, so it stays valid for play calls until the
    // process ends.
    EXPECT_EXIT(
        {
            ScratchFolder scratch;
            std::string path = scratch.path + "/probe.sid";
            writeBytes(path, makePsid(0x7C, 0x1000, 0x1010, 0x1000, probeProgram));
            SidWriteRecorder *recorder = new SidWriteRecorder();
            sidPlayer.memory.sidOutput = sidRecorderOutput(recorder);
            settings.hardSidEnabled = true;
            snprintf(settings.sidTunePath, sizeof settings.sidTunePath, "%s", path.c_str());
            sidPlayer.start(settings.hardSidEnabled, settings.sidTunePath);
            waitMs(50);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
