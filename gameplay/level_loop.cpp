// playLevel: one stage attempt on screen. Each frame draws the scene and the
// HUD, presents, reads the keys (or the demo), simulates and flips; then the
// time bonus tally or the game-over display closes the attempt.
#include <cstdio>
#include <cstring>
#include "c64/sid_player.h"
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/scene.h"
#include "gameplay/enemies.h"
#include "gameplay/input.h"
#include "gameplay/level_loop.h"
#include "gameplay/player.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/shell.h"
#include "sound/sound.h"

void (*afterGameOver)();

enum { GAME_OVER_FRAMES = 425, TIMING_SLOTS = 200 };

// The pictures rendered at the start of each attempt.
static uint16_t versionLabel[80 * 8];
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

// Reads the keys again and again until the key is let go (or the window is gone),
// a step at a time: the wait neither spins the processor nor stops game time.
static void waitForRelease(int dik)
{
    while (keyDown(dik) && !shellWindowClosed()) {
        platPaceFrame();
        readInput();
    }
}

// Version label and HUD heading in the standard text colour.
void renderLevelCaptions()
{
    memset(versionLabel, 0, sizeof versionLabel);
    memset(hudHeading, 0, sizeof hudHeading);
    drawTextToPicture("  V0.81", 0, 0, textColour, versionLabel, 80);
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
static void drawHud()
{
    char line[64];
    drawSprite(hudHeading, 20, 10, 304, 8);
    snprintf(line, sizeof line, "%5d   %5d   %5d  %5d  %4d", game.score, game.gemCount, game.lives,
             game.stage, game.timeLeft);
    drawText(line, 20, 18, textColour);
    drawSprite(versionLabel, 250, 219, 80, 8);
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
    drawText(game.gamepadPresent ? "GAMEPAD: ENABLED" : "GAMEPAD: NOT CONNECTED", 5, 219, textColour);
}

// The scene with the HUD and, when F1 asked for them, the statistics lines.
void drawLevelFrame()
{
    drawLevelScene(camera.scrollX);
    lockFrameBuffer();
    drawHud();
    if (game.statsVisible)
        drawStatistics();
    unlockFrameBuffer();
}

// A whole-field picture half and half over the scene just drawn.
static void blendOverScene(const uint16_t *picture)
{
    lockFrameBuffer();
    blendField(picture, 320);
    unlockFrameBuffer();
}

// The game-over picture over the moving enemies, then the hall of fame.
static void runGameOver()
{
    sidPlayer.restartSubtune(7);
    for (int frame = 0; frame < GAME_OVER_FRAMES && !shellWindowClosed(); frame++) {
        copyFieldToBackBuffer();
        drawLevelScene(camera.scrollX);
        updateEnemies();   // they go on moving under the picture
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
        afterGameOver();
}

// The tally's count line; a one-digit time shows with a leading 0.
void formatTallyLine(char *line, size_t size, int32_t timeLeft, int32_t score)
{
    snprintf(line, size, "%2d   x    40 = %6d", timeLeft, score);
    if (line[0] == ' ')
        line[0] = '0';
}

// What the time bonus tally shows every frame.
static void drawTallyTexts()
{
    char line[64];
    drawText("TIME    BONUS   SCORE", -255, 70, textColour);
    formatTallyLine(line, sizeof line, game.timeLeft, game.score);
    drawText(line, -255, 80, textColour);
}

// The time left becomes points, 40 per unit, while the scene stands still.
static int runTally()
{
    Tally tally{};
    for (;;) {
        if (shellWindowClosed())
            return LEVEL_COMPLETED;
        copyFieldToBackBuffer();
        drawLevelScene(camera.scrollX);
        blendOverScene(levelCompletedPicture);
        tallyCount(tally);
        lockFrameBuffer();
        drawTallyTexts();
        unlockFrameBuffer();
        soundPoll();
        flip();
        readInput();
        if (keyDown(DIK_ESCAPE)) {
            waitForRelease(DIK_ESCAPE);
            tallyEscape();
            return LEVEL_COMPLETED;
        }
        if (tally.idle > 15) {
            char line[32];
            lockFrameBuffer();
            drawText("KARVO GET READY", -255, 130, textColour);
            snprintf(line, sizeof line, "STAGE %d", game.stage + 1);
            drawText(line, -255, 140, textColour);
            unlockFrameBuffer();
            if (tally.idle == 30) {
                tally.idle = 0;
                continue;
            }
        }
        if (tally.idle > 0 && (keyDown(DIK_SPACE) || keyDown(DIK_RCONTROL)))
            return LEVEL_COMPLETED;
    }
}

// One frame of the stage on screen; false once the loop must end.
static bool runLevelFrame()
{
    if (ticks.dying && ticks.leaving)
        return false;
    startTiming();
    toggleStatistics();
    drawLevelFrame();
    copyFieldToBackBuffer();
    readInput();
    checkEscape();
    demoHook();
    if (keyDown(DIK_MULTIPLY))
        saveScreenshot();
    FrameOutcome outcome = simulateFrame();
    if (outcome == FRAME_EXIT_REACHED)
        return false;
    if (outcome == FRAME_CHEAT_END) {
        waitForRelease(DIK_END);
        return false;
    }
    timing.ring[timing.slot] = platTicks() - timing.frameStart;
    flip();
    soundPoll();
    return !shellWindowClosed();
}

// Plays one attempt; 255 escaped, 0 life lost, 1 completed.
int playLevel(const uint8_t *block, int32_t length)
{
    beginStage(block, length);
    timing = FrameTiming{};
    renderLevelCaptions();
    openDemoFile();
    while (runLevelFrame()) {
    }
    closeDemoFile();
    if (keyDown(DIK_ESCAPE)) {
        waitForRelease(DIK_ESCAPE);
        return LEVEL_ESCAPED;
    }
    if (ticks.dying) {
        if (game.lives == 1)
            runGameOver();
        return LEVEL_LIFE_LOST;
    }
    return runTally();
}
