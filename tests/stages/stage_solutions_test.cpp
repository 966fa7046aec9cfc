// Every stage can be finished: the playtester's solution of each stage plays
// from the stage start to the exit with time to spare, and the three attract
// demos reach the exit from any state a game can leave behind.
#include <gtest/gtest.h>
#include <string>
#include <fstream>
#include <vector>
#include "gameplay/level.h"
#include "gameplay/stage_table.h"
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

class StageSolutions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildTileClassTable();
        buildBounceTable();
    }
};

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
        EXPECT_EQ(r.frames, (long)(bytes.size() - 2) / 4);   // the file ends at the exit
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
