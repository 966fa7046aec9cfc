// The demo starter: read a demo's theme and stage, bring up that world and
// its music, and let the stage replay the recorded keys.
#include "frontend/demo.h"
#include <cstdio>
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "core/paths.h"
#include "display/world.h"
#include "frontend/music.h"
#include "frontend/stage_play.h"

int attractDemoCounter;

static const char *const attractDemos[3] = {"data\\level15.dmo", "data\\dj.dmo", "data\\level7.dmo"};

// Theme and stage bytes; false when the file is no demo.
// A file too short for its header, or naming no world of the game, is
// treated like a missing one.
static bool readDemoHeader(const char *path, int *theme, int *stage)
{
    FILE *f = fopen(resolveDataPath(path).c_str(), "rb");
    if (!f)
        return false;
    *theme = fgetc(f);
    *stage = fgetc(f);
    fclose(f);
    return *theme >= 0 && *theme <= 7 && *stage != EOF;
}

bool demoFileUsable(const char *path)
{
    int theme, stage;
    return readDemoHeader(path, &theme, &stage);
}

// One recorded attempt in its own world, then back to the title
void playDemo(const char *name)
{
    stopAndFreeMusic();
    if (name[0] == 0) {
        snprintf(game.demoPath, sizeof game.demoPath, "%s", attractDemos[attractDemoCounter % 3]);
        attractDemoCounter += 1;
    } else {
        snprintf(game.demoPath, sizeof game.demoPath, "%s", name);
    }
    int theme, stage;
    if (!readDemoHeader(game.demoPath, &theme, &stage)) {
        // The title warns before a missing recording is asked for; one gone
        // since then is no reason to end the program.
        if (name[0] != 0)
            return;
        char text[400];
        snprintf(text, sizeof text, "Demo-File %s not found - please record a demo first!", game.demoPath);
        fatalError(text);
    }
    game.worldTheme = theme;
    game.stage = stage;
    game.demoMode = 2;
    loadWorldGraphics(game.worldTheme);
    startWorldMusic(game.worldTheme, MusicMoment::GameOrDemoStart);
    game.timeLeft = STAGE_TIME;
    if (game.stage >= 1 && game.stage <= 19)
        playStage(game.stage);
    stopAndFreeMusic();
    game.stage = 1;
    game.demoMode = 0;
}
