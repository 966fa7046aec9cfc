// The gamepad merged into the key array.
#include <gtest/gtest.h>
#include <cstring>
#include "gameplay/input.h"
#include "platform/headless.h"
#include "core/game_state.h"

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
    EXPECT_FALSE(game.gamepadPresent);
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
        EXPECT_TRUE(game.gamepadPresent);
        EXPECT_EQ(keyState[DIK_LEFT], c.left) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_RIGHT], c.right) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_UP], c.up) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_SPACE], c.space) << c.lX << "," << c.lY;
        EXPECT_EQ(keyState[DIK_1], c.one) << c.lX << "," << c.lY;
    }
}

TEST_F(InputTest, PadNeverClearsAHeldKey)
{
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
    EXPECT_EXIT(readInput(), ::testing::ExitedWithCode(0), "");
    headless.closeRequested = false;
}

// A tap between two reads, as the headless back end's scripts make one: the
// screens' keys show down for one read, the stage's steering keys never.
TEST_F(InputTest, TapsOfScreenKeysShowForOneRead)
{
    for (int key : {DIK_ESCAPE, DIK_F12, DIK_SPACE, DIK_RETURN, DIK_A})
        headlessTapKey(key);
    for (int key : {DIK_LEFT, DIK_RIGHT, DIK_UP})
        headlessTapKey(key);
    readInput();
    for (int key : {DIK_ESCAPE, DIK_F12, DIK_SPACE, DIK_RETURN, DIK_A})
        EXPECT_TRUE(keyDown(key)) << key;
    for (int key : {DIK_LEFT, DIK_RIGHT, DIK_UP})
        EXPECT_FALSE(keyDown(key)) << key;
    readInput();
    for (int key : {DIK_ESCAPE, DIK_F12, DIK_SPACE, DIK_RETURN, DIK_A})
        EXPECT_FALSE(keyDown(key)) << key;
}
