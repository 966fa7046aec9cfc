// pacing_bench [title | stage N] [SECONDS]: the real game in its real window
// (start it under Xvfb), on the title screen or standing idle in a stage, for
// SECONDS after two seconds of warming up. Reports the steps per second by the
// game's own step counter (the stage's frame tick, the title's frame counter),
// the process CPU per step (drawing, presenting and mixing included) and the
// pictures shown per second. Run it idle and beside busy loops to see whether
// the game keeps its 85 steps a second when the machine is loaded.
#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "core/data_folder.h"
#include "core/game_state.h"
#include "display/world.h"
#include "frontend/level_loop.h"
#include "frontend/music.h"
#include "frontend/stage_play.h"
#include "frontend/title_screen.h"
#include "gameplay/stage_table.h"
#include "platform/platform.h"
#include "shell/game_flow.h"
#include "shell/messages.h"
#include "shell/startup.h"

namespace {

enum { WARM_UP_MS = 2000 };

struct Sample {
    int steps;
    double wall;
    double cpu;
    int pictures;
};

struct Bench {
    bool onTitle;
    int stage;
    int seconds;
    std::atomic<int> stepsBefore;   // steps of the attempts that ended
    std::atomic<int> phase;   // 0 warming up, 1 measuring, 2 done
    Sample first, last;
};
Bench bench;

double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

// The counter the running screen moves on once per game step. Read from the
// timer's thread: a torn read cannot happen to an aligned int, and a step
// more or less is within the figure's precision.
int stepCounter()
{
    const volatile int32_t *counter = bench.onTitle ? &titleScreen.frameCounter : &stageState.ticks.frameTick;
    return bench.stepsBefore + *counter;
}

Sample takeSample()
{
    return Sample{stepCounter(), platSeconds(), processCpuSeconds(), platPicturesShown()};
}

// The figures, printed before the close request ends the game (it ends the process).
void report()
{
    int steps = bench.last.steps - bench.first.steps;
    double wall = bench.last.wall - bench.first.wall;
    double cpu = bench.last.cpu - bench.first.cpu;
    int pictures = bench.last.pictures - bench.first.pictures;
    double load[3] = {0, 0, 0};
    if (FILE *f = fopen("/proc/loadavg", "r")) {
        if (fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = -1;
        fclose(f);
    }
    printf("%s  seconds %.2f  steps %d  steps per second %.2f  CPU per step %.3f ms  (%.1f %% of a core)  "
           "pictures per second %.1f  load %.2f\n",
           bench.onTitle ? "title" : "stage", wall, steps, steps / wall, steps > 0 ? cpu * 1000 / steps : 0,
           100 * cpu / wall, pictures / wall, load[0]);
    fflush(stdout);
}

// Starts the measurement after the warm-up, ends it and the game after SECONDS.
Uint32 SDLCALL onTimer(Uint32, void *)
{
    if (bench.phase == 0) {
        bench.first = takeSample();
        bench.phase = 1;
        return (Uint32)bench.seconds * 1000;
    }
    bench.last = takeSample();
    bench.phase = 2;
    report();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

void benchFlow()
{
    SDL_AddTimer(WARM_UP_MS, onTimer, nullptr);
    Game game = gameAtStart();
    if (bench.onTitle) {
        loadWorldGraphics(game.worldTheme);
        startMusic(titleMusic);
        runTitleScreen(game, titleMap, titleMapLength);
    } else {
        game.stage = bench.stage;
        game.lives = 99;
        game.timeLeft = STAGE_TIME;
        game.worldTheme = 0;
        for (int s = 1; s <= bench.stage; s++)
            if (themeOfStage(s) >= 0)
                game.worldTheme = themeOfStage(s);
        loadWorldGraphics(game.worldTheme);
        startWorldMusic(game.worldTheme, MusicMoment::GameOrDemoStart);
        // A creature may walk into the idle player: the next attempt counts on
        // from where the last one ended.
        while (bench.phase != 2 && game.lives > 0) {
            LevelResult result = playStage(game, bench.stage);
            if (result != LevelResult::LifeLost)
                break;
            game.lives--;
            int ended = stageState.ticks.frameTick;
            stageState.ticks.frameTick = 0;
            bench.stepsBefore += ended;
        }
    }
    stopAndFreeMusic();
}

} // namespace

int main(int argc, char **argv)
{
    bench.onTitle = argc < 2 || strcmp(argv[1], "stage") != 0;
    int next = 2;
    if (!bench.onTitle) {
        bench.stage = argc > 2 ? atoi(argv[2]) : 1;
        next = 3;
    }
    bench.seconds = argc > next ? atoi(argv[next]) : 20;
    if (bench.stage < 0 || bench.stage > 19 || bench.seconds < 1 || bench.seconds > 60) {
        fprintf(stderr, "usage: pacing_bench [title | stage 1..19] [SECONDS 1..60]\n");
        return 2;
    }
    if (const char *why = platNoDisplayReason()) {
        fprintf(stderr, "pacing_bench: %s\n", why);
        return 1;
    }
    setDataFolder(KARVO_GAME_DIR "/Data");
    shell.gameFlow = benchFlow;
    gameMain();
    if (bench.phase != 2) {
        fprintf(stderr, "pacing_bench: the screen ended before the measurement did (a life lost?)\n");
        return 1;
    }
    return 0;
}
