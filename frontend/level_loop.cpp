// playLevel: one stage attempt on screen. Each frame draws the scene and the
// HUD, presents, reads the keys (or the demo), steps the stage, plays what it
// reports and flips; then the time bonus tally or the game-over display
// closes the attempt.
#include "frontend/level_loop.h"
#include <cstdio>
#include <cstring>
#include "c64/sid_player.h"
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/scene.h"
#include "display/notice.h"
#include "frontend/pause_screen.h"
#include "frontend/samples.h"
#include "frontend/stage_frame.h"
#include "frontend/version_label.h"
#include "gameplay/enemies.h"
#include "gameplay/input.h"
#include "gameplay/stage_step.h"
#include "platform/platform.h"
#include "sound/sound.h"

StageState stageState;
void (*afterGameOver)(const Game &game);

enum { GAME_OVER_FRAMES = 425, TIMING_SLOTS = 200 };

// The pictures rendered at the start of each attempt.
static uint16_t hudHeading[304 * 8];

// Work time per frame for the statistics lines.
struct FrameTiming {
    uint32_t ring[TIMING_SLOTS];
    int32_t counter;
    float averageMs;
    uint32_t frameStart;
    int32_t slot;
};
static FrameTiming timing;

// F1 must be let go before it flips the statistics lines again.
static bool statsLatch;

// Reads the keys again and again until the key is let go (or the window is gone),
// a step at a time: the wait neither spins the processor nor stops game time.
// The first look is at `keys` (the stage's, where a demo's Escape may stand),
// every later one at the player's.
static void waitForRelease(int dik, const uint8_t *keys = keyState)
{
    while (keyByteDown(keys[dik]) && !windowClosed()) {
        platPaceFrame();
        readInput();
        keys = keyState;
    }
}

void renderLevelCaptions()
{
    memset(hudHeading, 0, sizeof hudHeading);
    renderVersionLabel();
    drawTextToPicture("TOLVA   BONUS   LIVES  STAGE  TIME", 0, 0, textColour, hudHeading, 304);
}

// Averages the ring every 200 frames and starts this frame's measurement.
static void startTiming()
{
    if (timing.counter % TIMING_SLOTS == 0) {
        uint32_t sum = 0;
        for (uint32_t ms : timing.ring)
            sum += ms;
        timing.averageMs = 0.005f * (float)sum;
    }
    timing.counter++;
    timing.frameStart = platTicks();
    timing.slot = timing.counter % TIMING_SLOTS;
}

// Heading, score line and version label over the scene.
static void drawHud(const Game &g)
{
    char line[64];
    drawSprite(hudHeading, 20, 10, 304, 8);
    snprintf(line, sizeof line, "%5d   %5d   %5d  %5d  %4d", g.score, g.gemCount, g.lives, g.stage, g.timeLeft);
    drawText(line, 20, 18, textColour);
    drawVersionLabel();
}

// F1's lines: the share of the frame the work takes, and the gamepad.
static void drawStatistics()
{
    float a = timing.averageMs;
    if (a < 0 || a > 300)
        a = 0;
    char line[64];
    drawText(mmxPresent ? "USING MMX" : "NO MMX DETECTED!", 5, 192, textColour);
    snprintf(line, sizeof line, "SYS:%3.0f%%", a * 8.5034f);
    drawText(line, 5, 201, textColour);
    snprintf(line, sizeof line, "TIM:%3.1f MS", a);
    drawText(line, 5, 210, textColour);
    drawText(joyState.connected ? "GAMEPAD: ENABLED" : "GAMEPAD: NOT CONNECTED", 5, 219, textColour);
}

void drawLevelFrame(const StageState &s)
{
    drawLevelScene(s);
    lockFrameBuffer();
    drawHud(s.game);
    if (s.game.statsVisible)
        drawStatistics();
    unlockFrameBuffer();
}

// The game's samples at priority 255, volume 64, centre panning.
static SoundSample sampleOfEffect(Effect effect)
{
    switch (effect) {
    case EFFECT_STAR: return sampleStar;
    case EFFECT_JUMP: return sampleJump;
    case EFFECT_SMASH: return sampleSmash;
    case EFFECT_CRY: return sampleCry;
    case EFFECT_UPGRADE: return sampleUpgrade;
    case EFFECT_CRUMBLE: return sampleCrumble;
    }
    return 0;
}

void playStageEffects(const StageEvents &events)
{
    for (int i = 0; i < events.effectCount; i++) {
        const PlayedEffect &e = events.effects[i];
        soundPlaySample(sampleOfEffect(e.effect), e.channel, 255, e.rate, 64, 0);
    }
}

void resetStatisticsToggle()
{
    statsLatch = false;
}

void toggleStatistics(Game &g, const uint8_t keys[KEY_STATE_SIZE])
{
    if (keyByteDown(keys[DIK_F1])) {
        if (statsLatch) {
            g.statsVisible = !g.statsVisible;
            statsLatch = false;
        }
    } else {
        statsLatch = true;
    }
}

// A whole-field picture half and half over the scene just drawn.
static void blendOverScene(const uint16_t *picture)
{
    lockFrameBuffer();
    blendField(picture, 320);
    unlockFrameBuffer();
}

// The game-over picture over the moving enemies, then the hall of fame with
// the game's final figures.
static void runGameOver(StageState &s, const Game &game)
{
    sidPlayer.restartSubtune(7);
    for (int frame = 0; frame < GAME_OVER_FRAMES && !windowClosed(); frame++) {
        copyFieldToBackBuffer();
        drawLevelScene(s);
        updateEnemies(s);   // they go on moving under the picture
        blendOverScene(gameOverPicture);
        soundPoll();
        flip();
        readInput();
        if (keyDown(DIK_ESCAPE)) {
            waitForRelease(DIK_ESCAPE);
            break;
        }
    }
    if (afterGameOver)
        afterGameOver(game);
}

// What the time bonus tally shows every frame.
static void drawTallyTexts(const Game &g)
{
    char line[64];
    drawText("TIME    BONUS   SCORE", -255, 70, textColour);
    formatTallyLine(line, sizeof line, g.timeLeft, g.score);
    drawText(line, -255, 80, textColour);
}

// The time left becomes points, 40 per unit, while the scene stands still.
static void runTally(StageState &s)
{
    Tally tally{};
    for (;;) {
        if (windowClosed())
            return;
        copyFieldToBackBuffer();
        drawLevelScene(s);
        blendOverScene(levelCompletedPicture);
        if (tallyCount(tally, s.game))
            soundPlaySample(sampleStar, 29, 255, 12000, 64, 0);
        lockFrameBuffer();
        drawTallyTexts(s.game);
        unlockFrameBuffer();
        soundPoll();
        flip();
        readInput();
        if (keyDown(DIK_ESCAPE)) {
            waitForRelease(DIK_ESCAPE);
            tallyEscape(s.game);
            return;
        }
        if (tally.idle > 15) {
            char line[32];
            lockFrameBuffer();
            drawText("KARVO GET READY", -255, 130, textColour);
            snprintf(line, sizeof line, "STAGE %d", s.game.stage + 1);
            drawText(line, -255, 140, textColour);
            unlockFrameBuffer();
            // A demo shows the call once and hands back to the title, so the
            // attract mode keeps cycling with nobody at the keys.
            if (tally.idle == 30 && s.game.demoMode == 2)
                return;
            if (tally.idle == 30) {
                tally.idle = 0;
                continue;
            }
        }
        if (tally.idle > 0 && (keyDown(DIK_SPACE) || keyDown(DIK_RCONTROL)))
            return;
    }
}

// The stage on screen: drawn, presented and paced, the player's keys with the
// pause between reading and acting on them, the effects played.
static StageFrameWays screenFrameWays(StageState &s)
{
    StageFrameWays ways;
    ways.start = [] {
        startTiming();
        return true;
    };
    ways.drawn = copyFieldToBackBuffer;
    // A pause holds the stage between two steps; leaving from it goes on with
    // the leave key down, as the player's own Escape does.
    ways.readKeys = [&s](uint8_t keys[KEY_STATE_SIZE]) {
        readInput();
        bool goesOn = !(pauseWanted(s) && runPause(s) == PauseEnd::WindowClosed);
        memcpy(keys, keyState, KEY_STATE_SIZE);
        return goesOn;
    };
    ways.keysFinal = [](const uint8_t keys[KEY_STATE_SIZE]) {
        if (keyByteDown(keys[DIK_MULTIPLY]) && !saveScreenshot())
            showNotice(SCREENSHOT_NOT_SAVED);
    };
    ways.stepped = playStageEffects;
    ways.finish = [] {
        timing.ring[timing.slot] = platTicks() - timing.frameStart;
        flip();
        soundPoll();
        return !windowClosed();
    };
    return ways;
}

// The attempt with the game's figures, which go back to the game at its end.
static LevelResult runAttempt(StageState &s, Game &game, const uint8_t *block, int32_t length)
{
    beginStage(s, block, length);
    timing = FrameTiming{};
    resetStatisticsToggle();
    resetPauseKey();
    renderLevelCaptions();
    openDemoFile(s.game);
    // The stage's keys: the player's, but for what a demo plays in their place.
    static uint8_t keys[KEY_STATE_SIZE];
    memcpy(keys, keyState, sizeof keys);
    StageFrameWays ways = screenFrameWays(s);
    StageFrameEnd end;
    do
        end = runStageFrame(s, keys, ways);
    while (end == StageFrameEnd::GoesOn);
    if (end == StageFrameEnd::CheatEnd)
        waitForRelease(DIK_END, keys);
    closeDemoFile();
    if (keyByteDown(keys[DIK_ESCAPE])) {
        waitForRelease(DIK_ESCAPE, keys);
        return LevelResult::Escaped;
    }
    // The player's own Escape in a demo ends the stage as a lost life; it must
    // come up here all the same, or the title would take it for the quit.
    waitForRelease(DIK_ESCAPE);
    if (s.ticks.dying) {
        if (s.game.lives == 1) {
            storeStageFigures(game, s);   // the hall of fame reads the final score
            runGameOver(s, game);
        }
        return LevelResult::LifeLost;
    }
    runTally(s);
    return LevelResult::Completed;
}

LevelResult playLevel(Game &game, const uint8_t *block, int32_t length)
{
    stageState.game = game;
    LevelResult result = runAttempt(stageState, game, block, length);
    storeStageFigures(game, stageState);
    game.statsVisible = stageState.game.statsVisible;
    return result;
}
