// The title screen, the hall of fame and the demo starter, run headless with
// scripted keys on the real graphics.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "frontend/demo.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "core/exit_paths.h"
#include "core/key_codes.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "frontend/title_screen.h"
#include "gameplay/input.h"
#include "frontend/level_loop.h"
#include "display/notice.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "core/game_state.h"
#include "shell/messages.h"
#include "frontend/music.h"
#include "frontend/pause_screen.h"
#include "frontend/practice_screen.h"
#include "frontend/samples.h"
#include "shell/startup.h"
#include "sound/sound_log.h"
#include "tests/frontend/headless_game.h"

namespace fs = std::filesystem;

// Keys by frame: the hook is asked before every keyboard read.
static std::function<void(int read, uint8_t keys[256])> keyScript;
// Every read starts from an all-released keyboard, so a script only sets the keys that are down in
// that read; a key it leaves alone counts as let go. With no script nothing is pressed at all.
static void scriptedKeys(uint8_t keys[256], void *)
{
    memset(keys, 0, 256);
    if (keyScript)
        keyScript(headless.keyboardReads, keys);
}

// One entry for each presented frame, so the index is the frame number, provided the list is
// cleared and the hook set before the screen starts.
static std::vector<bool> pageByFrame;
static void notePage(const uint16_t *, int, void *)
{
    pageByFrame.push_back(titleScreen.pageShown);
}

class ScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(startHeadlessGame());
    }
    fs::path dir;
    void SetUp() override
    {
        keyScript = nullptr;
        markWindowClosed(false);
        initInput();
        headless.keyHook = scriptedKeys;
        headless.keyboardReads = 0;
        headless.frameHook = nullptr;
        pageByFrame.clear();
        game.demoMode = 0;
        game.cheatMode = false;
        buildDefaultHighscores();
        soundLogClear(true);
        dir = fs::temp_directory_path() / ("karvo-screens-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(KARVO_DATA_DIR), dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        headless.keyHook = nullptr;
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
        fs::remove_all(dir);
    }
    static int title()
    {
        memset(keyState, 0, sizeof keyState);   // nothing held from the previous screen
        return (int)runTitleScreen(game, titleMap, titleMapLength);
    }
};

// With no key ever pressed the page shows in frames 2001 to 2999, 5001 to 5999 and 8001 to 8999.
// The run ends at frame 11000, where 11000 % 3000 is 2000, one short of a fourth showing. The
// result is the same 2 that the D key gives.
TEST_F(ScreensTest, IdleTitleShowsThePageOnItsCycleAndStartsTheAttractDemo)
{
    headless.frameHook = notePage;
    EXPECT_EQ(title(), 2);
    ASSERT_EQ(pageByFrame.size(), 11000u);      // the 11001st frame returns before it is shown
    for (size_t f = 0; f < pageByFrame.size(); f++)
        ASSERT_EQ(pageByFrame[f], f % 3000 >= 2001) << "frame " << f;
}

TEST_F(ScreensTest, TitleKeys)
{
    struct Case { uint8_t key; int result; int framesShown; };
    const Case cases[] = {
        {0x01, 255, 2},   // Escape: seen after the first frame, leaves after the next
        {0x02, 0, 2},     // 1
        {0x03, 0, 2},     // 2 starts the same game
        {0x20, 2, 1},     // D at once
        {0x16, 3, 1},     // U at once, with a recording to play
    };
    std::ofstream("record.dmo", std::ios::binary) << std::string("\x00\x01\x00\x80\x00\x00", 6);
    for (const Case &c : cases) {
        static uint8_t key;
        key = c.key;
        keyScript = [](int, uint8_t keys[256]) { keys[key] = 0x80; };
        int before = headless.framesPresented;
        EXPECT_EQ(title(), c.result) << (int)c.key;
        EXPECT_EQ(headless.framesPresented - before, c.framesShown) << (int)c.key;
    }
    keyScript = [](int, uint8_t keys[256]) { keys[0x20] = keys[0x16] = 0x80; };
    EXPECT_EQ(title(), 2);                      // D and U together: D
}

// The page follows the key with no latch: S is down in reads 1 to 10 and the page is gone again in
// frame 11. R is down for a single read, and the recording it arms is still armed after Escape has
// left the title.
TEST_F(ScreensTest, SShowsThePageWhileHeldAndRArmsRecording)
{
    headless.frameHook = notePage;
    keyScript = [](int read, uint8_t keys[256]) {
        if (read >= 1 && read <= 10)
            keys[0x1F] = 0x80;                  // S
        if (read == 20)
            keys[0x13] = 0x80;                  // R
        if (read >= 40)
            keys[0x01] = 0x80;
    };
    EXPECT_EQ(title(), 255);
    for (size_t f = 0; f < pageByFrame.size(); f++)
        EXPECT_EQ(pageByFrame[f], f >= 1 && f <= 10) << f;
    EXPECT_EQ(game.demoMode, 1);
    EXPECT_STREQ(game.demoPath, "RECORD.DMO");
}

TEST_F(ScreensTest, CreditsAndCamera)
{
    // The credits start over at the marker character, so its index in the line sets the expected
    // restart frame. A marker at index 100, for instance, would give frame 16 * 100 - 1 = 1599.
    int markerAt = (int)(strchr(creditsLine, '\xA7') - creditsLine);
    int restartFrame = -1;
    double highest = 0;
    int turnFrame = -1;
    // The hook's lambda captures nothing, so what it fills is static. Statics outlive the test,
    // hence the clearing before use when tests are repeated in one process.
    static std::vector<double> scroll;
    static std::vector<int> position;
    scroll.clear();
    position.clear();
    headless.frameHook = [](const uint16_t *, int, void *) {
        scroll.push_back(titleScreen.scrollX);
        position.push_back(titleScreen.scrollerPosition);
    };
    EXPECT_EQ(title(), 2);
    // The position is also 0 in the opening frames, so a restart is a 0 that follows something
    // else, and only the first one counts.
    for (size_t f = 1; f < position.size(); f++)
        if (position[f] == 0 && position[f - 1] != 0 && restartFrame < 0)
            restartFrame = (int)f;
    // Finds the furthest scroll and the first frame in which the camera moves back. The idle run
    // of 11000 frames is long enough to hold both.
    for (size_t f = 1; f < scroll.size(); f++) {
        if (scroll[f] > highest)
            highest = scroll[f];
        if (scroll[f] < scroll[f - 1] && turnFrame < 0)
            turnFrame = (int)f;
    }
    EXPECT_EQ(restartFrame, 16 * markerAt - 1);   // one character every 16 frames
    EXPECT_EQ(position[0], 0);
    // The title map's end marker sits in column 250: the camera turns at 8 * (250 - 40).
    EXPECT_NEAR(highest, 1681, 1);
    EXPECT_GT(turnFrame, 1600);
}

// What the last screen left in the key array chooses nothing here: the 1 that
// started the game just over would start the next at once.
TEST_F(ScreensTest, KeysLeftFromTheLastScreenChooseNothing)
{
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == 30)
            keys[0x20] = 0x80;   // D
    };
    memset(keyState, 0, sizeof keyState);
    keyState[0x02] = 0x80;   // 1
    EXPECT_EQ((int)runTitleScreen(game, titleMap, titleMapLength), 2);
}

// A stage may hand the title any background offset: the camera's trip keeps
// the window inside the background picture all the same.
TEST_F(ScreensTest, TheBackgroundWindowStaysInsideItsPicture)
{
    static double widest;
    widest = 0;
    stageState.camera.backgroundScroll = BACKGROUND_SCROLL_MAX;
    headless.frameHook = [](const uint16_t *, int, void *) {
        if (stageState.camera.backgroundScroll > widest)
            widest = stageState.camera.backgroundScroll;
    };
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == 300)
            keys[0x20] = 0x80;   // D
    };
    EXPECT_EQ(title(), 2);
    EXPECT_EQ(widest, BACKGROUND_SCROLL_MAX);
}

// The chord is down for reads 3, 4 and 5, and two plays in each make the 6 expected at the end. If
// the chord acted only once per press, the count would be 2.
TEST_F(ScreensTest, HiddenChordPlaysTwoUpgradesEveryFrame)
{
    keyScript = [](int read, uint8_t keys[256]) {
        if (read >= 3 && read <= 5)
            keys[0x25] = keys[0x2F] = keys[0x11] = 0x80;
        if (read >= 8)
            keys[0x01] = 0x80;
    };
    EXPECT_EQ(title(), 255);
    EXPECT_TRUE(game.cheatMode);
    int upgrades = 0;
    // The log was emptied in SetUp, but other sounds may be in it as well, so the calls are picked
    // by kind and sample.
    for (int i = 0; i < soundCallLog.count; i++) {
        const SoundCall &c = soundCallLog.calls[i];
        if (c.kind == SOUND_CALL_PLAY_SAMPLE && c.args[0] == sampleUpgrade) {
            upgrades++;
            EXPECT_TRUE(c.args[1] == 28 || c.args[1] == 30);
            EXPECT_EQ(c.args[3], 8000);
        }
    }
    EXPECT_EQ(upgrades, 6);
}

// --- hall of fame ---------------------------------------------------------------

static void typeKeys(std::vector<std::vector<uint8_t>> presses)
{
    // Each press is held for two reads, then released for two.
    static std::vector<std::vector<uint8_t>> queue;
    // Static like the queue, because the script goes on running after typeKeys has returned. Each
    // call overwrites both, which starts the new list at the next read.
    static int firstRead;
    queue = presses;
    firstRead = headless.keyboardReads + 1;
    keyScript = [](int read, uint8_t keys[256]) {
        // Four reads belong to each press. With firstRead 1, press 0 is down in reads 1 and 2 and
        // up in 3 and 4, and press 1 starts at read 5. An empty press is a pause of four reads. A
        // read before firstRead would become a huge index and press nothing.
        size_t press = (size_t)(read - firstRead) / 4;
        if (press < queue.size() && (read - firstRead) % 4 < 2)
            for (uint8_t k : queue[press])
                keys[k] = 0x80;
    };
}

TEST_F(ScreensTest, HallOfFameTypesAndSaves)
{
    game.score = 1750;                          // between 1800 and 1700
    game.stage = 7;
    typeKeys({{0x1E}, {0x1E, 0x30}, {0x0E}, {0x39}, {0x02}, {0x1C}});   // A, A+B, Backspace, space, 1, Return
    runHallOfFame(game);
    EXPECT_EQ(hallOfFame.place, 3);
    EXPECT_STREQ(highscoreTable[3].name, "A 1");
    EXPECT_EQ(highscoreTable[3].score, 1750);
    EXPECT_EQ(highscoreTable[3].level, 7);
    EXPECT_EQ(highscoreTable[4].score, 1700);
    EXPECT_EQ(highscoreTable[14].score, 700);   // the old fifteenth is gone
    HighscoreEntry saved[HIGHSCORE_ENTRIES];
    memcpy(saved, highscoreTable, sizeof saved);
    readHighscores("KarvoWorlds.hi");
    EXPECT_EQ(memcmp(saved, highscoreTable, sizeof saved), 0);
}

TEST_F(ScreensTest, HallOfFameNameLimitsAndEmptyName)
{
    game.score = 5000;
    std::vector<std::vector<uint8_t>> presses = {{0x0E}};   // Backspace on nothing
    for (int i = 0; i < 18; i++)
        presses.push_back({0x2C});               // Z eighteen times
    presses.push_back({0x1C});
    typeKeys(presses);
    runHallOfFame(game);
    EXPECT_EQ(hallOfFame.place, 0);
    EXPECT_STREQ(highscoreTable[0].name, "ZZZZZZZZZZZZZZZZZ");

    game.score = 5000;                          // equal: ranks below
    typeKeys({{0x1C}});
    runHallOfFame(game);
    EXPECT_EQ(hallOfFame.place, 1);
    EXPECT_STREQ(highscoreTable[1].name, "");
    std::ifstream f("KarvoWorlds.hi", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\r\n\r\n5000\r\n"), std::string::npos) << "an empty name line for entry 1";
}

// A table that cannot be written is not lost in silence: the player sees it on
// the hall of fame, stderr says why, and the old file stays as it was.
TEST_F(ScreensTest, HallOfFameTellsWhenTheTableCannotBeSaved)
{
    buildDefaultHighscores();
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    std::ifstream before("KarvoWorlds.hi", std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    safeWriteHook = [](SafeWriteStep step) { return step == SafeWriteStep::CreateTemporary ? EROFS : 0; };

    game.score = 1750;
    typeKeys({{0x1E}, {0x1C}, {}, {0x1C}});   // A, Return; Return again ends the notice
    static int framesAfterReturn;
    framesAfterReturn = 0;
    headless.frameHook = [](const uint16_t *, int, void *) {
        if (keyDown(DIK_RETURN) || framesAfterReturn > 0)
            framesAfterReturn++;
    };
    testing::internal::CaptureStderr();
    runHallOfFame(game);
    std::string said = testing::internal::GetCapturedStderr();
    headless.frameHook = nullptr;
    safeWriteHook = nullptr;

    EXPECT_NE(said.find("Highscore not saved: cannot create a temporary file beside KarvoWorlds.hi: Read-only"),
              std::string::npos) << said;
    EXPECT_GE(framesAfterReturn, 4);                  // the notice stood until the second Return
    EXPECT_LT(framesAfterReturn, 5 * 85);
    std::ifstream after("KarvoWorlds.hi", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
}

TEST_F(ScreensTest, NoPlaceReturnsRightAfterTheEndMusicStarts)
{
    game.score = 600;                           // not above the fifteenth
    keyScript = [](int, uint8_t[256]) { FAIL() << "no keys are read without a place"; };
    runHallOfFame(game);
    EXPECT_EQ(hallOfFame.place, -1);
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi"));
    ASSERT_GE(soundCallLog.count, 1);
    const SoundCall &last = soundCallLog.calls[soundCallLog.count - 1];
    EXPECT_EQ(last.kind, SOUND_CALL_PLAY_MODULE);
    stopAndFreeMusic();
}

TEST_F(ScreensTest, CursorBlinksOffFiftyOneOnFifty)
{
    game.score = 5000;
    static std::vector<int> counters;
    counters.clear();
    headless.frameHook = [](const uint16_t *, int, void *) { counters.push_back(hallOfFame.cursorCounter); };
    keyScript = [](int read, uint8_t keys[256]) {
        if (read > 250)
            keys[0x1C] = 0x80;
    };
    runHallOfFame(game);
    // The counter after each frame: 1..100, then 0 again.
    ASSERT_GE(counters.size(), 102u);
    EXPECT_EQ(counters[0], 1);
    EXPECT_EQ(counters[99], 100);
    EXPECT_EQ(counters[100], 0);
    EXPECT_EQ(counters[101], 1);
}

// --- the window gone ---------------------------------------------------------------

// The window goes while a screen runs (the shell closed it between two reads):
// every screen's frame loop ends at its next turn, the name entry also while a
// letter is still held. A loop that ran on would read the keys for ever.
TEST_F(ScreensTest, EveryScreenEndsOnceTheWindowIsGone)
{
    static bool letterHeld;
    keyScript = [](int read, uint8_t keys[256]) {
        if (letterHeld && read >= 2)
            keys[DIK_A] = 0x80;
        if (read == 5)
            markWindowClosed(true);
        if (read > 500) {
            fprintf(stderr, "a screen still reads the keys with the window gone\n");
            _exit(1);
        }
    };
    struct Case { const char *screen; bool letter; std::function<void()> run; };
    const Case cases[] = {
        {"title", false, [] { EXPECT_EQ(title(), (int)TitleChoice::Quit); }},
        {"name entry", false, [] { runHallOfFame(game); }},
        {"name entry, a letter held", true, [] { runHallOfFame(game); }},
        {"practice screen", false, [] { EXPECT_FALSE(askPracticeAgain(LevelResult::LifeLost, 1)); }},
        {"pause", false, [] { EXPECT_EQ(runPause(stageState), PauseEnd::WindowClosed); }},
        {"stage", false, [] { playLevel(game, stageTable[1].block, stageTable[1].length); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        markWindowClosed(false);
        headless.keyboardReads = 0;
        letterHeld = c.letter;
        game.score = 5000;   // a place in the table
        game.stage = 7;
        c.run();
        EXPECT_LE(headless.keyboardReads, 8);
    }
    markWindowClosed(false);
}

// --- demos -----------------------------------------------------------------------

// A player skips the attract demo with Escape: the demo's keys stand in the
// stage's key array in place of the player's, but the player's Escape must
// still come up before the title reads it, or the title takes it for the quit.
TEST_F(ScreensTest, EscapeThatEndsAnAttractDemoIsNotTheTitlesQuit)
{
    attractDemoCounter = 0;
    keyScript = [](int read, uint8_t keys[256]) {
        if (read >= 100 && read < 110)
            keys[DIK_ESCAPE] = 0x80;   // a hand's press: held for a few frames
        if (read >= 200)
            keys[DIK_1] = 0x80;
    };
    playDemo(game, "");
    EXPECT_GE(headless.keyboardReads, 110);   // the end of the demo waited for Escape to come up
    EXPECT_EQ(title(), (int)TitleChoice::StartGame);
}

TEST_F(ScreensTest, AttractDemosCycleInOrder)
{
    fs::remove(dir / "Data");
    fs::create_directories(dir / "Data");
    for (const fs::directory_entry &e : fs::directory_iterator(KARVO_DATA_DIR))
        fs::create_symlink(e.path(), dir / "Data" / e.path().filename());
    for (const char *name : {"level15.dmo", "dj.dmo", "level7.dmo"}) {
        fs::remove(dir / "Data" / name);
        // stage 1, one frame with Escape held: over at once
        std::ofstream(dir / "Data" / name, std::ios::binary) << std::string("\x00\x01\x00\x00\x00\x80", 6);
    }
    attractDemoCounter = 0;
    std::vector<std::string> played;
    for (int i = 0; i < 4; i++) {
        playDemo(game, "");
        played.push_back(game.demoPath);
        EXPECT_EQ(game.stage, 1);
        EXPECT_EQ(game.demoMode, 0);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"data\\level15.dmo", "data\\dj.dmo", "data\\level7.dmo",
                                                "data\\level15.dmo"}));
}

// U without a usable recording: the title stays, says so for three seconds,
// and the program goes on; a missing attract demo is still a broken game folder.
TEST_F(ScreensTest, UWithoutARecordingStaysOnTheTitleWithTheMessage)
{
    static std::vector<bool> noticeByFrame;
    noticeByFrame.clear();
    headless.frameHook = [](const uint16_t *, int, void *) { noticeByFrame.push_back(titleScreen.noticeFrames > 0); };
    for (std::string content : {std::string(), std::string("\x00", 1), std::string("\x09\x01", 2)}) {
        SCOPED_TRACE(content.size());
        fs::remove("record.dmo");
        if (!content.empty())
            std::ofstream("record.dmo", std::ios::binary) << content;
        noticeByFrame.clear();
        headless.keyboardReads = 0;
        keyScript = [](int read, uint8_t keys[256]) {
            if (read == 5)
                keys[0x16] = 0x80;              // U
            if (read >= 400)
                keys[0x01] = 0x80;
        };
        EXPECT_EQ(title(), 255);
        ASSERT_GE(noticeByFrame.size(), 400u);
        EXPECT_FALSE(noticeByFrame[3]);
        EXPECT_TRUE(noticeByFrame[10]);
        EXPECT_TRUE(noticeByFrame[200]);
        EXPECT_FALSE(noticeByFrame[300]);       // gone after three seconds
    }
    playDemo(game, "record.dmo");                     // asked for anyway: nothing played, no end
    EXPECT_EQ(game.demoMode, 0);
    fs::remove(dir / "Data");
    fs::create_directories(dir / "Data");
    EXPECT_EXIT(playDemo(game, ""), ::testing::ExitedWithCode(1), "Demo-File data.*dmo not found");
}

// A recording that cannot be played is refused as a missing one is, with its own
// words; U held on does not start it again and again (the title once froze so).
TEST_F(ScreensTest, DamagedRecordingStaysOnTheTitleWithTheMessage)
{
    static std::vector<bool> damagedByFrame;
    headless.frameHook = [](const uint16_t *, int, void *) {
        damagedByFrame.push_back(titleScreen.noticeFrames > 0 && titleScreen.noticeDamaged);
    };
    const std::string damaged[] = {
        std::string("\x00\x00", 2) + std::string(8, '\0'),         // stage 0
        std::string("\x00\x14", 2) + std::string(8, '\0'),         // stage 20
        std::string("\x00\xFF", 2),                                 // stage 255
        std::string("\x08\x01", 2),                                 // world 8
        std::string("\x00\x01\x00\x42\x00\x00", 6),             // a key byte neither up nor down
    };
    for (const std::string &content : damaged) {
        SCOPED_TRACE(testing::PrintToString(content));
        std::ofstream("record.dmo", std::ios::binary | std::ios::trunc) << content;
        damagedByFrame.clear();
        headless.keyboardReads = 0;
        keyScript = [](int read, uint8_t keys[256]) {
            if (read >= 5 && read < 100)
                keys[0x16] = 0x80;              // U, held
            if (read >= 120)
                keys[0x01] = 0x80;
        };
        EXPECT_EQ(title(), 255);
        ASSERT_GE(damagedByFrame.size(), 120u);
        EXPECT_TRUE(damagedByFrame[10]);
        EXPECT_TRUE(damagedByFrame[110]);
    }
    fs::remove(dir / "Data");
    fs::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "level15.dmo", std::ios::binary) << std::string("\x02", 1);
    attractDemoCounter = 0;
    EXPECT_EXIT(playDemo(game, ""), ::testing::ExitedWithCode(1), "Demo-File data.level15.dmo is damaged");
}

// Works on the reader alone, without the fixture. A file is two header bytes and then four key
// bytes a frame, each 0 or 0x80. World 7 with stage 19 is still accepted, even with no frames.
// Eight bytes are a header, one frame and two bytes over, and those two are dropped.
TEST(DemoFile, ChecksTheHeaderAndTheKeysAndCutsAPartialFrame)
{
    fs::path file = fs::temp_directory_path() / ("karvo-demo-" + std::to_string(getpid()) + ".dmo");
    struct Case { std::string bytes; DemoRead read; size_t frames; };
    const Case cases[] = {
        {std::string("\x00\x01\x80\x00\x00\x00\x00\x80\x00\x80", 10), DemoRead::Ok, 2},
        {std::string("\x07\x13", 2), DemoRead::Ok, 0},
        {std::string("\x00\x01\x80\x00\x00\x00\x80\x80", 8), DemoRead::Ok, 1},   // a partial last frame
        {std::string("\x00", 1), DemoRead::Damaged, 0},
        {std::string(), DemoRead::Damaged, 0},
        {std::string("\x00\x01\x80\x00\x00\x01", 6), DemoRead::Damaged, 0},
    };
    for (const Case &c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        DemoFile demo;
        std::string why;
        EXPECT_EQ(readDemoFile(file.string(), demo, &why), c.read) << testing::PrintToString(c.bytes) << why;
        if (c.read == DemoRead::Ok) {
            // The keys lie in one flat list, so two frames give 8 entries.
            EXPECT_EQ(demo.keys.size(), 4 * c.frames);
        }
    }
    fs::remove(file);
    DemoFile demo;
    EXPECT_EQ(readDemoFile(file.string(), demo), DemoRead::Missing);
    // A folder under the file's name exists but cannot be read as a demo, which counts as damaged
    // and not as missing.
    fs::create_directories(file);
    EXPECT_EQ(readDemoFile(file.string(), demo), DemoRead::Damaged);
    fs::remove(file);
}

// A screenshot or a recording that cannot be written is told on screen for
// three seconds, not on standard error alone.
TEST_F(ScreensTest, AFailedScreenshotOrRecordingIsToldOnScreen)
{
    fs::remove("DUMP.TGA");
    fs::create_directory("DUMP.TGA");   // nothing can be renamed over a folder
    notice = Notice{};
    static std::vector<bool> noticeByFrame;
    noticeByFrame.clear();
    headless.frameHook = [](const uint16_t *, int, void *) { noticeByFrame.push_back(notice.framesLeft > 0); };
    headless.keyboardReads = 0;
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == 5)
            keys[DIK_MULTIPLY] = 0x80;
        if (read >= 400)
            keys[DIK_ESCAPE] = 0x80;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(title(), 255);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The screenshot could not be saved"), std::string::npos) << said;
    ASSERT_GE(noticeByFrame.size(), 400u);
    EXPECT_FALSE(noticeByFrame[3]);
    EXPECT_TRUE(noticeByFrame[10]);
    EXPECT_FALSE(noticeByFrame[300]);   // gone after three seconds
    EXPECT_STREQ(notice.line, SCREENSHOT_NOT_SAVED);
    headless.frameHook = nullptr;
    fs::remove("DUMP.TGA");

    notice = Notice{};
    fs::remove("RECORD.DMO");
    fs::create_directory("RECORD.DMO");
    game.demoMode = 1;
    snprintf(game.demoPath, sizeof game.demoPath, "RECORD.DMO");
    game.worldTheme = 0;
    loadWorldGraphics(game.worldTheme);
    static int escapeAt;
    escapeAt = headless.keyboardReads + 10;
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == escapeAt)
            keys[DIK_ESCAPE] = 0x80;
    };
    game.stage = 1;
    game.timeLeft = STAGE_TIME;
    testing::internal::CaptureStderr();
    EXPECT_EQ(playLevel(game, stageTable[1].block, stageTable[1].length), LevelResult::Escaped);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The demo could not be saved"), std::string::npos) << said;
    EXPECT_STREQ(notice.line, "THE DEMO COULD NOT BE SAVED");
    EXPECT_EQ(notice.framesLeft, NOTICE_SHOWN_FRAMES);   // for the screen after the attempt
    fs::remove("RECORD.DMO");
}

// --- recording and playing back a stage attempt ---------------------------------

static long fileSize(const char *name)
{
    // The overload with an error code gives -1 for a file that cannot be measured instead of
    // throwing.
    std::error_code e;
    auto n = fs::file_size(name, e);
    return e ? -1 : (long)n;
}

TEST_F(ScreensTest, EachAttemptOverwritesTheRecording)
{
    game.demoMode = 1;
    snprintf(game.demoPath, sizeof game.demoPath, "RECORD.DMO");
    game.worldTheme = 0;
    loadWorldGraphics(game.worldTheme);
    for (int frames : {40, 12}) {
        static int escapeAt;
        escapeAt = headless.keyboardReads + frames;
        keyScript = [](int read, uint8_t keys[256]) {
            keys[DIK_RIGHT] = 0x80;
            if (read == escapeAt)
                keys[DIK_ESCAPE] = 0x80;
        };
        game.stage = 1;
        game.timeLeft = STAGE_TIME;
        int shown = headless.framesPresented;
        EXPECT_EQ(playLevel(game, stageTable[1].block, stageTable[1].length), LevelResult::Escaped);
        int attemptFrames = headless.framesPresented - shown;
        std::ifstream f("RECORD.DMO", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(bytes[0], 0);                 // theme
        EXPECT_EQ(bytes[1], 1);                 // stage
        EXPECT_EQ((long)bytes.size(), 2 + 4L * attemptFrames);
        EXPECT_EQ((uint8_t)bytes[3], 0x80);     // Right held in the first frame
        EXPECT_EQ((uint8_t)bytes[bytes.size() - 1], 0x80);   // the Escape that ended it
    }
    EXPECT_LT(fileSize("RECORD.DMO"), 2 + 4 * 40);
}

TEST_F(ScreensTest, PlaybackEndsAsEscapeAtTheEndOfItsFileAndDisarmsRecording)
{
    game.demoMode = 1;                          // armed on the title screen earlier
    std::string demo("\x00\x01", 2);
    for (int i = 0; i < 30; i++)
        demo += std::string("\x00\x80\x00\x00", 4);   // walk right for 30 frames
    std::ofstream("record.dmo", std::ios::binary) << demo;
    int shown = headless.framesPresented;
    playDemo(game, "RECORD.DMO");
    EXPECT_GE(headless.framesPresented - shown, 31);
    EXPECT_LT(headless.framesPresented - shown, 200);   // no live keys: the file's end stopped it
    EXPECT_EQ(game.demoMode, 0);
    EXPECT_EQ(game.stage, 1);
}
