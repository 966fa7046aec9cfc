// The stage simulation stays the same frame for frame: runs frozen from an
// earlier build (their blocks, key plans and a hash of every frame's trace
// line, state included) play through today's code and must match exactly.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "gameplay/level.h"
#include "tools/karvo-replay/replay.h"

static const std::string fixtures = KARVO_SOURCE_DIR "/tests/fixtures/stage_traces/";

struct FrozenRun {
    std::string name, level, plan;
    int power;
    long rngSkip, maxFrames;
};

// Text after a # is dropped, and a line that does not yield all six fields is skipped silently, so
// blank and comment lines pass, but a mistyped run simply drops out of the list.
static std::vector<FrozenRun> frozenRuns()
{
    std::vector<FrozenRun> runs;
    std::ifstream in(fixtures + "runs.txt");
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        FrozenRun r;
        if (words >> r.name >> r.level >> r.plan >> r.power >> r.rngSkip >> r.maxFrames)
            runs.push_back(r);
    }
    return runs;
}

static std::vector<std::string> readLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static std::string fnv1a(const std::string &text)
{
    uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned, so one above 127 is not sign-extended into the upper bits of
    // the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[20];
    snprintf(out, sizeof out, "%016llx", (unsigned long long)h);
    return out;
}

TEST(FrozenRuns, EveryFrameMatchesTheFrozenTrace)
{
    std::vector<FrozenRun> runs = frozenRuns();
    // A missing runs.txt reads as an empty list, and the loop below would then pass without
    // playing anything.
    ASSERT_GE(runs.size(), 20u);
    const std::string tracePath = ::testing::TempDir() + "frozen-run.jsonl";
    for (const FrozenRun &run : runs) {
        SCOPED_TRACE(run.name);
        ReplayOptions o;
        o.levelFile = fixtures + run.level;
        // A dash in the plan column means a run with no key plan; demoFile then keeps its default.
        if (run.plan != "-")
            o.demoFile = fixtures + run.plan;
        o.power = run.power;
        o.rngSkip = run.rngSkip;
        o.maxFrames = run.maxFrames;
        o.traceFile = tracePath;
        o.draw = false;
        ReplayResult result{};
        std::string error;
        ASSERT_TRUE(runReplay(o, result, error)) << error;

        std::vector<std::string> want = readLines(fixtures + run.name + ".trace");
        std::vector<std::string> got = readLines(tracePath);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(replayResultJson(result), want[0]);
        ASSERT_EQ(got.size() + 1, want.size()) << "frames played";
        // Stops at the first difference: each frame builds on the state before it, so later
        // mismatches would tell nothing new.
        for (size_t f = 0; f < got.size(); f++)
            ASSERT_EQ(fnv1a(got[f]), want[f + 1]) << "first different frame " << f << ": " << got[f];
    }
}
