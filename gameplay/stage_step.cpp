// One frame of a stage once its keys are known, in the order the game has
// always run it, and the stage's start and tally.
#include "gameplay/stage_step.h"
#include <cstdio>
#include "core/key_codes.h"
#include "gameplay/enemies.h"
#include "gameplay/objects.h"
#include "gameplay/player.h"

// Runs a stage frame by frame on one shared StageState. stepStage stores the keys, empties the
// event record and calls runFrame, whose helpers change the state and add events, which are then
// returned by value. beginStage has to come first, because the movement, timers and death all rely
// on the counters it resets. A death unfolds over many frames through ticks.dying and
// ticks.leaving, and stageOver is true only when both are set. The tally functions work on a Game
// alone.
void playEffect(StageState &s, Effect effect, int channel, int rate)
{
    StageEvents &ev = s.events;
    if (ev.effectCount < MAX_FRAME_EFFECTS)
        ev.effects[ev.effectCount++] = PlayedEffect{effect, channel, rate};
}

StageKeys stageKeysFrom(const uint8_t keys[256])
{
    return StageKeys{keyByteDown(keys[DIK_LEFT]), keyByteDown(keys[DIK_RIGHT]), keyByteDown(keys[DIK_UP]),
                     keyByteDown(keys[DIK_ESCAPE]), keyByteDown(keys[DIK_END])};
}

void beginStage(StageState &s, const uint8_t *block, int32_t length)
{
    s.camera.scrollX = 0;
    s.camera.backgroundScroll = 0;
    s.player = Player{};
    s.player.playerX = 0;
    s.player.playerY = 10.0;
    s.player.belowClass = s.player.aboveClass = s.player.rightClass = s.player.leftClass = TileClass::Free;
    s.ticks = StageTicks{};
    s.ticks.jumpArmed = 1;
    s.ticks.walkStep = 1;
    s.keys = StageKeys{};
    s.events = StageEvents{};
    loadLevel(s.level, s.random, block, length);
}

void escapeStage(StageState &s, const StageKeys &keys)
{
    if (keys.escape) {
        s.ticks.dying = 1;
        // Setting both flags skips the wait for the fall. Within a step, updateDeath still starts
        // the death and reports the lost life, unless the exit or the cheat ends the frame first.
        s.ticks.leaving = 1;
    }
}

bool stageOver(const StageState &s)
{
    return s.ticks.dying && s.ticks.leaving;
}

void storeStageFigures(Game &game, const StageState &s)
{
    game.score = s.game.score;
    game.gemCount = s.game.gemCount;
    game.nextLifeAt = s.game.nextLifeAt;
    game.lives = s.game.lives;
    game.timeLeft = s.game.timeLeft;
    game.powerLevel = s.game.powerLevel;
}

// A new key acts at once: the input counter restarts on presses and on letting go.
static void restartInputTiming(StageState &s)
{
    StageTicks &ticks = s.ticks;
    bool left = s.keys.left, right = s.keys.right;
    // With inputTick at 0 the every-8th-tick input step falls due this very frame, not up to 7
    // frames later.
    if ((left || right) && !ticks.directionHeld) {
        ticks.inputTick = 0;
        ticks.walkTick = 0;
    }
    if (!left && !right && ticks.directionHeld)
        ticks.inputTick = 0;
    if (s.keys.up && !ticks.upHeldBefore)
        ticks.inputTick = 0;
}

// The hop and fall of a dying player; leaving once below the screen.
static void updateDeath(StageState &s)
{
    Player &player = s.player;
    StageTicks &ticks = s.ticks;
    // Falling out of the map kills without a deadly tile; leaving follows only past 230.
    if (player.playerY > 180)
        ticks.dying = 1;
    if (!ticks.dying)
        return;
    // Runs once per attempt, as only beginStage clears deathStarted.
    if (!ticks.deathStarted) {
        ticks.deathStarted = 1;
        s.events.lifeLost = true;
        s.game.gemCount = 0;
        s.game.nextLifeAt = 100;
        player.playerFrame = PLAYER_DYING;
        player.playerDx = 0;
        player.playerDy = -3.0;
        playEffect(s, EFFECT_CRY, 28, 8000);
        playEffect(s, EFFECT_CRY, 30, 8000);
    }
    // Six such additions cancel the starting -3.0, turning the hop into a fall.
    if (ticks.gravityTick % 7 == 0)
        player.playerDy += 0.5;
    if (player.playerY > 230)
        ticks.leaving = 1;
}

// The frame's work, from the first probe to the clouds' drift.
static StepOutcome runFrame(StageState &s)
{
    StageTicks &ticks = s.ticks;
    escapeStage(s, s.keys);
    restartInputTiming(s);
    probePlayer(s);
    crumbleLedgesUnderfoot(s);
    // Uses the class probePlayer has just stored. Returning here leaves the counters and the clock
    // untouched.
    if (s.player.aboveClass == TileClass::Exit)
        return StepOutcome::ExitReached;
    if (s.game.cheatMode && s.keys.end)
        return StepOutcome::CheatEnd;

    playerInputStep(s);
    // frameTick starts at 0, so the first full frame already takes a unit, then every 85th.
    if (ticks.frameTick % 85 == 0 && s.game.timeLeft > 0)
        s.game.timeLeft -= 1;
    playerMoveStep(s);

    collectAndHit(s);
    if (playerTouchesHazard(s))
        ticks.dying = 1;
    else if (!ticks.dying)
        touchEnemies(s);
    animateObjects(s.level, s.camera, ticks.frameTick);
    moveFlyingGems(s.level);
    // Comes after the hit checks, so a death they cause begins in the same frame.
    updateDeath(s);

    ticks.inputTick++;
    ticks.frameTick++;
    ticks.gravityTick++;
    ticks.walkTick++;
    updateEnemies(s);
    s.camera.cloudScroll[0] += 0.5;
    s.camera.cloudScroll[1] += 0.25;
    return StepOutcome::GoesOn;
}

StageEvents stepStage(StageState &s, const StageKeys &keys)
{
    s.keys = keys;
    s.events = StageEvents{};
    int32_t scoreBefore = s.game.score;
    s.events.outcome = runFrame(s);
    s.events.scoreGained = s.game.score - scoreBefore;
    return s.events;
}

bool tallyCount(Tally &tally, Game &game)
{
    tally.n += 1;
    // n is raised first, so the first unit falls on the 4th call: 5 units take 20 calls and give
    // 200 points.
    if (tally.n % 4 != 0)
        return false;
    if (game.timeLeft > 0) {
        game.timeLeft -= 1;
        game.score += 40;
        return true;
    }
    tally.idle += 1;
    return false;
}

void tallyEscape(Game &game)
{
    // timeLeft stays as it is, so call this once: 5 units add 250.
    game.score += game.timeLeft * 50;
}

void formatTallyLine(char *line, size_t size, int32_t timeLeft, int32_t score)
{
    snprintf(line, size, "%2d   x    40 = %6d", timeLeft, score);
    if (line[0] == ' ')
        line[0] = '0';
}
