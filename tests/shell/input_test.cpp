// The gamepad merged into the key array.
#include <gtest/gtest.h>
#include <cstring>
#include "gameplay/input.h"
#include "platform/headless.h"
#include "core/game_state.h"
#include "core/key_names.h"
#include "core/preferences.h"

// Checks that readInput merges the keyboard, the gamepad and the player's bindings into keyState.
// The tests set the headless back end's keys and pad, call readInput and look at the resulting
// places. InputTest resets the back end and the input before each test; BoundInputTest also
// restores the global preferences afterwards.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headlessReset();
        initInput();
    }
    void readWithPad(int lX, int lY, bool button)
    {
        headless.pad.connected = true;
        headless.pad.lX = lX;
        headless.pad.lY = lY;
        headless.pad.buttons[2] = button ? 0x80 : 0;
        readInput();
    }
};

TEST_F(InputTest, NoPadLeavesTheKeysAsTheKeyboardHasThem)
{
    headless.keys[DIK_RIGHT] = 0x80;
    readInput();
    EXPECT_FALSE(joyState.connected);
    EXPECT_EQ(keyState[DIK_RIGHT], 0x80);
    EXPECT_EQ(keyState[DIK_LEFT], 0);
}

TEST_F(InputTest, StickThresholdsAndTheButton)
{
    struct Case { int lX, lY; bool button; uint8_t left, right, up, space, one; };
    const Case cases[] = {
        {-500, 0, false, 0, 0, 0, 0, 0},
        {-501, 0, false, 0x80, 0, 0, 0, 0},
        {500, 0, false, 0, 0, 0, 0, 0},
        {501, 0, false, 0, 0x80, 0, 0, 0},
        {0, -501, false, 0, 0, 0x80, 0, 0},
        {0, 1000, false, 0, 0, 0, 0, 0},          // pushing down does nothing
        {0, 0, true, 0, 0, 0x80, 0x80, 0x80},
    };
    for (const Case &c : cases) {
        readWithPad(c.lX, c.lY, c.button);
        EXPECT_TRUE(joyState.connected);
        EXPECT_EQ(keyState[DIK_LEFT], c.left) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_RIGHT], c.right) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_UP], c.up) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_SPACE], c.space) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_1], c.one) << c.lX << "," << c.lY;
    }
}

TEST_F(InputTest, PadNeverClearsAHeldKey)
{
    // The stick is pushed against the held key, so both directions must show: the pad adds to the
    // keyboard and takes nothing away.
    headless.keys[DIK_LEFT] = 0x80;
    readWithPad(1000, 0, false);
    EXPECT_EQ(keyState[DIK_LEFT], 0x80);
    EXPECT_EQ(keyState[DIK_RIGHT], 0x80);
}

TEST(InputClose, CloseButtonEndsTheGameAtOnceWithStatusZero)
{
    headlessReset();
    initInput();
    headless.closeRequested = true;
    // EXPECT_EXIT runs readInput in a child process, so closeRequested is still set in this one
    // and has to be cleared below, or a later read could end the test program.
    EXPECT_EXIT(readInput(), ::testing::ExitedWithCode(0), "");
    headless.closeRequested = false;
}

// The quit key ends the game from whatever screen reads the keys, held or
// tapped, or the pad's quit button; while a name is typed, a quit key that is
// a letter of it types the letter.
TEST(InputClose, TheQuitKeyEndsTheGameAtOnceWithStatusZero)
{
    struct Case { const char *prefs; int key; int padButton; bool tapped, typing, ends; };
    const Case cases[] = {
        {"", DIK_F12, PAD_NONE, false, false, true},
        {"", DIK_F12, PAD_NONE, true, false, true},
        {"", DIK_F12, PAD_NONE, false, true, true},   // F12 types nothing
        {"quit = Q\n", DIK_Q, PAD_NONE, false, false, true},
        {"quit = Q\n", DIK_Q, PAD_NONE, false, true, false},
        {"quit = Q\n", DIK_F12, PAD_NONE, false, false, false},
        {"pad.quit = Back\npad.leave = none\n", 0, PAD_BACK, false, false, true},
        {"", DIK_ESCAPE, PAD_NONE, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefs) + " key " + std::to_string(c.key) + (c.typing ? " typing" : ""));
        headlessReset();
        initInput();
        preferences = parsePreferences(c.prefs, nullptr);
        if (c.typing)
            setTypingName([](int dik) { return dik == DIK_Q; });
        if (c.tapped)
            headlessTapKey(c.key);
        else if (c.key)
            headless.keys[c.key] = 0x80;
        if (c.padButton != PAD_NONE) {
            headless.pad.connected = true;
            headless.pad.held = 1u << c.padButton;
        }
        if (c.ends) {
            EXPECT_EXIT(readInput(), ::testing::ExitedWithCode(0), "");
        } else {
            readInput();
            SUCCEED();
        }
        setTypingName(nullptr);
        preferences = defaultPreferences();
    }
}

// The player's own keys: each action shows at its default key's place, and a
// key given to an action means only that action (the name entry still sees it).
class BoundInputTest : public InputTest {
protected:
    // preferences is global; without this a rebinding would reach the tests that run later and
    // expect the default keys.
    void TearDown() override { preferences = defaultPreferences(); }
};

TEST_F(BoundInputTest, DefaultsGiveTodaysKeyArray)
{
    preferences = defaultPreferences();
    const int keys[] = {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_SPACE, DIK_ESCAPE, DIK_F1, DIK_MULTIPLY,
                        DIK_U, DIK_K, DIK_RETURN, DIK_1, DIK_END};
    for (int dik : keys) {
        memset(headless.keys, 0, sizeof headless.keys);
        headless.keys[dik] = 0x80;
        readInput();
        for (int k = 0; k < 256; k++)
            EXPECT_EQ(keyState[k], k == dik ? 0x80 : 0) << dik << " " << k;
    }
    // Right Ctrl continues after the tally as Space does.
    memset(headless.keys, 0, sizeof headless.keys);
    headless.keys[DIK_RCONTROL] = 0x80;
    readInput();
    EXPECT_EQ(keyState[DIK_SPACE], 0x80);
}

TEST_F(BoundInputTest, AReboundJumpKeyJumpsAndTheOldOneDoesNot)
{
    // A line replaces both of an action's keys: jump loses Up and left loses the Left key, which
    // the cases with place 0 check.
    preferences = parsePreferences("jump = Z, Space\nleft = A\n", nullptr);
    struct Case { int held; int place; };
    const Case cases[] = {
        {DIK_Z, DIK_UP}, {DIK_SPACE, DIK_UP}, {DIK_UP, 0}, {DIK_A, DIK_LEFT}, {DIK_LEFT, 0},
    };
    for (const Case &c : cases) {
        memset(headless.keys, 0, sizeof headless.keys);
        headless.keys[c.held] = 0x80;
        readInput();
        // Starts at 1 because place 0 in the table means that nothing shows; from 0 on, the loop
        // would expect key 0 down for Up and Left.
        for (int k = 1; k < 256; k++) {
            // Space still continues after the tally: continue shares it.
            bool expected = k == c.place || (c.held == DIK_SPACE && k == DIK_SPACE);
            EXPECT_EQ(keyDown(k), expected) << c.held << " " << k;
        }
        // typedKeys has the key as it was pressed, so even Up, which now acts nowhere, is marked
        // here.
        EXPECT_EQ(typedKeys[c.held], 0x80);
    }
}

TEST_F(BoundInputTest, PadButtonsActAsTheirActions)
{
    preferences = parsePreferences("pad.jump = B\n", nullptr);
    headless.pad.connected = true;
    struct Case { int button; int place; };
    const Case cases[] = {{PAD_B, DIK_UP}, {PAD_START, DIK_P}, {PAD_BACK, DIK_ESCAPE}};
    for (const Case &c : cases) {
        // held is a bit mask indexed by button number; assigning it whole also releases the button
        // of the previous round.
        headless.pad.held = 1u << c.button;
        readInput();
        EXPECT_TRUE(keyDown(c.place)) << c.button;
        EXPECT_TRUE(padButtonDown(c.button));
    }
    // Start also starts a game on the title.
    headless.pad.held = 1u << PAD_START;
    readInput();
    EXPECT_TRUE(keyDown(DIK_1));
}

// A tap between two reads, as the headless back end's scripts make one: the
// screens' keys show down for one read, the stage's steering keys never.
TEST_F(InputTest, TapsOfScreenKeysShowForOneRead)
{
    for (int key : {DIK_ESCAPE, DIK_P, DIK_SPACE, DIK_RETURN, DIK_A})
        headlessTapKey(key);
    for (int key : {DIK_LEFT, DIK_RIGHT, DIK_UP})
        headlessTapKey(key);
    readInput();
    for (int key : {DIK_ESCAPE, DIK_P, DIK_SPACE, DIK_RETURN, DIK_A})
        EXPECT_TRUE(keyDown(key)) << key;
    for (int key : {DIK_LEFT, DIK_RIGHT, DIK_UP})
        EXPECT_FALSE(keyDown(key)) << key;
    readInput();
    for (int key : {DIK_ESCAPE, DIK_P, DIK_SPACE, DIK_RETURN, DIK_A})
        EXPECT_FALSE(keyDown(key)) << key;
}
