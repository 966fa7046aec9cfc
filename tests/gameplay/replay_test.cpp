// karvo-replay as the tests and tools use it: stage 1 to the exit with a key
// script, the recorded demo of that run, bad arguments, and the table.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include "core/game_state.h"
#include "frontend/highscores.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the built command line tools as separate processes and judges them by exit status, the
// JSON on standard output and the files they leave. Each test works in a scratch folder of its
// own, where it writes key scripts, damaged demos or raw levels and passes their paths to runTool.
// Files made by one run can feed the next, as when a recorded demo is played back and its result
// compared with the first. Status 0 is success, 2 a refused argument or input, and 1 an output
// that could not be produced.
static const std::string replayTool = KARVO_BINARY_DIR "/tools/karvo-replay/karvo-replay";
static const std::string keyScript = KARVO_SOURCE_DIR "/tests/gameplay/data/stage01.keys";

struct ToolRun {
    // Exit code of the tool, or -1 if it did not exit normally, for example when a signal ended
    // it. No expected status is -1, so a crash fails the test.
    int status;
    std::string out;
};

// Runs the tool with arguments; standard output and exit status.
static ToolRun runTool(const std::string &arguments)
{
    // The shell splits this string, so paths in the arguments must hold no spaces or shell
    // characters. Error text is dropped to leave only the JSON for the parser.
    std::string command = replayTool + " " + arguments + " 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, which waits for the child: a child with much to say would
    // otherwise meet a closed pipe. A read may be short, so only n bytes are added.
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
        // Process id and test name together keep tests that run at the same time out of each
        // other's files.
        scratch = fs::temp_directory_path() /
                  ("karvo-replay-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(scratch);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so linked game data
    // and devices outlive the test.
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
    // A unit of time left is worth 40 points, so this asks for more than 30 units' worth.
    EXPECT_GT(result["score"].get<int>(), 40 * 30);
    long frames = result["frames"];
    // Two header bytes, theme and stage, then four bytes a frame: 300 frames make 1202 bytes.
    EXPECT_EQ((long)fs::file_size(demo), 2 + 4 * frames);
    std::ifstream header(demo, std::ios::binary);
    EXPECT_EQ(header.get(), 0);   // theme
    EXPECT_EQ(header.get(), 1);   // stage

    ToolRun replayed = runTool("--game-dir " KARVO_GAME_DIR " --stage 1 --demo " + demo.string());
    ASSERT_EQ(replayed.status, 0);
    // Compares the whole JSON object, so a difference in any reported field, such as score or
    // frame count, fails.
    EXPECT_EQ(json::parse(replayed.out), result);
}

TEST_F(Replay, DemoThatEndsMidStageEndsItAsEscape)
{
    fs::path demo = scratch / "short.dmo";
    // Reaching --max-frames is no failure: the tool still exits with 0 and keeps the 300 frames
    // recorded so far.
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
        // A line that is no valid JSON throws here and fails the test. After the loop, last holds
        // the final frame, numbered 99 because frames count from 0.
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
    // Zero-filled, so a file that is too short fails the comparison instead of comparing stray
    // bytes. The letters PNG follow one leading byte in the signature.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(picture), 1000u);
}

TEST_F(Replay, FlashesOfTheDrawnFramesAreReported)
{
    ToolRun run = runTool("--game-dir " KARVO_GAME_DIR " --stage 1 --keys " + keyScript + " --flashes");
    ASSERT_EQ(run.status, 0);
    json flashes = json::parse(run.out)["flashes"];
    for (const char *area : {"quarter field", "ten-degree field"})
        for (const char *kind : {"general", "red"}) {
            // operator[] on a json that is not const adds a missing key as null, so a wrong area
            // or kind name shows up here as a missing field and not as an exception.
            ASSERT_TRUE(flashes[area][kind].contains("perSecond")) << area << " " << kind;
            EXPECT_LE(flashes[area][kind]["perSecond"].get<double>(), 3.0) << area << " " << kind;
        }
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
        "--stage 1 --no-draw --flashes",               // nothing drawn, nothing to meter
    };
    for (const std::string &arguments : bad)
        EXPECT_EQ(runTool(arguments).status, 2) << arguments;
    fs::path script = scratch / "bad.keys";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the tool opens it.
    std::ofstream(script) << "10 Right+Jump\n";
    EXPECT_EQ(runTool("--no-draw --stage 1 --keys " + script.string()).status, 2);
}

// Inputs that are no files are wrong arguments (2); outputs that cannot be
// written are failures (1), told, never a quiet 0.
TEST_F(Replay, FilesThatCannotBeUsedAreToldWithTheirStatus)
{
    fs::create_directories(scratch / "folder");
    fs::path keys = scratch / "short.keys";
    std::ofstream(keys) << "20 Right\n";
    fs::path damaged = scratch / "stage0.dmo";
    // The length is given because the text starts with zero bytes, where a plain C string would
    // end. It reads as theme 0, stage 0 and one four-byte frame: well formed in size, yet refused
    // for its content.
    std::ofstream(damaged, std::ios::binary) << std::string("\x00\x00\x00\x00\x00\x80", 6);
    // Opening /dev/full works but writing to it fails for lack of space, so these cases reach the
    // error handling of the write and not of the open.
    fs::create_symlink("/dev/full", scratch / "full");
    const std::string folder = (scratch / "folder").string(), k = " --keys " + keys.string();
    struct Case { std::string arguments; int status; };
    // The folder appears on both sides: as an input it gives 2, as an output 1. In the last case
    // five frames are numbered 0 to 4, so the picture asked for at frame 9 is never drawn.
    const Case cases[] = {
        {"--no-draw --level " + folder, 2},
        {"--no-draw --stage 1 --keys " + folder, 2},
        {"--no-draw --stage 1 --demo " + damaged.string(), 2},
        {"--flow --game-dir " KARVO_GAME_DIR " --max-frames 10 --stage 1" + k, 2},
        {"--flow --game-dir " KARVO_GAME_DIR " --max-frames 10 --demo " + damaged.string(), 2},
        {"--no-draw --stage 1" + k + " --trace " + (scratch / "full").string(), 1},
        {"--no-draw --stage 1" + k + " --record " + (scratch / "full").string(), 1},
        {"--no-draw --stage 1" + k + " --record " + folder, 1},
        {"--game-dir " KARVO_GAME_DIR " --stage 1 --max-frames 5" + k + " --dump 9:" + (scratch / "x.png").string(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runTool(c.arguments).status, c.status) << c.arguments;
    if (geteuid() == 0) {
        // Root may replace a device node; the tool must not.
        fs::path device = scratch / "device";
        // Creating a device node needs root, hence the check above. Numbers 1 and 7 are those of
        // /dev/full on Linux, so writing fails here as well, this time without a link in between.
        ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        EXPECT_EQ(runTool("--no-draw --stage 1" + k + " --record " + device.string()).status, 1);
        EXPECT_TRUE(fs::is_character_file(device));
    }
    // is_symlink looks at the link itself: a tool that replaced its output path with a new file
    // would have destroyed it.
    EXPECT_TRUE(fs::is_symlink(scratch / "full"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(scratch / "x.png"));
}

// The other tools: a bound on every number, a wrong target said before the work, no folder named "--help".
TEST_F(Replay, PlaytestAndPreviewRefuseWhatTheyCannotDo)
{
    const std::string playtest = KARVO_BINARY_DIR "/tools/karvo-playtest/karvo-playtest";
    const std::string preview = KARVO_BINARY_DIR "/tools/karvo-preview/karvo-preview";
    fs::create_directories(scratch / "folder");
    struct Case { std::string command; int status; };
    // The two variants are a number too large and one with a trailing letter. The last two cases
    // change into the scratch folder first, so an option mistaken for a folder name would leave
    // its folder there, where the checks below look for it.
    const Case cases[] = {
        {playtest + " --stage 1 --variant 0:99999999999", 2},
        {playtest + " --stage 1 --variant 0:12x", 2},
        {playtest + " --stage 1 --output " + (scratch / "folder").string(), 2},
        {playtest + " --stage 1 --output " + (scratch / "none" / "plan.dmo").string(), 2},
        {"cd " + scratch.string() + " && " + preview + " --help", 0},
        {"cd " + scratch.string() + " && " + preview + " --sheets", 2},
    };
    for (const Case &c : cases) {
        int status = system((c.command + " >/dev/null 2>&1").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.command;
    }
    EXPECT_FALSE(fs::exists(scratch / "--help"));
    EXPECT_FALSE(fs::exists(scratch / "--sheets"));
}

// A name in the table with bytes the game reads but JSON cannot hold raw: written escaped.
TEST_F(Replay, FlowReportEscapesNameBytesOfEveryValue)
{
    fs::path game = scratch / "game";
    fs::create_directories(game);
    // Only Data is linked, so the table written below lands in the scratch folder and the real
    // game folder keeps its own.
    fs::create_directory_symlink(fs::path(KARVO_GAME_DIR) / "Data", game / "Data");
    std::string table;
    // Each entry is four CRLF lines: name, score, a zero and the check value. The check value is
    // computed from the filled entry, so name and score must be set before it.
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        HighscoreEntry e = {};
        // The bytes C9 and FF are not valid UTF-8 as they stand here. The space after \xC9 also
        // ends the hex escape.
        snprintf(e.name, sizeof e.name, "%s", i == 0 ? "CAF\xC9 \xFF" : "");
        e.score = 2000 - 100 * i;
        table += std::string(e.name) + "\r\n" + std::to_string(e.score) + "\r\n0\r\n" +
                 std::to_string(computeCheckValue(e)) + "\r\n";
    }
    std::ofstream(game / "KarvoWorlds.hi", std::ios::binary) << table;
    fs::path quit = scratch / "quit.keys";
    std::ofstream(quit) << "5 -\n5 Escape\n";
    ToolRun run = runTool("--flow --game-dir " + game.string() + " --keys " + quit.string());
    ASSERT_EQ(run.status, 0) << run.out;
    // The raw output is searched first, since parsing would turn the escapes back into characters
    // and hide how they were written.
    EXPECT_NE(run.out.find("\"CAF\\u00c9 \\u00ff\""), std::string::npos) << run.out;
    EXPECT_EQ(json::parse(run.out)["highscores"][0]["name"], "CAF\u00c9 \u00ff");
}

TEST_F(Replay, RawLevelFilePlaysWithTheSameRules)
{
    // a short floor and the exit right ahead
    std::vector<uint8_t> block(129 + 25 * 60 + 2, 0);
    for (int c = 0; c < 60; c++)
        block[129 + 25 * c + 20] = 7;
    // Rows 17 to 19 are the height of a body standing on row 20, so walking right must run into
    // the exit.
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
    // Time drops on frame 0 and every 85 frames after, so the drops are timed / 85 rounded up: 85
    // timed frames give 1, 86 give 2. Each unit left then pays 40 points.
    EXPECT_EQ(result["score"], 40 * (STAGE_TIME - (timed + 84) / 85));
}

TEST_F(Replay, InfoReportsStageOneAndTheTitleMap)
{
    ToolRun run = runTool("--info");
    ASSERT_EQ(run.status, 0);
    json info = json::parse(run.out);
    json one = info["stages"][0];
    EXPECT_EQ(one["stage"], 1);
    // Agrees with the column count below: 129 + 25 * 362 + 2 = 9181. The title map fits the same
    // sum with 252 columns, 6431.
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
