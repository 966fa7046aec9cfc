// Start-up order, the main loop's hand-over to the game, and the fatal path.
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include "core/exit_paths.h"
#include <vector>
#include "display/world.h"
#include "shell/game_flow.h"
#include <filesystem>
#include "frontend/samples.h"
#include "shell_fixture.h"
#include "shell/shutdown_hooks.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "sound/sound.h"

static int flowRuns;
static void countingFlow() { flowRuns++; }

TEST_F(ShellTest, StartsUpInOrderAndEndsOnF12)
{
    headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);   // F12 before the game was ever active
    EXPECT_EQ(gameMain(), 0);

    EXPECT_EQ(headless.windowsOpened, 1);
    EXPECT_EQ(headless.windowsClosed, 1);
    EXPECT_EQ(shell.destroyCount, 1);

    // The kit's start-up calls, then the six effects with (name, 1, 0), in order.
    struct Expected { int kind; long a0, a1; const char *path; };
    const Expected expected[] = {
        {SOUND_CALL_STARTUP, 0, 0, ""},
        {SOUND_CALL_SET_OPTION, SOUND_OPTION_WINDOW, 0, ""},
        {SOUND_CALL_SET_OPTION, SOUND_OPTION_MIXINGMODE, 0, ""},
        {SOUND_CALL_SET_OPTION, SOUND_OPTION_OUTPUTMODE, 10, ""},
        {SOUND_CALL_SET_OPTION, SOUND_OPTION_BUFFERLEN, 200, ""},
        {SOUND_CALL_SET_OPTION, SOUND_OPTION_MIXRATE, 44100, ""},
        {SOUND_CALL_INIT, 0, 0, ""},
        {SOUND_CALL_OPEN_CHANNELS, 32, 0, ""},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\star.raw"},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\Jump.raw"},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\Smash.raw"},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\Cry.raw"},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\Upgrade.raw"},
        {SOUND_CALL_LOAD_RAW_SAMPLE, 1, 0, "Data\\crumble.raw"},
    };
    ASSERT_GE(soundCallLog.count, (int)(sizeof expected / sizeof expected[0]));
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++) {
        const SoundCall &c = soundCallLog.calls[i];
        EXPECT_EQ(c.kind, expected[i].kind) << "call " << i;
        EXPECT_EQ(c.args[0], expected[i].a0) << "call " << i;
        if (c.kind != SOUND_CALL_INIT) {
            EXPECT_EQ(c.args[1], expected[i].a1) << "call " << i;
        }
        EXPECT_STREQ(c.path, expected[i].path) << "call " << i;
    }
    for (SoundSample s : {sampleStar, sampleJump, sampleSmash, sampleCry, sampleUpgrade, sampleCrumble})
        EXPECT_NE(s, 0);
}

TEST_F(ShellTest, GameFlowRunsOnceWhenActiveThenTheProgramEnds)
{
    flowRuns = 0;
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    shell.gameFlow = countingFlow;
    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(flowRuns, 1);
    EXPECT_EQ(shell.destroyCount, 1);          // exactly one window destruction
    EXPECT_EQ(headless.windowsClosed, 1);      // the display went once though shutdown ran twice
    EXPECT_GE(shell.shutdownCount, 2);
}

// Presents of the loading texts, per load the flow asks for.
static std::vector<int> loadingPresents;

static void flowThatChangesWorlds()
{
    for (int theme : {3, 0, 3}) {
        int before = headless.framesPresented;
        flowHooks.loadWorld(theme);
        loadingPresents.push_back(headless.framesPresented - before);
    }
}

TEST_F(ShellTest, TheTitlesWorldIsLoadedOnceAtStartUpThenOnEveryReturn)
{
    loadingPresents.clear();
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    shell.gameFlow = flowThatChangesWorlds;
    EXPECT_EQ(gameMain(), 0);
    // One present for the loading text: the dots of a load this quick are not shown.
    EXPECT_EQ(loadingPresents, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(loadedWorldTheme, 3);
}

// F12 taken between attempts destroys the window while the flow still runs;
// when the flow then ends, so does the program, whatever the window system
// still has queued (a queue that never empties kept it alive, windowless).
TEST_F(ShellTest, TheProgramEndsWithTheFlowWhateverIsStillQueued)
{
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    shell.gameFlow = [] {
        headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);   // F12 during the stage
        EXPECT_FALSE(pumpMessages());
        for (int i = 0; i < 20; i++)
            headlessPushEvent(PLAT_EV_ACTIVATE, i % 2);
    };
    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(shell.destroyCount, 1);
    EXPECT_GT(headless.eventCount, 0) << "the main loop waited for the queue after the flow";
}

TEST_F(ShellTest, InactiveGameRunsNoFlow)
{
    flowRuns = 0;
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    headlessPushEvent(PLAT_EV_ACTIVATE, 0);
    headlessPushEvent(PLAT_EV_CLOSE, 0);
    shell.gameFlow = countingFlow;
    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(flowRuns, 0);
    EXPECT_EQ(shell.appActive, 0);
}

TEST_F(ShellTest, FailedWindowEndsQuietly)
{
    headless.openResult = PLAT_OPEN_NO_WINDOW;
    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(headless.boxCount, 0);
    EXPECT_EQ(soundCallLog.count, 0);          // nothing after the display was started
}

TEST_F(ShellTest, NoVideoModeIsFatal)
{
    headless.openResult = PLAT_OPEN_NO_MODE;
    EXPECT_EXIT(gameMain(), ::testing::ExitedWithCode(1), "Fatal error:\nNo compatible graphics-mode found!");
}

TEST_F(ShellTest, OnlyADriverThatShowsNothingEndsWithTheNoDisplayMessage)
{
    headless.openResult = PLAT_OPEN_NO_DISPLAY;
    EXPECT_EXIT(gameMain(), ::testing::ExitedWithCode(1), "no display to show the game on");
}

TEST_F(ShellTest, FatalErrorShowsBoxReleasesDisplayAndDestroysWindow)
{
    static int sidStops;
    sidStops = 0;
    shutdownHooks.stopSidPlayer = [] { sidStops++; };
    ASSERT_TRUE(setupDisplay(false));
    shell.windowExists = true;
    fatalErrorReport("Fatal error:\r\nUnable to open Data\\Pexel1.tga!");
    shutdownHooks.stopSidPlayer = nullptr;

    ASSERT_EQ(headless.boxCount, 1);
    EXPECT_STREQ(headless.boxes[0].caption, "Karvo DirectX Beta");
    EXPECT_STREQ(headless.boxes[0].text, "Fatal error:\nUnable to open Data\\Pexel1.tga!");   // SDL's box shows CR as a box
    EXPECT_EQ(headless.windowsClosed, 1);
    EXPECT_EQ(shell.destroyCount, 1);
    EXPECT_EQ(sidStops, 2);                    // by the fatal path and by the destruction
}

// A fault found before the window opens (a manipulated table) still reaches
// the player in a box, and the terminal gets the text with its breaks as new lines.
TEST_F(ShellTest, FatalErrorBeforeTheWindowShowsTheBoxAndPlainLines)
{
    testing::internal::CaptureStderr();
    fatalErrorReport("Error: Highscore seems to be manipulated!\r\rPlease delete \"KarvoWorlds.hi\"");
    std::string said = testing::internal::GetCapturedStderr();
    signal(SIGTERM, SIG_DFL);   // the fatal path's own; this test goes on
    signal(SIGINT, SIG_DFL);
    ASSERT_EQ(headless.boxCount, 1);
    EXPECT_STREQ(headless.boxes[0].text, "Error: Highscore seems to be manipulated!\n\nPlease delete \"KarvoWorlds.hi\"");
    EXPECT_EQ(said, "Error: Highscore seems to be manipulated!\n\nPlease delete \"KarvoWorlds.hi\"\n");
    EXPECT_EQ(terminalText("Fatal error:\r\nUnable to open Data\\Pexel1.tga!"),
              "Fatal error:\nUnable to open Data\\Pexel1.tga!\n");
}

// Once the fatal path has begun, SIGTERM or Ctrl+C end the program at once with
// the fatal status, also while the box waits for its OK.
TEST_F(ShellTest, SignalsDuringTheFatalBoxEndWithTheFatalStatus)
{
    for (int sig : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                fatalErrorReport("Fatal error:\r\nsomething");
                raise(sig);
                for (;;)
                    pause();
            },
            ::testing::ExitedWithCode(1), "something")
            << sig;
    }
}

TEST_F(ShellTest, MissingEffectEndsWithItsTextAndStatusOne)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("karvo-fatal-" + std::to_string(getpid()));
    fs::create_directories(dir / "Data");
    for (const fs::directory_entry &e : fs::directory_iterator(KARVO_DATA_DIR))
        if (e.path().filename() != "Cry.raw")
            fs::create_symlink(e.path(), dir / "Data" / e.path().filename());
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EXIT(gameMain(), ::testing::ExitedWithCode(1), "Fatal error:\nUnable to load Title-Music Data\\\\Cry\\.RAW");
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    fs::remove_all(dir);
}
