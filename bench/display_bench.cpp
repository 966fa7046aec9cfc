// display_bench: a whole level scene (plain and SIMD blitters), the
// background copy, and loading world 0's graphics. Runs in the game folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vector>
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/scene.h"
#include "display/world.h"
#include "gameplay/stage_state.h"
#include "gameplay/stage_table.h"

static StageState benchStage;

// World 3 first for the key, the fixed pictures, then stage 1 in world 0 at a busy spot.
static void setUpStage()
{
    // The library may enter a benchmark function several times while it settles the iteration
    // count, and each benchmark calls this first. The flag limits the loading to the first call in
    // the process.
    static bool ready = false;
    if (ready)
        return;
    setupDisplay(false);
    loadStartupGraphics();
    loadWorldGraphics(0);
    // Without a block for stage 1 the level is left unloaded, and the scroll and player positions
    // below are still set.
    if (stageTable[1].block)
        loadLevel(benchStage.level, benchStage.random, stageTable[1].block, stageTable[1].length);
    benchStage.camera.backgroundScroll = 200;
    benchStage.camera.cloudScroll[0] = 100;
    benchStage.camera.cloudScroll[1] = 250;
    benchStage.camera.scrollX = 700.5;
    benchStage.player.playerX = 100;
    benchStage.player.playerY = 140;
    ready = true;
}

static void drawScene(benchmark::State &state)
{
    setUpStage();
    mmxPresent = state.range(0) != 0;
    for (auto _ : state) {
        drawLevelScene(benchStage);
        // Makes the compiler treat the drawn pixels as observed, so it cannot drop or postpone
        // their writes.
        benchmark::ClobberMemory();
    }
    // Leaves the flag off for whichever benchmark runs next; loadWorldZero does not set it itself.
    mmxPresent = false;
}
BENCHMARK(drawScene)->Arg(0)->Arg(1)->ArgName("simd");

static void copyBackground(benchmark::State &state)
{
    setUpStage();
    mmxPresent = state.range(0) != 0;
    for (auto _ : state) {
        copyField(backgroundFrames[3] + 211, BACKGROUND_WIDTH);
        benchmark::ClobberMemory();
    }
    mmxPresent = false;
}
BENCHMARK(copyBackground)->Arg(0)->Arg(1)->ArgName("simd");

static void loadWorldZero(benchmark::State &state)
{
    // World 0 is already loaded once here, outside the timing, so the loop measures repeated
    // loads.
    setUpStage();
    for (auto _ : state)
        loadWorldGraphics(0);
}
BENCHMARK(loadWorldZero)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Comes before the run because the first benchmark does the loading. A relative output path on
    // the command line resolves in this folder too.
    if (chdir(KARVO_GAME_DIR) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
