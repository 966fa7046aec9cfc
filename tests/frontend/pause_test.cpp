// The pause: it lasts half a second at least however fast the pause key is
// pressed again, a press after that goes on at once, and while it shows the
// music and the C64 tune sound at a third of their volume and the effects not at all.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/preferences.h"
#include "display/display.h"
#include "frontend/level_loop.h"
#include "frontend/pause_screen.h"
#include "frontend/sound_volumes.h"
#include "gameplay/input.h"
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"

static int pressAgainAt;   // the keyboard read that presses the pause key again

TEST(Pause, LastsHalfASecondHoweverSoonThePauseKeyIsPressedAgain)
{
    headlessReset();
    ASSERT_TRUE(setupDisplay(false));
    initInput();
    markWindowClosed(false);
    preferences = defaultPreferences();
    // The key that paused is still held at the first read.
    struct Case { int pressAgainAt, endsAtRead; };
    for (Case c : {Case{3, 44}, Case{60, 60}}) {
        pressAgainAt = c.pressAgainAt;
        headless.keyboardReads = 0;
        headless.keyHook = [](uint8_t k[256], void *) {
            memset(k, 0, 256);
            if (headless.keyboardReads == 1 || headless.keyboardReads == pressAgainAt)
                k[DIK_P] = 0x80;
        };
        resetPauseKey();
        EXPECT_EQ(runPause(stageState), PauseEnd::Resume);
        EXPECT_EQ(headless.keyboardReads, c.endsAtRead) << "pressed again at read " << c.pressAgainAt;
    }
    headless.keyHook = nullptr;
}

TEST(Pause, MusicAndTheC64TuneSinkToAThirdAndTheEffectsFallSilent)
{
    headlessReset();
    soundStartup();
    preferences = defaultPreferences();
    preferences.musicVolume = 90;
    preferences.effectsVolume = 80;
    preferences.c64Volume = 60;
    auto volumes = [] { return std::vector<int>(soundKit.volumes, soundKit.volumes + SOUND_GROUPS); };
    setPausedSound(true);
    EXPECT_EQ(volumes(), (std::vector<int>{30, 0, 20}));
    setPausedSound(false);
    EXPECT_EQ(volumes(), (std::vector<int>{90, 80, 60}));
    preferences = defaultPreferences();
    applySoundVolumes();
}
