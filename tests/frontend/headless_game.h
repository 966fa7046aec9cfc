// The game brought up headless in its game folder, as start-up does, for the screen tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include "core/game_state.h"
#include "core/settings.h"
#include "display/display.h"
#include "display/startup_graphics.h"
#include "frontend/samples.h"
#include "platform/headless.h"
#include "shell/game_flow.h"
#include "shell/startup.h"

inline void startHeadlessGame()
{
    headlessReset();
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    game = gameAtStart();
    connectScreens();
    settings = Settings{44100, false, false, ""};
    ASSERT_TRUE(setupDisplay(false));
    loadStartupGraphics();
    startSoundKit();
    loadSoundEffects();
}
