// world_change_bench [ROUNDS]: the game's start-up in its own order, then a
// world change to each world as the game makes it (loading texts presented in
// the real window, pictures read and converted, sprites cut out), ROUNDS times
// each. Reports the wall time and process CPU of every start-up step (the
// renderer's creation apart from the game's own part) and the median and
// slowest change per world. Run it under Xvfb, in any folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include "core/data_folder.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "display/display.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "frontend/music.h"
#include "frontend/samples.h"
#include "gameplay/input.h"
#include "platform/platform.h"
#include "shell/game_flow.h"
#include "shell/startup.h"
#include "sound/sound.h"

namespace {

double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

struct Stopwatch {
    double wall, cpu;
};

Stopwatch startStopwatch()
{
    return Stopwatch{platSeconds(), processCpuSeconds()};
}

// Prints one step's wall and CPU milliseconds and adds them to the sums.
void lap(Stopwatch &w, const char *what, double *wallSum, double *cpuSum)
{
    double wall = platSeconds() - w.wall, cpu = processCpuSeconds() - w.cpu;
    printf("  %-34s %8.1f ms wall %8.1f ms CPU\n", what, wall * 1000, cpu * 1000);
    if (wallSum)
        *wallSum += wall;
    if (cpuSum)
        *cpuSum += cpu;
    w = startStopwatch();
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 10;
    if (rounds < 1 || rounds > 1000) {
        fprintf(stderr, "usage: world_change_bench [ROUNDS 1..1000]\n");
        return 2;
    }
    if (const char *why = platNoDisplayReason()) {
        fprintf(stderr, "world_change_bench: %s\n", why);
        return 1;
    }
    setDataFolder(KARVO_GAME_DIR "/Data");
    double ownWall = 0, ownCpu = 0;
    printf("start-up, step by step:\n");
    Stopwatch w = startStopwatch();
    game = gameAtStart();
    connectScreens();
    readSettingsAndHighscores();
    lap(w, "settings and hall of fame", &ownWall, &ownCpu);
    settings.displayOverride = true;
    if (!setupDisplay(true)) {
        fprintf(stderr, "world_change_bench: no window\n");
        return 1;
    }
    lap(w, "window and renderer", nullptr, nullptr);
    loadStartupGraphics();
    lap(w, "start-up graphics", &ownWall, &ownCpu);
    initInput();
    startSoundKit();
    loadSoundEffects();
    lap(w, "sound kit and effects", &ownWall, &ownCpu);
    startSidPlayer();
    lap(w, "C64 player", &ownWall, &ownCpu);
    // As the flow comes to its first title.
    game.worldTheme = TITLE_WORLD;
    flowHooks.loadWorld(game.worldTheme);
    startMusic(titleMusic);
    lap(w, "title's world and music", &ownWall, &ownCpu);
    printf("  %-34s %8.1f ms wall %8.1f ms CPU\n", "the game's own part", ownWall * 1000, ownCpu * 1000);

    static const int worlds[] = {0, 1, 2, 3, 5, 6, 7};
    printf("world changes, %d rounds each (median / slowest):\n", rounds);
    int count = (int)(sizeof worlds / sizeof worlds[0]);
    for (int i = 0; i < count; i++) {
        int theme = worlds[i];
        std::vector<double> walls, cpus;
        for (int r = 0; r < rounds; r++) {
            // From another world each time, as between stages.
            loadWorldGraphics(worlds[(i + 1) % count]);
            Stopwatch change = startStopwatch();
            loadWorldGraphics(theme);
            walls.push_back(platSeconds() - change.wall);
            cpus.push_back(processCpuSeconds() - change.cpu);
        }
        std::sort(walls.begin(), walls.end());
        std::sort(cpus.begin(), cpus.end());
        printf("  world %d  %7.2f / %7.2f ms wall  %7.2f / %7.2f ms CPU\n", theme, walls[walls.size() / 2] * 1000,
               walls.back() * 1000, cpus[cpus.size() / 2] * 1000, cpus.back() * 1000);
    }
    stopAndFreeMusic();
    soundClose();
    releaseDisplay();
    return 0;
}
