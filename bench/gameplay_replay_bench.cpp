// Stage 1 played headless through karvo-replay's runner, with the scene drawn
// every frame and without: frames per second on one core.
#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "tools/karvo-replay/replay.h"

// The key script that takes stage 1 to its exit.
static ReplayOptions stageOneOptions(bool draw)
{
    ReplayOptions options;
    options.stage = 1;
    options.draw = draw;
    std::ifstream in(KARVO_SOURCE_DIR "/tests/gameplay/data/stage01.keys");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    parseKeyScript(text.str(), options.keys, error);
    return options;
}

static void playStageOne(benchmark::State &state, bool draw)
{
    if (chdir(KARVO_GAME_DIR) != 0) {
        state.SkipWithError("no game folder");
        return;
    }
    ReplayOptions options = stageOneOptions(draw);
    // Set up once, outside the loop, so that the time covers only the replays themselves.
    setupReplay(options);
    long frames = 0;
    for (auto _ : state) {
        ReplayResult result;
        std::string error;
        runReplay(options, result, error);
        // Any result but 1 ends the benchmark with an error, so a run that stopped early cannot
        // pass for a frame rate.
        if (result.result != 1) {
            state.SkipWithError("stage 1 was not completed");
            return;
        }
        // Summed over all iterations because kIsRate divides the total by the total measured time:
        // 3 runs of 4000 frames in 2 seconds give 6000 frames/s.
        frames += result.frames;
    }
    state.counters["frames/s"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

static void BM_StageOneDrawn(benchmark::State &state)
{
    playStageOne(state, true);
}
BENCHMARK(BM_StageOneDrawn)->Unit(benchmark::kMillisecond);

// Same keys and stage as the drawn run, so the difference in time per iteration is the cost of
// drawing.
static void BM_StageOneSimulated(benchmark::State &state)
{
    playStageOne(state, false);
}
BENCHMARK(BM_StageOneSimulated)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
