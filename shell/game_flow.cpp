// The game flow: the loop of screens from the title through the stages to the
// hall of fame, with the world, music and subtune changes between stages.
#include "shell/game_flow.h"
#include "c64/sid_player.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "frontend/demo.h"
#include "frontend/music.h"
#include "gameplay/input.h"
#include "gameplay/stage_table.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "sound/sound.h"

Game game;
FlowHooks flowHooks;
int practiceStageFirst;

// The world a stage opens when it is made for another world than the stage before it
int themeOfStage(int stage)
{
    if (stage < 2 || stage > STAGE_COUNT)
        return -1;
    int32_t theme = stageTable[stage].theme;
    return theme != stageTable[stage - 1].theme ? theme : -1;
}

int worldOfStage(int stage)
{
    return stage >= 1 && stage <= STAGE_COUNT ? stageTable[stage].theme : 0;
}

// The figures of a fresh game at that stage.
static void startPracticeAttempt(int stage)
{
    game.stage = stage;
    game.lives = 4;
    game.powerLevel = 0;
    game.score = 0;
    game.gemCount = 0;
    game.nextLifeAt = 100;
    game.timeLeft = STAGE_TIME;
}

bool runPractice(int stage)
{
    game.worldTheme = worldOfStage(stage);
    flowHooks.loadWorld(game.worldTheme);
    startWorldMusic(game.worldTheme, MusicMoment::GameOrDemoStart);
    for (;;) {
        startPracticeAttempt(stage);
        LevelResult result = flowHooks.playStage(game, stage);
        if (!pumpMessages())
            return false;
        if (result == LevelResult::Escaped || !flowHooks.practiceAgain || !flowHooks.practiceAgain(result, stage))
            break;
    }
    stopAndFreeMusic();
    return true;
}

// Music, sound kit, keyboard and C64 player, each let go once
static void quitGame()
{
    stopAndFreeMusic();
    soundClose();
    unacquireKeyboard();
    sidPlayer.stop();
}

// The stage loop of one game; false when the window was closed
static bool playGame()
{
    game.stage = 1;
    game.lives = game.cheatMode ? 99 : 4;
    game.powerLevel = 0;
    game.score = 0;
    // A demo before the game leaves its gems behind; a game starts from none.
    game.gemCount = 0;
    game.nextLifeAt = 100;
    game.worldTheme = stageTable[1].theme;
    bool ended = false;
    flowHooks.loadWorld(game.worldTheme);
    startWorldMusic(game.worldTheme, MusicMoment::GameOrDemoStart);

    while (game.lives > 0 && !ended) {
        game.timeLeft = STAGE_TIME;
        bool completed = false;
        if (game.stage >= 1 && game.stage <= STAGE_COUNT) {
            LevelResult result = flowHooks.playStage(game, game.stage);
            // A close waiting in the window's messages is taken when the stage is left, also by Escape.
            if (result == LevelResult::Escaped) {
                if (!pumpMessages())
                    return false;
                break;
            }
            if (result == LevelResult::LifeLost) {
                game.powerLevel = 0;
                game.lives -= 1;
            }
            completed = result == LevelResult::Completed;
            if (completed)
                game.stage += 1;
        } else {
            ended = true;
            flowHooks.hallOfFame(game);
            game.stage = 1;
            game.lives = 0;
        }
        int theme = themeOfStage(game.stage);
        if (theme >= 0)
            game.worldTheme = theme;
        // A window closed between attempts ends the game here, before anything is drawn again.
        if (!pumpMessages())
            return false;
        if (completed && theme >= 0) {
            flowHooks.loadWorld(game.worldTheme);
            startWorldMusic(game.worldTheme, MusicMoment::StageCompleted);
        }
    }
    stopAndFreeMusic();
    return true;
}

// Title, demos and games until the player quits
void runGameFlow()
{
    if (practiceStageFirst) {
        int stage = practiceStageFirst;
        practiceStageFirst = 0;
        if (!runPractice(stage)) {
            quitGame();
            return;
        }
    }
    for (;;) {
        game.worldTheme = TITLE_WORLD;
        flowHooks.loadWorld(game.worldTheme);
        if (!settings.hardSidEnabled)
            startMusic(titleMusic);
        else
            sidPlayer.selectSubtune(4);
        TitleChoice choice = flowHooks.titleScreen(game);
        if (choice == TitleChoice::Quit) {
            quitGame();
            return;
        }
        if (choice == TitleChoice::AttractDemo) {
            flowHooks.playDemo(game, "");
            continue;
        }
        if (choice == TitleChoice::RecordedDemo) {
            flowHooks.playDemo(game, RECORDED_DEMO_NAME);
            continue;
        }
        if (!playGame()) {
            quitGame();
            return;
        }
    }
}
