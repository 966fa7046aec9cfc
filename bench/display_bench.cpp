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
#include "gameplay/level.h"
#include "gameplay/player.h"
#include "gameplay/stage_table.h"
#include "shell/game_state.h"

// World 3 first for the key, the fixed pictures, then stage 1 in world 0 at a busy spot.
static void setUpStage()
{
    static bool ready = false;
    if (ready)
        return;
    resetGameState();
    setupDisplay();
    loadStartupGraphics();
    game.worldTheme = 0;
    loadWorldGraphics();
    if (stageTable[1].block)
        loadLevel(stageTable[1].block, stageTable[1].length);
    camera.backgroundScroll = 200;
    camera.cloudScroll[0] = 100;
    camera.cloudScroll[1] = 250;
    player.playerX = 100;
    player.playerY = 140;
    ready = true;
}

static void drawScene(benchmark::State &state)
{
    setUpStage();
    mmxPresent = state.range(0) != 0;
    double scroll = 700.5;
    for (auto _ : state) {
        drawLevelScene(scroll);
        benchmark::ClobberMemory();
    }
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
    setUpStage();
    game.worldTheme = 0;
    for (auto _ : state)
        loadWorldGraphics();
}
BENCHMARK(loadWorldZero)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (chdir(KARVO_GAME_DIR) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
