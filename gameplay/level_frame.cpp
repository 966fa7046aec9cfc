// The simulation part of the level loop: everything one frame does to the
// game once the keys are known, in the loop's order.
#include "gameplay/effects.h"
#include "gameplay/enemies.h"
#include "gameplay/input.h"
#include "gameplay/level_loop.h"
#include "gameplay/objects.h"
#include "gameplay/player.h"
#include "shell/game_state.h"

// Player and camera at the start; clouds, tile phase and the game state carry over.
void beginStage(const uint8_t *block, int32_t length)
{
    camera.scrollX = 0;
    camera.backgroundScroll = 0;
    player = Player{};
    player.playerX = 0;
    player.playerY = 10.0;
    player.belowClass = player.aboveClass = player.rightClass = player.leftClass = TileClass::Free;
    ticks = StageTicks{};
    ticks.jumpArmed = 1;
    ticks.walkStep = 1;
    loadLevel(block, length);
}

// F1 flips the statistics lines; it must be released before the next flip.
void toggleStatistics()
{
    if (keyDown(DIK_F1)) {
        if (ticks.statsLatch) {
            game.statsVisible = !game.statsVisible;
            ticks.statsLatch = 0;
        }
    } else {
        ticks.statsLatch = 1;
    }
}

// Escape starts the end of the stage.
void checkEscape()
{
    if (keyDown(DIK_ESCAPE)) {
        ticks.dying = 1;
        ticks.leaving = 1;
    }
}

// A new key acts at once: the input counter restarts on presses and on letting go.
static void restartInputTiming()
{
    bool left = keyDown(DIK_LEFT), right = keyDown(DIK_RIGHT);
    if ((left || right) && !ticks.directionHeld) {
        ticks.inputTick = 0;
        ticks.walkTick = 0;
    }
    if (!left && !right && ticks.directionHeld)
        ticks.inputTick = 0;
    if (keyDown(DIK_UP) && !ticks.upHeldBefore)
        ticks.inputTick = 0;
}

// The hop and fall of a dying player; leaving once below the screen.
static void updateDeath()
{
    if (player.playerY > 180)
        ticks.dying = 1;
    if (!ticks.dying)
        return;
    if (!ticks.deathStarted) {
        ticks.deathStarted = 1;
        game.gemCount = 0;
        game.nextLifeAt = 100;
        player.playerFrame = PLAYER_DYING;
        player.playerDx = 0;
        player.playerDy = -3.0;
        playEffect(EFFECT_CRY, 28, 8000);
        playEffect(EFFECT_CRY, 30, 8000);
    }
    if (ticks.gravityTick % 7 == 0)
        player.playerDy += 0.5;
    if (player.playerY > 230)
        ticks.leaving = 1;
}

// Steps 11 and 13 to 26 of a frame of the level loop.
FrameOutcome simulateFrame()
{
    checkEscape();
    restartInputTiming();
    probePlayer();
    if (player.aboveClass == TileClass::Exit)
        return FRAME_EXIT_REACHED;
    if (game.cheatMode && keyDown(DIK_END))
        return FRAME_CHEAT_END;

    playerInputStep();
    if (ticks.frameTick % 85 == 0 && game.timeLeft > 0)
        game.timeLeft -= 1;
    playerMoveStep();

    collectAndHit();
    if (playerTouchesHazard())
        ticks.dying = 1;
    else if (!ticks.dying)
        touchEnemies();
    animateObjects();
    moveFlyingGems();
    updateDeath();

    ticks.inputTick++;
    ticks.frameTick++;
    ticks.gravityTick++;
    ticks.walkTick++;
    updateEnemies();
    camera.cloudScroll[0] += 0.5;
    camera.cloudScroll[1] += 0.25;
    return FRAME_GOES_ON;
}

// Counting frame of the tally.
void tallyCount(Tally &tally)
{
    tally.n += 1;
    if (tally.n % 4 != 0)
        return;
    if (game.timeLeft > 0) {
        game.timeLeft -= 1;
        game.score += 40;
        playEffect(EFFECT_STAR, 29, 12000);
    } else {
        tally.idle += 1;
    }
}

// Escape cuts the tally short at 50 points per unit left.
void tallyEscape()
{
    game.score += game.timeLeft * 50;
}
