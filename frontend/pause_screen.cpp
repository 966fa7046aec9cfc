// The paused stage. Nothing of the stage is stepped while it shows: the clock,
// the creatures, the generator, the tile phase and the demo file all wait, so
// a run with pauses in it is frame for frame the run without them.
#include "frontend/pause_screen.h"
#include <string>
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/preferences.h"
#include "display/display.h"
#include "display/font.h"
#include "display/notice.h"
#include "display/picture.h"
#include "frontend/comfort_texts.h"
#include "frontend/level_loop.h"
#include "frontend/sound_volumes.h"
#include "gameplay/input.h"
#include "platform/platform.h"
#include "sound/sound.h"

// Pausing and going on darken and light the whole field: half a second at
// least from one to the next, so a hammered pause key never makes it flash.
enum { PAUSE_SHORTEST_FRAMES = 43 };

// The pause key must be let go before it counts again.
static bool pauseKeyReleased;
// Steps since the stage last went on; a pause asked for sooner waits for its turn.
static int stepsSinceResume;
static bool pauseAsked;
// The window had the keyboard at the last look: losing it pauses, once.
static bool hadFocus;

void resetPauseKey()
{
    pauseKeyReleased = false;
    hadFocus = platWindowHasFocus();
    stepsSinceResume = PAUSE_SHORTEST_FRAMES;
    pauseAsked = false;
}

// The pause key's edge: true once per press.
static bool pausePressed()
{
    if (!keyDown(DIK_P)) {
        pauseKeyReleased = true;
        return false;
    }
    if (!pauseKeyReleased)
        return false;
    pauseKeyReleased = false;
    return true;
}

bool pauseWanted(const StageState &s)
{
    if (s.game.demoMode == 2)
        return false;
    pauseAsked |= pausePressed();
    bool focus = platWindowHasFocus();
    bool lost = hadFocus && !focus;
    hadFocus = focus;
    if (stepsSinceResume < PAUSE_SHORTEST_FRAMES)
        stepsSinceResume++;
    bool wanted = lost || (pauseAsked && stepsSinceResume >= PAUSE_SHORTEST_FRAMES);
    if (wanted)
        pauseAsked = false;
    return wanted;
}

static void drawControlLine(const char *what, int action, int y)
{
    std::string line = std::string(what) + " " + controlNames(action);
    if (line.size() > 38)
        line.resize(38);
    drawText(line.c_str(), 24, y, dimTextColour);
}

// A line of at most 40 characters, centred.
static void drawCentred(const std::string &text, int y, uint16_t colour)
{
    drawText(text.substr(0, 40).c_str(), -255, y, colour);
}

static void drawPauseTexts()
{
    drawCentred("PAUSED", 62, textColour);
    drawCentred(controlNames(ACTION_PAUSE) + " TO GO ON", 80, textColour);
    drawCentred(controlNames(ACTION_LEAVE) + " TO LEAVE THE STAGE", 90, textColour);
    drawControlLine("LEFT: ", ACTION_LEFT, 116);
    drawControlLine("RIGHT:", ACTION_RIGHT, 126);
    drawControlLine("JUMP: ", ACTION_JUMP, 136);
    drawControlLine("STATS:", ACTION_STATISTICS, 146);
    drawControlLine("MUTE: ", ACTION_MUTE, 156);
    drawControlLine("QUIT: ", ACTION_QUIT, 166);
}

PauseEnd runPause(const StageState &s)
{
    setPausedSound(true);
    PauseEnd end = PauseEnd::Resume;
    bool resumeAsked = false;
    for (int frame = 0;; frame++) {
        if (windowClosed()) {
            end = PauseEnd::WindowClosed;
            break;
        }
        drawLevelFrame(s);
        lockFrameBuffer();
        darkenPlayField();
        drawPauseTexts();
        unlockFrameBuffer();
        copyFieldToBackBuffer();
        flip();
        soundPoll();
        readInput();
        if (keyDown(DIK_MULTIPLY) && !saveScreenshot())
            showNotice(SCREENSHOT_NOT_SAVED);
        if (keyDown(DIK_ESCAPE)) {
            end = PauseEnd::Leave;
            break;
        }
        resumeAsked |= pausePressed();
        if (resumeAsked && frame >= PAUSE_SHORTEST_FRAMES)
            break;
    }
    setPausedSound(false);
    stepsSinceResume = 0;
    return end;
}
