// A fresh headless machine for each shell test, run from a game folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include "display/display.h"
#include "platform/headless.h"
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "shell/messages.h"
#include "sound/sound_log.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headlessReset();
        shell = Shell{};
        markWindowClosed(false);
        display.displayObject = false;
        display.primary = false;
        soundLogClear(true);
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    }
};
