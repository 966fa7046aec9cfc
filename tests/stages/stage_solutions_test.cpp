// Every stage can be finished: the playtester's solution of each stage plays
// from the stage start to the exit with time to spare, and the three attract
// demos reach the exit from any state a game can leave behind.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <fstream>
#include <vector>
#include "gameplay/level.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-playtest/human.h"
#include "tools/karvo-playtest/search.h"
#include "tools/karvo-replay/replay.h"

// A fresh run of karvo-replay playing a demo file.
static ReplayResult playDemoFile(const std::string &path, int stage, int power, long rngSkip)
{
    ReplayOptions o;
    o.stage = stage;
    o.demoFile = path;
    o.power = power;
    o.rngSkip = rngSkip;
    o.draw = false;
    ReplayResult r{};
    std::string error;
    EXPECT_TRUE(runReplay(o, r, error)) << error;
    return r;
}

static std::vector<uint8_t> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Time units left when the exit is touched after this many frames of play.
static int timeLeftAtExit(long frames)
{
    return 69 - (int)((frames - 1 + 84) / 85);
}

class StageSolutions : public ::testing::Test {};

TEST_F(StageSolutions, EverySolutionReachesTheExitWithTimeToSpare)
{
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        char number[8];
        snprintf(number, sizeof number, "%02d", s);
        const std::string path = std::string(KARVO_SOURCE_DIR "/assets/solutions/stage") + number + ".dmo";
        const char *name = path.c_str();
        std::vector<uint8_t> bytes = readBytes(name);
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(bytes[0], stageTable[s].theme);
        EXPECT_EQ(bytes[1], s);
        EXPECT_EQ((bytes.size() - 2) % 4, 0u);
        ReplayResult r = playDemoFile(name, s, 0, 0);
        EXPECT_EQ(r.result, 1);
        // the file ends at the exit, or a few frames after it where a plan holds
        // its last keys on for a late player
        EXPECT_LE(r.frames, (long)(bytes.size() - 2) / 4);
        EXPECT_GE(timeLeftAtExit(r.frames), 10);
    }
}

// The playtester's snapshots must hold everything a frame changes: a way it
// finds, written as a demo, has to play to the exit in a fresh run too.
TEST_F(StageSolutions, PlaytesterFindsAWayThatReplays)
{
    SearchOptions options;
    options.stage = 2;
    options.beamWidth = 40;
    options.variants = {StartVariant{0, 0}, StartVariant{1, 7}};
    SearchResult found = searchStage(options);
    ASSERT_TRUE(found.found);
    EXPECT_GT(found.framesSimulated, (long)found.keys.size());
    std::string path = ::testing::TempDir() + "stage02-search.dmo";
    ASSERT_TRUE(writeFileAtomically(path, demoBytes(0, 2, found.keys)));
    for (const StartVariant &v : options.variants) {
        ReplayResult r = playDemoFile(path, 2, v.power, v.rngSkip);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.frames, (long)found.keys.size());
    }
    remove(path.c_str());
}

struct AttractDemo {
    const char *file;
    int theme, stage;
};

TEST_F(StageSolutions, AttractDemosReachTheExitFromAnyStart)
{
    const AttractDemo demos[] = {{"level15.dmo", 2, 15}, {"dj.dmo", 3, 0}, {"level7.dmo", 5, 7}};
    for (const AttractDemo &d : demos) {
        std::string path = std::string(KARVO_DATA_DIR) + "/" + d.file;
        std::vector<uint8_t> bytes = readBytes(path);
        ASSERT_GE(bytes.size(), 6u) << path;
        EXPECT_EQ(bytes[0], d.theme) << d.file;
        int stage = bytes[1];
        if (d.stage) {
            EXPECT_EQ(stage, d.stage) << d.file;
        }
        ASSERT_TRUE(stage >= 1 && stage <= STAGE_COUNT) << d.file;
        EXPECT_EQ(stageTable[stage].theme, d.theme) << d.file;
        // the power left over from a game and the bouncers' random phases differ
        for (int power : {0, 1})
            for (long skip : {0L, 1L, 5L, 42L, 77L, 319L, 1000L}) {
                ReplayResult r = playDemoFile(path, stage, power, skip);
                EXPECT_EQ(r.result, 1) << d.file << " power " << power << " rng-skip " << skip;
            }
    }
}

static std::vector<FrameKeys> solutionPlan(int stage)
{
    char number[8];
    snprintf(number, sizeof number, "%02d", stage);
    std::vector<uint8_t> bytes = readBytes(std::string(KARVO_SOURCE_DIR "/assets/solutions/stage") + number + ".dmo");
    std::vector<FrameKeys> frames;
    for (size_t i = 2; i + 3 < bytes.size(); i += 4)
        frames.push_back(FrameKeys{bytes[i], bytes[i + 1], bytes[i + 2]});
    return frames;
}

// The timing a person needs: every press and release up to T frames off.
static int requiredTolerance(int stage)
{
    return stage <= 6 ? 4 : stage <= 13 ? 3 : 2;
}

TEST_F(StageSolutions, EverySolutionPlaysWithHumanTiming)
{
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        std::vector<FrameKeys> plan = solutionPlan(s);
        PlanRuns runs = runsOfPlan(plan);
        EXPECT_GE(shortestEdgeGap(runs), MIN_RUN_FRAMES);
        int reached = shiftedSuccesses(s, runs, requiredTolerance(s), SHIFTED_REPLAYS, 12);
        EXPECT_GE(reached, SHIFTED_REPLAYS * 9 / 10);
        EXPECT_TRUE(blindJumps(s, plan).empty());
    }
}

// A player who presses nothing has three seconds after landing at the start
// (where a lost life starts again too) in every stage.
TEST_F(StageSolutions, EveryStartGivesThreeSecondsOfGrace)
{
    for (int s = 1; s <= STAGE_COUNT; s++)
        EXPECT_GE(startGrace(s, START_GRACE_FRAMES), START_GRACE_FRAMES) << "stage " << s;
}

// The human model itself: shifts stay inside the window, a release never comes
// before its press, runs that meet are joined, and no shift gives the plan back.
TEST(HumanModel, ShiftsStayInTheirWindow)
{
    std::vector<FrameKeys> frames(60, FrameKeys{0, 0, 0});
    for (int f = 10; f < 30; f++)
        frames[f].right = 0x80;
    for (int f = 20; f < 22; f++)
        frames[f].up = 0x80;                    // a tap shorter than any shift window
    for (int f = 40; f < 50; f++)
        frames[f].right = 0x80;
    PlanRuns runs = runsOfPlan(frames);
    ASSERT_EQ(runs.keys[1].size(), 2u);
    ASSERT_EQ(runs.keys[2].size(), 1u);
    EXPECT_EQ(keyRunCount(runs), 3);
    EXPECT_EQ(shortestEdgeGap(runs), 2);
    EXPECT_EQ(framesOfRuns(runs).size(), frames.size());
    EXPECT_EQ(runsOfPlan(framesOfRuns(shiftPlan(runs, 0, 7))).keys[1].size(), 2u);
    bool someChanged = false;
    for (uint32_t seed = 1; seed <= 200; seed++) {
        PlanRuns shifted = shiftPlan(runs, 4, seed);
        ASSERT_GE(shifted.keys[2].size(), 1u);
        const HeldRun &tap = shifted.keys[2][0];
        EXPECT_GE(tap.press, 16);
        EXPECT_LE(tap.press, 24);
        EXPECT_GT(tap.release, tap.press);
        EXPECT_LE(tap.release, 26);
        for (const HeldRun &r : shifted.keys[1]) {
            EXPECT_GT(r.release, r.press);
            EXPECT_TRUE((r.press >= 6 && r.press <= 14) || (r.press >= 36 && r.press <= 44)) << r.press;
        }
        someChanged |= shifted.keys[1][0].press != 10;
    }
    EXPECT_TRUE(someChanged);
    // two runs of a key 3 frames apart meet under a shift of 4 now and then
    std::vector<FrameKeys> close(40, FrameKeys{0, 0, 0});
    for (int f : {5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19})
        close[f].up = 0x80;
    int joined = 0;
    for (uint32_t seed = 1; seed <= 200; seed++)
        joined += shiftPlan(runsOfPlan(close), 4, seed).keys[2].size() == 1;
    EXPECT_GT(joined, 0);
    EXPECT_LT(joined, 200);
}

// Shifted replays run the stage for real: standing still never reaches the
// exit, the shipped plan unshifted always does.
TEST_F(StageSolutions, ShiftedReplaysPlayTheStage)
{
    PlanRuns idle = runsOfPlan(std::vector<FrameKeys>(600, FrameKeys{0, 0, 0}));
    EXPECT_EQ(shiftedSuccesses(2, idle, 4, 5, 1), 0);
    PlanRuns plan = runsOfPlan(solutionPlan(2));
    EXPECT_EQ(shiftedSuccesses(2, plan, 0, 5, 1), 5);
}
