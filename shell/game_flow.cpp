// The game flow: the loop of screens from the title through the stages to the
// hall of fame, with the world, music and subtune changes between stages.
#include "shell/game_flow.h"
#include "c64/sid_player.h"
#include "frontend/settings.h"
#include "gameplay/input.h"
#include "shell/game_state.h"
#include "shell/music.h"
#include "shell/shell.h"
#include "sound/sound.h"

FlowHooks flowHooks;

// ============================================================================
// themeOfStage: the stages that open a new world
// ============================================================================
int themeOfStage(int stage)
{
    switch (stage) {
    case 4: return 2;
    case 5: return 1;
    case 7: return 5;
    case 10: return 3;
    case 14: return 2;
    case 16: return 7;
    default: return -1;
    }
}

// ============================================================================
// subtuneOfTheme: the C64 tune's subtune for a world; none for 3 and 7
// ============================================================================
int subtuneOfTheme(int theme)
{
    switch (theme) {
    case 0:
    case 1: return 1;
    case 2: return 2;
    case 5: return 5;
    default: return -1;
    }
}

// ============================================================================
// startWorldMusic: the module or the subtune of the world just entered
// ============================================================================
static void startWorldMusic()
{
    if (!settings.hardSidEnabled) {
        stopAndFreeMusic();
        if (const ThemeMusic *m = themeMusic(game.worldTheme))
            startMusic(*m);
    } else if (subtuneOfTheme(game.worldTheme) >= 0) {
        sidPlayer.selectSubtune(subtuneOfTheme(game.worldTheme));
    }
}

// ============================================================================
// quitGame: music, sound kit, keyboard and C64 player, each let go once
// ============================================================================
static void quitGame()
{
    stopAndFreeMusic();
    soundClose();
    unacquireKeyboard();
    sidPlayer.stop();
}

// ============================================================================
// playGame: the stage loop of one game; false when the window was closed
// ============================================================================
static bool playGame()
{
    game.stage = 1;
    game.lives = game.cheatMode ? 99 : 4;
    game.powerLevel = 0;
    game.score = 0;
    game.worldTheme = 0;
    bool ended = false;
    flowHooks.loadWorld();
    stopAndFreeMusic();
    if (!settings.hardSidEnabled)
        startMusic(*themeMusic(0));
    else
        sidPlayer.selectSubtune(1);

    while (game.lives > 0 && !ended) {
        game.timeLeft = 69;
        int result;
        if (game.stage >= 1 && game.stage <= 19) {
            result = flowHooks.playStage(game.stage);
        } else {
            ended = true;
            flowHooks.hallOfFame();
            game.stage = 1;
            game.lives = 0;
            result = 2;
        }
        if (result == 255)
            break;
        if (result == 0) {
            game.powerLevel = 0;
            game.lives -= 1;
        } else if (result == 1) {
            game.stage += 1;
        }
        int theme = themeOfStage(game.stage);
        if (theme >= 0)
            game.worldTheme = theme;
        // A window closed between attempts ends the game here, before anything is drawn again.
        if (!pumpMessages())
            return false;
        if (result == 1 && theme >= 0) {
            flowHooks.loadWorld();
            startWorldMusic();
        }
    }
    stopAndFreeMusic();
    return true;
}

// ============================================================================
// runGameFlow: title, demos and games until the player quits
// ============================================================================
void runGameFlow()
{
    for (;;) {
        game.worldTheme = 3;
        flowHooks.loadWorld();
        if (!settings.hardSidEnabled)
            startMusic(titleMusic);
        else
            sidPlayer.selectSubtune(4);
        int result = flowHooks.titleScreen();
        if (result == TITLE_ATTRACT_DEMO) {
            flowHooks.playDemo("");
            continue;
        }
        if (result == TITLE_RECORDED_DEMO) {
            flowHooks.playDemo("record.dmo");
            continue;
        }
        if (result == TITLE_QUIT) {
            quitGame();
            return;
        }
        if (!playGame()) {
            quitGame();
            return;
        }
    }
}
