// karvo-replay as the tests and tools use it: stage 1 to the exit with a key
// script, the recorded demo of that run, bad arguments, and the table.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include "core/game_state.h"

namespace fs = std::filesystem;
using nlohmann::json;

static const std::string replayTool = KARVO_BINARY_DIR "/tools/karvo-replay/karvo-replay";
static const std::string keyScript = KARVO_SOURCE_DIR "/tests/gameplay/data/stage01.keys";

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool with arguments; standard output and exit status.
static ToolRun runTool(const std::string &arguments)
{
    std::string command = replayTool + " " + arguments + " 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class Replay : public ::testing::Test {
protected:
    fs::path scratch;
    void SetUp() override
    {
        scratch = fs::temp_directory_path() /
                  ("karvo-replay-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(Replay, KeyScriptFinishesStageOneAndItsRecordingReplaysAlike)
{
    fs::path demo = scratch / "stage1.dmo";
    ToolRun played = runTool("--game-dir " KARVO_GAME_DIR " --stage 1 --keys " + keyScript +
                             " --record " + demo.string());
    ASSERT_EQ(played.status, 0);
    json result = json::parse(played.out);
    EXPECT_EQ(result["result"], 1);
    EXPECT_EQ(result["timeLeft"], 0);   // the tally turned the time into points
    EXPECT_GT(result["score"].get<int>(), 40 * 30);
    long frames = result["frames"];
    EXPECT_EQ((long)fs::file_size(demo), 2 + 4 * frames);
    std::ifstream header(demo, std::ios::binary);
    EXPECT_EQ(header.get(), 0);   // theme
    EXPECT_EQ(header.get(), 1);   // stage

    ToolRun replayed = runTool("--game-dir " KARVO_GAME_DIR " --stage 1 --demo " + demo.string());
    ASSERT_EQ(replayed.status, 0);
    EXPECT_EQ(json::parse(replayed.out), result);
}

TEST_F(Replay, DemoThatEndsMidStageEndsItAsEscape)
{
    fs::path demo = scratch / "short.dmo";
    ASSERT_EQ(runTool("--no-draw --stage 1 --keys " + keyScript + " --max-frames 300 --record " +
                      demo.string()).status, 0);
    json result = json::parse(runTool("--no-draw --stage 1 --demo " + demo.string()).out);
    EXPECT_EQ(result["result"], 255);
    EXPECT_EQ(result["frames"], 301);   // the first frame past the end reads 0xFF everywhere
}

TEST_F(Replay, TraceHasOneLinePerFrameAndTheCutIsReported)
{
    fs::path trace = scratch / "trace.jsonl";
    ToolRun run = runTool("--no-draw --stage 1 --keys " + keyScript + " --max-frames 100 --trace " +
                          trace.string());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(json::parse(run.out)["result"], "cut");
    std::ifstream in(trace);
    std::string line;
    int lines = 0;
    json last;
    while (std::getline(in, line)) {
        last = json::parse(line);
        lines++;
    }
    EXPECT_EQ(lines, 100);
    EXPECT_EQ(last["frame"], 99);
    for (const char *field : {"playerX", "playerY", "playerDx", "playerDy", "playerFrame", "scrollX",
                              "belowClass", "aboveClass", "rightClass", "leftClass", "score",
                              "gemCount", "lives", "timeLeft", "powerLevel", "dying"})
        EXPECT_TRUE(last.contains(field)) << field;
    EXPECT_EQ(last["timeLeft"], 67);   // down on frame 0 and frame 85
}

TEST_F(Replay, DumpWritesThePlayFieldAsPng)
{
    fs::path picture = scratch / "first.png";
    ToolRun run = runTool("--game-dir " KARVO_GAME_DIR " --stage 1 --max-frames 5 --dump 0:" +
                          picture.string());
    ASSERT_EQ(run.status, 0);
    std::ifstream in(picture, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(picture), 1000u);
}

TEST_F(Replay, BadArgumentsAndFilesGiveStatusTwo)
{
    const std::string bad[] = {
        "",                                             // no stage
        "--stage 20",                                   // out of the table
        "--stage 1 --level x.bin",                      // both
        "--no-draw --stage 1 --keys /nonexistent/keys",
        "--no-draw --stage 1 --demo /nonexistent/demo",
        "--no-draw --level /nonexistent/level",
        "--stage 1 --dump nonsense",
        "--stage 1 --game-dir /nonexistent",
    };
    for (const std::string &arguments : bad)
        EXPECT_EQ(runTool(arguments).status, 2) << arguments;
    fs::path script = scratch / "bad.keys";
    std::ofstream(script) << "10 Right+Jump\n";
    EXPECT_EQ(runTool("--no-draw --stage 1 --keys " + script.string()).status, 2);
}

TEST_F(Replay, RawLevelFilePlaysWithTheSameRules)
{
    // a short floor and the exit right ahead
    std::vector<uint8_t> block(129 + 25 * 60 + 2, 0);
    for (int c = 0; c < 60; c++)
        block[129 + 25 * c + 20] = 7;
    for (int r = 17; r < 20; r++)
        block[129 + 25 * 20 + r] = 255;
    fs::path file = scratch / "level.bin";
    std::ofstream(file, std::ios::binary).write((const char *)block.data(), block.size());
    fs::path script = scratch / "right.keys";
    std::ofstream(script) << "# walk right\n1000 Right\n";
    json result = json::parse(runTool("--no-draw --level " + file.string() + " --keys " + script.string()).out);
    EXPECT_EQ(result["result"], 1);
    // the frame that reaches the exit ends before its time step
    long timed = result["frames"].get<long>() - 1;
    EXPECT_EQ(result["score"], 40 * (STAGE_TIME - (timed + 84) / 85));
}

TEST_F(Replay, InfoReportsStageOneAndTheTitleMap)
{
    ToolRun run = runTool("--info");
    ASSERT_EQ(run.status, 0);
    json info = json::parse(run.out);
    json one = info["stages"][0];
    EXPECT_EQ(one["stage"], 1);
    EXPECT_EQ(one["length"], 9181);
    EXPECT_EQ(one["keptEnemies"], 14);
    EXPECT_EQ(one["columns"], 362);
    EXPECT_EQ(one["endMarkerColumn"], 360);
    EXPECT_EQ(one["theme"], 0);
    EXPECT_EQ(one["exitTiles"], 6);
    json title = info["title"];
    EXPECT_EQ(title["length"], 6431);
    EXPECT_EQ(title["columns"], 252);
    EXPECT_EQ(title["endMarkerColumn"], 250);
    EXPECT_EQ(title["keptEnemies"], 0);
    EXPECT_EQ(title["gems"], 3);
    EXPECT_EQ(title["ledges"], 6);
}
