// The practice screen's question after a stage: the key still held from the
// stage's end chooses nothing; pressed anew, Space plays again and Escape
// goes to the title, each once it has come up.
#include <gtest/gtest.h>
#include <cstring>
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/preferences.h"
#include "display/display.h"
#include "frontend/practice_screen.h"
#include "gameplay/input.h"
#include "platform/headless.h"

static int chosenKey;

TEST(Practice, AKeyHeldFromTheStagesEndChoosesOnlyWhenPressedAgain)
{
    headlessReset();
    ASSERT_TRUE(setupDisplay(false));
    initInput();
    markWindowClosed(false);
    preferences = defaultPreferences();
    struct Case { int key; bool again; };
    for (Case c : {Case{DIK_SPACE, true}, Case{DIK_ESCAPE, false}}) {
        chosenKey = c.key;
        headless.keyboardReads = 0;
        // Held over reads 1 to 10, pressed again at read 20.
        headless.keyHook = [](uint8_t k[256], void *) {
            memset(k, 0, 256);
            if (headless.keyboardReads <= 10 || headless.keyboardReads == 20)
                k[chosenKey] = 0x80;
        };
        EXPECT_EQ(askPracticeAgain(LevelResult::Completed, 3), c.again) << c.key;
        EXPECT_EQ(headless.keyboardReads, 21) << c.key;
    }
    headless.keyHook = nullptr;
}
