// A gamepad through the real SDL back end: SDL's virtual game controller is
// plugged in during a stage, walks and jumps the player, is pulled out and
// plugged in again, and its south button ends the time bonus tally. The game
// runs on SDL's offscreen video and dummy audio drivers, so no display is needed.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <vector>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "display/display.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "core/data_folder.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "frontend/level_loop.h"
#include "shell/game_flow.h"
#include "frontend/samples.h"
#include "gameplay/input.h"
#include "shell/startup.h"
#include "tests/gameplay/test_block.h"

using namespace std::chrono_literals;

namespace {

// Where the player is in the stage, not on the screen.
double worldX()
{
    return stageState.camera.scrollX + stageState.player.playerX;
}

// The pad as a player holds it: SDL's virtual controller, plugged and pulled at will.
struct VirtualPad {
    int deviceIndex = -1;
    SDL_Joystick *joystick = nullptr;

    bool plugIn()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Karvo test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (deviceIndex < 0)
            return false;
        joystick = SDL_JoystickOpen(deviceIndex);
        return joystick != nullptr;
    }
    void pullOut()
    {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(deviceIndex);
        deviceIndex = -1;
    }
    void stick(Sint16 x, Sint16 y)
    {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
    }
    void south(bool down) { button(SDL_CONTROLLER_BUTTON_A, down); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
};

// Polls the game (running on the test's main thread) until the condition
// holds; false after a generous limit. The game writes what is read here a
// frame at a time, and a torn read only delays the next poll.
bool waitUntil(const std::function<bool()> &condition, std::chrono::seconds limit = 30s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The button as the game read it at its last look.
bool padHeldByGame(SDL_GameControllerButton b)
{
    return (joyState.held >> b & 1u) != 0;
}

class VirtualPadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL drops pad input while windows exist and none has the focus, and an
        // offscreen window never gets it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
        game = gameAtStart();
        connectScreens();
        settings = Settings{44100, false, false, ""};
        ASSERT_TRUE(setupDisplay(true));
        loadStartupGraphics();
        startSoundKit();
        loadSoundEffects();
        // Made here on the game's thread, so the pad thread never starts the subsystem.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
};

TEST_F(VirtualPadTest, PluggedInDuringAStageWalksJumpsComesBackAndEndsTheTally)
{
    // Flat ground, and the exit as a wall of exit tiles to walk into.
    TestBlock block(60);
    block.row(20, 0, 59, 7);
    for (int row = 1; row < 20; row++)
        block.tile(40, row, END_MARKER_TILE);
    initInput();
    game.stage = 1;
    game.lives = 4;
    game.timeLeft = STAGE_TIME;
    game.nextLifeAt = 100;
    game.demoMode = 0;
    loadWorldGraphics(0);

    std::atomic<bool> driverDone{false}, levelOver{false};
    std::string failure;
    bool sawNoPad = false, walked = false, jumped = false, sawPulledOut = false, walkedAgain = false;
    std::thread driver([&] {
        VirtualPad pad;
        auto fail = [&](const std::string &why) {
            failure = why;
            markWindowClosed(true);   // ends the stage and the tally wherever they are
        };
        [&] {
            if (!waitUntil([] { return stageState.ticks.inputTick > 20; }))
                return fail("the stage never ran");
            sawNoPad = !joyState.connected;
            double start = worldX();
            if (!pad.plugIn())
                return fail(std::string("no virtual pad: ") + SDL_GetError());
            if (!waitUntil([] { return joyState.connected; }))
                return fail("the game never saw the pad plugged in");
            pad.stick(32767, 0);
            walked = waitUntil([&] { return worldX() > start + 48; });
            if (!walked)
                return fail("the stick did not walk the player");
            pad.stick(0, 0);
            double ground = stageState.player.playerY;
            pad.south(true);
            jumped = waitUntil([&] { return stageState.player.playerY < ground - 16; });
            pad.south(false);
            if (!jumped)
                return fail("the south button did not jump");
            waitUntil([&] { return stageState.player.playerY >= ground && stageState.player.playerDy == 0; });

            pad.pullOut();
            sawPulledOut = waitUntil([] { return !joyState.connected; });
            if (!sawPulledOut)
                return fail("the game never saw the pad pulled out");
            if (!pad.plugIn())
                return fail(std::string("no virtual pad again: ") + SDL_GetError());
            if (!waitUntil([] { return joyState.connected; }))
                return fail("the game never saw the pad plugged in again");
            double before = worldX();
            pad.stick(32767, 0);
            walkedAgain = waitUntil([&] { return worldX() > before + 48 || stageState.game.timeLeft == 0; });
            // On into the exit; the tally turns the time left into points.
            if (!waitUntil([] { return stageState.game.timeLeft == 0; }, 60s))
                return fail("the player never reached the exit's tally");
            pad.stick(0, 0);
            pad.south(true);   // Space on the tally
            if (!waitUntil([&] { return levelOver.load(); }))
                return fail("the south button did not end the tally");
        }();
        driverDone = true;
    });
    LevelResult result = playLevel(game, block.bytes.data(), (int32_t)block.bytes.size());
    levelOver = true;
    driver.join();
    markWindowClosed(false);

    EXPECT_EQ(failure, "");
    EXPECT_TRUE(sawNoPad) << "a pad was seen before one was plugged in";
    EXPECT_TRUE(walked);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(sawPulledOut);
    EXPECT_TRUE(walkedAgain);
    EXPECT_EQ(result, LevelResult::Completed);
    EXPECT_TRUE(driverDone);
}

// A whole game with nothing but the pad: Start on the title, a stage walked to
// its exit and the tally ended with A, lives lost down to the game over, a name
// spelt in the hall of fame with the D-pad, A, B and Start, and Back to quit on
// the title. The title, tally, game over and hall of fame are the real ones;
// the stages are short test stages, so the game is over in seconds.
TEST_F(VirtualPadTest, AWholeGameFromTheTitleToTheHallOfFameWithOnlyThePad)
{
    static TestBlock toTheExit(60), intoThePit(60);
    toTheExit.row(20, 0, 59, 7);
    for (int row = 1; row < 20; row++)
        toTheExit.tile(30, row, END_MARKER_TILE);
    // intoThePit has no floor at all: the player falls out at once.
    static std::atomic<int> stagesStarted;
    stagesStarted = 0;
    flowHooks.playStage = [](Game &game, int stage) {
        stagesStarted++;
        TestBlock &b = stage == 1 ? toTheExit : intoThePit;
        return playLevel(game, b.bytes.data(), (int32_t)b.bytes.size());
    };
    // Every table entry beats nothing but a finished stage's time bonus.
    std::string folder = testing::TempDir() + "karvo-pad-game-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    setDataFolder(std::string(KARVO_GAME_DIR) + "/Data");
    ASSERT_EQ(chdir(folder.c_str()), 0);
    buildDefaultHighscores();
    hallOfFame.place = -1;
    initInput();

    std::string failure;
    std::atomic<bool> flowDone{false};
    std::vector<std::string> seen;
    std::thread driver([&] {
        VirtualPad pad;
        auto fail = [&](const std::string &why) {
            failure = why;
            markWindowClosed(true);
        };
        auto press = [&](SDL_GameControllerButton b, const std::function<bool()> &until) {
            pad.button(b, true);
            bool ok = waitUntil(until);
            pad.button(b, false);
            waitUntil([&] { return !padHeldByGame(b); });
            return ok;
        };
        [&] {
            if (!pad.plugIn())
                return fail(std::string("no virtual pad: ") + SDL_GetError());
            if (!waitUntil([] { return joyState.connected; }))
                return fail("the title never saw the pad");
            if (!press(SDL_CONTROLLER_BUTTON_START, [] { return stagesStarted >= 1; }))
                return fail("Start did not begin a game");
            seen.push_back("stage");
            pad.stick(32767, 0);
            if (!waitUntil([] { return stageState.game.timeLeft == 0; }, 60s))
                return fail("the stick did not reach the exit's tally");
            pad.stick(0, 0);
            seen.push_back("tally");
            if (!press(SDL_CONTROLLER_BUTTON_A, [] { return stagesStarted >= 2; }))
                return fail("A did not end the tally");
            if (!waitUntil([] { return hallOfFame.place >= 0; }, 90s))
                return fail("no hall of fame after the last life");
            seen.push_back("hall of fame");
            auto nameIs = [](const char *name) { return [name] { return std::string(hallOfFame.name) == name; }; };
            if (!press(SDL_CONTROLLER_BUTTON_A, nameIs("A")))
                return fail("A did not add the letter");
            if (!press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, [] { return padSpellingLetter() == 'B'; }))
                return fail("down did not pick the next letter");
            if (!press(SDL_CONTROLLER_BUTTON_A, nameIs("AB")))
                return fail("A did not add B");
            if (!press(SDL_CONTROLLER_BUTTON_A, nameIs("ABB")))
                return fail("A did not add B again");
            if (!press(SDL_CONTROLLER_BUTTON_B, nameIs("AB")))
                return fail("B did not delete");
            if (!press(SDL_CONTROLLER_BUTTON_START, [] { return hallOfFame.named; }))
                return fail("Start did not end the name");
            if (!waitUntil([] { return game.lives == 0; }))
                return fail("the game did not end after the name");
            seen.push_back("named");
            pad.button(SDL_CONTROLLER_BUTTON_BACK, true);   // Escape on the title: the end
            if (!waitUntil([&] { return flowDone.load(); }))
                return fail("Back did not quit on the title");
            pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
        }();
    });
    runGameFlow();
    flowDone = true;
    driver.join();
    markWindowClosed(false);

    EXPECT_EQ(failure, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"stage", "tally", "hall of fame", "named"}));
    // The saved table has the pad's name with the game's score.
    readHighscores("KarvoWorlds.hi");
    bool found = false;
    for (const HighscoreEntry &e : highscoreTable)
        found |= std::string(e.name) == "AB" && e.score > 0;
    EXPECT_TRUE(found);
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    std::filesystem::remove_all(folder);
}

}   // namespace
