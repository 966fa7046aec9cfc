// The demo starter: read a demo's theme and stage, bring up that world and
// its music, and let the stage replay the recorded keys.
#include "frontend/demo.h"
#include <cstdio>
#include <string>
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "core/paths.h"
#include "display/world.h"
#include "frontend/music.h"
#include "frontend/stage_play.h"

int attractDemoCounter;

static const char *const attractDemos[3] = {"data\\level15.dmo", "data\\dj.dmo", "data\\level7.dmo"};

DemoRead checkDemoFile(const char *path)
{
    DemoFile demo;
    return readDemoFile(path, demo);
}

// One recorded attempt in its own world, then back to the title
void playDemo(Game &game, const char *name)
{
    stopAndFreeMusic();
    if (name[0] == 0) {
        snprintf(game.demoPath, sizeof game.demoPath, "%s", attractDemos[attractDemoCounter % 3]);
        attractDemoCounter += 1;
    } else {
        snprintf(game.demoPath, sizeof game.demoPath, "%s", name);
    }
    DemoFile demo;
    std::string why;
    DemoRead read = readDemoFile(game.demoPath, demo, &why);
    if (read != DemoRead::Ok) {
        // The title warns before a missing or damaged recording is asked for;
        // one gone or spoilt since then is no reason to end the program.
        if (name[0] != 0)
            return;
        char text[600];
        if (read == DemoRead::Missing)
            snprintf(text, sizeof text, "Demo-File %s not found - please record a demo first!", game.demoPath);
        else
            snprintf(text, sizeof text, "Demo-File %s is damaged - %s", game.demoPath, why.c_str());
        fatalError(text);
    }
    game.worldTheme = demo.theme;
    game.stage = demo.stage;
    game.demoMode = 2;
    loadWorldGraphics(game.worldTheme);
    startWorldMusic(game.worldTheme, MusicMoment::GameOrDemoStart);
    game.timeLeft = STAGE_TIME;
    if (game.stage >= 1 && game.stage <= 19)
        playStage(game, game.stage);
    stopAndFreeMusic();
    game.stage = 1;
    game.demoMode = 0;
}
