/*
 * Redraws the last stage frame darkened, with the result and the two choices over it, until a key
 * decides. Each round draws first, then reads the input and tests both key groups. A choice takes
 * three steps: all these keys up, one down, all up again.
 */
#include "frontend/practice_screen.h"
#include <string>
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/preferences.h"
#include "display/display.h"
#include "frontend/comfort_texts.h"
#include "display/font.h"
#include "gameplay/input.h"
#include "platform/platform.h"
#include "sound/sound.h"

static bool againDown()
{
    return keyDown(DIK_SPACE) || keyDown(DIK_1);
}

static bool titleDown()
{
    return keyDown(DIK_ESCAPE) || padButtonDown(PAD_B);
}

bool askPracticeAgain(LevelResult result, int stage)
{
    std::string heading = "PRACTICE - STAGE " + std::to_string(stage);
    const char *outcome = result == LevelResult::Completed ? "STAGE CLEARED" : "LIFE LOST";
    // Keys held from the stage's end count only once they have come up.
    bool released = false;
    for (;;) {
        // Closing the window gives the same false as choosing the title.
        if (windowClosed())
            return false;
        drawLevelFrame(stageState);
        lockFrameBuffer();
        darkenPlayField();
        drawText(heading.c_str(), -255, 80, textColour);
        drawText(outcome, -255, 96, textColour);
        drawText((controlNames(ACTION_CONTINUE) + ": AGAIN").substr(0, 40).c_str(), -255, 120, textColour);
        drawText((controlNames(ACTION_LEAVE) + " OR PAD B: TITLE").substr(0, 40).c_str(), -255, 132, textColour);
        unlockFrameBuffer();
        copyFieldToBackBuffer();
        flip();
        soundPoll();
        readInput();
        bool again = againDown(), title = titleDown();
        if (!again && !title) {
            released = true;
            continue;
        }
        if (!released)
            continue;
        // The key that chose goes up before the next screen reads the keys.
        while ((againDown() || titleDown()) && !windowClosed()) {
            // The picture stands still during this wait; without readInput the keys would go on
            // looking held.
            platPaceFrame();
            readInput();
        }
        // If keys of both groups are down in the same frame, the title wins.
        return again && !title;
    }
}
