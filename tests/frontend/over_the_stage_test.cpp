// The screens over a stopped stage. The pause lasts half a second at least
// however soon the pause key is pressed again, a press after that goes on at
// once, and meanwhile the music and the C64 tune sound at a third of their
// volume and the effects not at all. After a practice stage the key still
// held from its end chooses nothing: pressed anew, Space plays again and
// Escape goes to the title, each once it has come up.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/preferences.h"
#include "display/display.h"
#include "frontend/level_loop.h"
#include "frontend/pause_screen.h"
#include "frontend/practice_screen.h"
#include "frontend/sound_volumes.h"
#include "gameplay/input.h"
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"

class OverTheStage : public ::testing::Test {
protected:
    static inline int pressedKey, pressAgainAt;   // the key, and the read that presses it anew
    void SetUp() override
    {
        headlessReset();
        ASSERT_TRUE(setupDisplay(false));
        initInput();
        markWindowClosed(false);
        preferences = defaultPreferences();
    }
    void TearDown() override { headless.keyHook = nullptr; }
    // The key held over the first `heldFor` reads, and down again at pressAgainAt.
    template <int heldFor> static void keyAgain(uint8_t k[256], void *)
    {
        memset(k, 0, 256);
        if (headless.keyboardReads <= heldFor || headless.keyboardReads == pressAgainAt)
            k[pressedKey] = 0x80;
    }
};

TEST_F(OverTheStage, APauseLastsHalfASecondHoweverSoonThePauseKeyIsPressedAgain)
{
    struct Case { int pressAgainAt, endsAtRead; };
    for (Case c : {Case{3, 44}, Case{60, 60}}) {
        pressedKey = DIK_P;
        pressAgainAt = c.pressAgainAt;
        headless.keyboardReads = 0;
        headless.keyHook = keyAgain<1>;   // the press that paused
        resetPauseKey();
        EXPECT_EQ(runPause(stageState), PauseEnd::Resume);
        EXPECT_EQ(headless.keyboardReads, c.endsAtRead) << "pressed again at read " << c.pressAgainAt;
    }
}

TEST_F(OverTheStage, APracticeChoiceWaitsForTheKeyHeldFromTheStagesEnd)
{
    struct Case { int key; bool again; };
    for (Case c : {Case{DIK_SPACE, true}, Case{DIK_ESCAPE, false}}) {
        pressedKey = c.key;
        pressAgainAt = 20;
        headless.keyboardReads = 0;
        headless.keyHook = keyAgain<10>;
        EXPECT_EQ(askPracticeAgain(LevelResult::Completed, 3), c.again) << c.key;
        EXPECT_EQ(headless.keyboardReads, 21) << c.key;
    }
}

TEST(PausedSound, MusicAndTheC64TuneSinkToAThirdAndTheEffectsFallSilent)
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
