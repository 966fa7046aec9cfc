// The title screen between games: the title map scrolls back and forth under
// the credits line, the highscore page comes and goes, and the keys choose.
#include "frontend/title_screen.h"
#include <cstdio>
#include <cstring>
#include "display/blit.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/scene.h"
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "frontend/demo.h"
#include "frontend/highscores.h"
#include "frontend/level_loop.h"
#include "display/notice.h"
#include "frontend/samples.h"
#include "frontend/version_label.h"
#include "gameplay/input.h"
#include "gameplay/objects.h"
#include "sound/sound.h"

TitleScreenState titleScreen;

// 46 spaces, the title, four credit sections, the end marker 167, 37 spaces.
const char creditsLine[] = "                                              "
                           "THE GREAT KARVO WORLDS VERSION 0.81 BETA PREVIEW EDITION"
                           "  -  MUSIC BY THE TRACKER DEN, THE BASS CELLAR, THE DRUM ROOM AND THE CHIP CORNER"
                           "  -  LEVELDESIGN BY THE MAP MAKERS"
                           "  -  CODE BY THE ENGINE ROOM AND THE TOOLSMITHS"
                           "  -  GRAPHIC BY THE PIXEL FORGE, THE PALETTE SHOP AND THE SPRITE STUDIO"
                           "  - "
                           "\xA7"
                           "                                     ";

enum { CREDITS_END_MARKER = 167, NOTICE_FRAMES = 255 };

// The hidden chord: three letters held together.
static const int chordKeys[3] = {DIK_K, DIK_V, DIK_W};


// The title map into the level buffer and its objects cut out
static void enterTitleScreen(Level &level, const uint8_t *map, int32_t length)
{
    if (length > LEVEL_BUFFER_SIZE)
        length = LEVEL_BUFFER_SIZE;
    if (length > 0)
        memcpy(level.levelBuffer, map, length);
    level.numEnemies = 0;
    level.numGems = level.numBonusBlocks = level.numBricks = level.numLedges = 0;
    level.numBonusRuns = 0;
    scanPattern(level, SCAN_GEMS);
    scanPattern(level, SCAN_BONUS_BLOCKS);
    scanPattern(level, SCAN_BRICKS);
    scanPattern(level, SCAN_LEDGES);
    clearFlyingGems(level);
    renderVersionLabel();
    titleScreen = TitleScreenState{0, 1, 0, 0, 0, 0, {false, false}, false, 0, false};
}

// The table over the half-blended hall-of-fame picture
void drawHighscorePage()
{
    blendField(hallOfFamePicture, 320);
    for (int k = 0; k < 15; k++) {
        char row[64];
        formatHighscoreRow(highscoreTable[k], row);
        drawText(row, (40 - (int)strlen(row)) * 4, 60 + 9 * k, textColour);
    }
}

// Version label, prompt, credits line and the recording note
static void drawTitleTexts(const Game &game)
{
    drawVersionLabel();
    drawText("PRESS 1 OR 2 FOR ONE-PLAYER GAME", 20, 12, textColour);
    drawText(creditsLine + titleScreen.scrollerPosition, -(int)titleScreen.scrollerOffset, 30, textColour);
    if (game.demoMode == 1) {
        char line[300];
        drawText("RECORDING ACTIVE", 20, 210, textColour);
        snprintf(line, sizeof line, "FILE: %s", game.demoPath);
        drawText(line, 20, 219, textColour);
    }
    if (titleScreen.noticeFrames > 0 && titleScreen.noticeDamaged) {
        drawText("DEMO-FILE RECORD.DMO IS DAMAGED -", -255, 180, textColour);
        drawText("PLEASE RECORD A DEMO AGAIN!", -255, 189, textColour);
    } else if (titleScreen.noticeFrames > 0) {
        drawText("DEMO-FILE RECORD.DMO NOT FOUND -", -255, 180, textColour);
        drawText("PLEASE RECORD A DEMO FIRST!", -255, 189, textColour);
    }
}

// The scroller and the camera's turn at the map's ends
static void advanceCreditsAndCamera(const Level &level)
{
    TitleScreenState &t = titleScreen;
    t.scrollerOffset += 0.5;
    if (t.scrollerOffset >= 8) {
        t.scrollerOffset -= 8;
        t.scrollerPosition += 1;
        if ((uint8_t)creditsLine[t.scrollerPosition] == CREDITS_END_MARKER) {
            t.scrollerPosition = 0;
            t.scrollerOffset = 0;
        }
    }
    int column = (int)t.scrollX / 8 + 40;
    if (tileAt(level, column, 0) == END_MARKER_TILE)
        t.cameraSpeed = -t.cameraSpeed;
    if (t.scrollX < 0) {
        t.cameraSpeed = 1;
        t.scrollX = 0;
    }
    t.scrollX += t.cameraSpeed;
}

// One frame after another until a key or the idle timer decides
TitleChoice runTitleScreen(Game &game, const uint8_t *map, int32_t length)
{
    StageState &s = stageState;
    enterTitleScreen(s.level, map, length);
    TitleScreenState &t = titleScreen;
    // Nothing held on the last screen chooses here: the U that started a demo,
    // still in the key array when the demo ends, would start it again for ever.
    clearKeys();
    for (;;) {
        if (windowClosed())
            return TitleChoice::Quit;
        if (t.endFlags[0] && t.endFlags[1])
            return keyDown(DIK_ESCAPE) ? TitleChoice::Quit : TitleChoice::StartGame;
        if (keyDown(DIK_ESCAPE) || keyDown(DIK_1) || keyDown(DIK_2))
            t.endFlags[0] = t.endFlags[1] = true;

        t.pageShown = false;
        if (t.pageCounter > 2000 || keyDown(DIK_S)) {
            drawHighscorePage();
            t.pageShown = true;
        }
        // After the page: its half blend would dim the prompt and the credits
        // below what a player can read.
        drawTitleTexts(game);
        t.pageCounter += 1;
        if (t.pageShown && t.pageCounter == 3000)
            t.pageCounter = 0;
        if (keyDown(DIK_R)) {
            game.demoMode = 1;
            snprintf(game.demoPath, sizeof game.demoPath, "RECORD.DMO");
        }
        if (keyDown(DIK_D))
            return TitleChoice::AttractDemo;
        // Without a playable recording the title stays and says so for three seconds.
        if (keyDown(DIK_U)) {
            DemoRead read = checkDemoFile(RECORDED_DEMO_NAME);
            if (read == DemoRead::Ok)
                return TitleChoice::RecordedDemo;
            t.noticeFrames = NOTICE_FRAMES;
            t.noticeDamaged = read == DemoRead::Damaged;
        }
        if (t.frameCounter == 11000)
            return TitleChoice::AttractDemo;

        copyFieldToBackBuffer();
        readInput();
        if (keyDown(DIK_MULTIPLY) && !saveScreenshot())
            showNotice(SCREENSHOT_NOT_SAVED);
        if (keyDown(chordKeys[0]) && keyDown(chordKeys[1]) && keyDown(chordKeys[2])) {
            game.cheatMode = true;
            soundPlaySample(sampleUpgrade, 28, 255, 8000, 64, 0);
            soundPlaySample(sampleUpgrade, 30, 255, 8000, 64, 0);
        }
        advanceCreditsAndCamera(s.level);
        s.camera.scrollX = t.scrollX;
        drawTitleScene(s, t.scrollX);
        s.camera.backgroundScroll += t.cameraSpeed * 0.2;
        // As in the stages: the window stays inside the 960-wide picture (a
        // stage may hand over any offset, and the camera's trip adds 337).
        if (s.camera.backgroundScroll < 0)
            s.camera.backgroundScroll = 0;
        if (s.camera.backgroundScroll > BACKGROUND_SCROLL_MAX)
            s.camera.backgroundScroll = BACKGROUND_SCROLL_MAX;

        s.ticks.frameTick = t.frameCounter;
        animateObjects(s.level, s.camera, s.ticks.frameTick);
        moveFlyingGems(s.level);
        t.frameCounter += 1;
        if (t.noticeFrames > 0)
            t.noticeFrames -= 1;
        s.camera.cloudScroll[0] += 0.5;
        s.camera.cloudScroll[1] += 0.25;
        flip();
        soundPoll();
    }
}
