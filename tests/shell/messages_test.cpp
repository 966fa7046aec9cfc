// The window's messages: the pump's limit, F12, close and focus.
#include "shell/shell.h"
#include "shell_fixture.h"

class MessagesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(setupDisplay(false));
        shell.windowExists = true;
    }
};

TEST_F(MessagesTest, PumpLooksAtMost255Times)
{
    for (int i = 0; i < 256; i++)
        headlessPushEvent(PLAT_EV_ACTIVATE, i & 1);
    EXPECT_TRUE(pumpMessages());
    EXPECT_EQ(headless.eventCount, 1);
    EXPECT_EQ(shell.appActive, 0);   // the 255th message (index 254) deactivated
}

TEST_F(MessagesTest, F12WaitsForThePumpThenClosesTheWindow)
{
    headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);
    EXPECT_EQ(shell.destroyCount, 0);          // nothing happens while no one reads the queue
    EXPECT_FALSE(pumpMessages());              // close, destroy, quit: all within one pump
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(shell.destroyCount, 1);
    EXPECT_EQ(headless.windowsClosed, 1);
    EXPECT_EQ(shell.postedCount, 0);           // the quit message was taken by the pump
}

TEST_F(MessagesTest, OtherKeysDoNothing)
{
    headlessPushEvent(PLAT_EV_KEYDOWN, 0x57);  // F11
    headlessPushEvent(PLAT_EV_KEYDOWN, 0x01);  // Escape
    EXPECT_TRUE(pumpMessages());
    EXPECT_EQ(shell.destroyCount, 0);
}

TEST_F(MessagesTest, CloseRequestDestroysTheWindowOnce)
{
    headlessPushEvent(PLAT_EV_CLOSE, 0);
    headlessPushEvent(PLAT_EV_CLOSE, 0);       // a second request finds no window
    EXPECT_FALSE(pumpMessages());
    EXPECT_EQ(shell.destroyCount, 1);
    EXPECT_EQ(headless.windowsClosed, 1);
}

TEST_F(MessagesTest, FocusSetsAndClearsAppActive)
{
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    pumpMessages();
    EXPECT_EQ(shell.appActive, 1);
    headlessPushEvent(PLAT_EV_ACTIVATE, 0);
    pumpMessages();
    EXPECT_EQ(shell.appActive, 0);
}

TEST_F(MessagesTest, WindowClosedDuringTheFlowEndsTheProgramCleanly)
{
    static bool flowSawClose;
    flowSawClose = false;
    shell.gameFlow = [] {
        headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);
        flowSawClose = !pumpMessages();         // between two stage attempts
    };
    shell.appActive = 1;
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_TRUE(flowSawClose);
    EXPECT_EQ(shell.destroyCount, 1);
    EXPECT_EQ(headless.windowsClosed, 1);
}

TEST_F(MessagesTest, ShutdownTwiceReleasesTheDisplayOnce)
{
    shutdown();
    shutdown();
    EXPECT_EQ(headless.windowsClosed, 1);
    EXPECT_FALSE(display.displayObject);
}
