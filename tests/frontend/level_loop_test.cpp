// The level loop on the headless display with scripted keys: the tally,
// Escape, death, the game-over display, demos and the statistics toggle.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include "core/game_state.h"
#include "display/display.h"
#include "frontend/level_loop.h"
#include "gameplay/input.h"
#include "platform/headless.h"
#include "tests/gameplay/test_block.h"

// playLevel on the headless display; keys come from a function of the frame.
class PlayLevel : public ::testing::Test {
protected:
    Game &game = ::game;
    const StageTicks &ticks = stageState.ticks;

    static inline std::function<void(uint8_t *)> keys;
    static inline int gameOvers;

    void SetUp() override
    {
        game = Game{};
        game.nextLifeAt = 100;
        game.lives = 4;
        game.stage = 1;
        game.timeLeft = STAGE_TIME;
        headlessReset();
        setupDisplay(false);
        initInput();
        keys = [](uint8_t *) {};
        headless.keyHook = [](uint8_t k[256], void *) {
            memset(k, 0, 256);
            keys(k);
        };
        gameOvers = 0;
        afterGameOver = [] { gameOvers++; };
    }
    void TearDown() override
    {
        headless.keyHook = nullptr;
        afterGameOver = nullptr;
    }
    // The stage ended at the exit and the tally is running.
    static bool inTally() { return stageState.player.aboveClass == TileClass::Exit; }
    // A floor with an exit at column 12: a few dozen frames of walking.
    static TestBlock shortStage()
    {
        TestBlock b(60);
        b.row(20, 0, 59, 7);
        for (int r = 17; r < 20; r++)
            b.tile(12, r, 255);
        return b;
    }
    static void hold(std::initializer_list<int> held)
    {
        memset(keyState, 0, sizeof keyState);
        for (int k : held)
            keyState[k] = 0x80;
    }
    static LevelResult play(TestBlock &b) { return playLevel(b.bytes.data(), (int32_t)b.bytes.size()); }
};

TEST_F(PlayLevel, SpaceDuringTheCountWaitsAndEndsTheTallyOnceCounted)
{
    TestBlock b = shortStage();
    keys = [](uint8_t *k) {
        k[DIK_RIGHT] = 0x80;
        k[DIK_SPACE] = 0x80;
    };
    int before = headless.framesPresented;
    EXPECT_EQ(play(b), LevelResult::Completed);
    int stageFrames = ticks.frameTick + 1;
    EXPECT_EQ(game.timeLeft, 0);
    int units = game.score / 40;
    EXPECT_EQ(game.score, 40 * units);
    EXPECT_EQ(units, STAGE_TIME - 1 - (ticks.frameTick - 1) / 85);
    // the stage's frames, then 4 per unit and 4 more for the first idle step
    EXPECT_EQ(headless.framesPresented - before, stageFrames - 1 + 4 * units + 4);
}

TEST_F(PlayLevel, EscapeInTheTallyPaysFiftyPerUnitLeft)
{
    TestBlock b = shortStage();
    game.timeLeft = 11;   // 10 once the first frame has counted
    keys = [](uint8_t *k) {
        if (inTally())
            k[DIK_ESCAPE] = headless.keyboardReads % 2 ? 0x80 : 0;   // pressed, then let go
        else
            k[DIK_RIGHT] = 0x80;
    };
    EXPECT_EQ(play(b), LevelResult::Completed);
    EXPECT_EQ(game.score, 500);
}

TEST_F(PlayLevel, EscapeEndsTheStageOnceReleased)
{
    TestBlock b(60);
    b.row(20, 0, 59, 7);
    keys = [](uint8_t *k) {
        if (headless.keyboardReads > 10 && headless.keyboardReads < 20)
            k[DIK_ESCAPE] = 0x80;
    };
    EXPECT_EQ(play(b), LevelResult::Escaped);
    EXPECT_GE(headless.keyboardReads, 20);
    EXPECT_EQ(game.lives, 4);
}

TEST_F(PlayLevel, LastLifeShowsGameOverFor425FramesThenTheHallOfFame)
{
    for (int lives : {2, 1}) {
        TestBlock b(60);   // no floor: the player falls out
        game.lives = lives;
        gameOvers = 0;
        int before = headless.framesPresented;
        EXPECT_EQ(play(b), LevelResult::LifeLost);
        int after = headless.framesPresented - before;
        int stageFrames = ticks.frameTick;
        EXPECT_EQ(after - stageFrames, lives == 1 ? 425 : 0) << "lives " << lives;
        EXPECT_EQ(gameOvers, lives == 1 ? 1 : 0);
        EXPECT_EQ(game.lives, lives);   // the caller takes the life
    }
}

TEST_F(PlayLevel, RecordingWritesTheHeaderAndFourBytesPerFrame)
{
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("karvo-record-" + std::to_string(getpid()) + ".dmo");
    TestBlock b = shortStage();
    game.demoMode = 1;
    game.worldTheme = 0;
    game.stage = 1;
    snprintf(game.demoPath, sizeof game.demoPath, "%s", file.c_str());
    keys = [](uint8_t *k) {
        k[DIK_RIGHT] = 0x80;
        k[DIK_SPACE] = 0x80;
    };
    ASSERT_EQ(play(b), LevelResult::Completed);
    int frames = ticks.frameTick + 1;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ((int)fs::file_size(file), 2 + 4 * frames);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 0);      // Left
    EXPECT_EQ(bytes[3], 0x80);   // Right
    EXPECT_EQ(bytes[4], 0);      // Up
    EXPECT_EQ(bytes[5], 0);      // Escape

    // played back with no live keys, the same run reaches the exit again
    const int firstScore = game.score;
    game.demoMode = 2;
    game.timeLeft = STAGE_TIME;
    game.score = 0;
    keys = [](uint8_t *k) {
        if (inTally())
            k[DIK_SPACE] = 0x80;
    };
    EXPECT_EQ(play(b), LevelResult::Completed);
    EXPECT_EQ(game.score, firstScore);
    game.demoMode = 0;
    fs::remove(file);
}

TEST_F(PlayLevel, MissingDemoFilePlaysTheStageWithoutIt)
{
    TestBlock b = shortStage();
    game.demoMode = 2;
    snprintf(game.demoPath, sizeof game.demoPath, "/nonexistent/demo.dmo");
    keys = [](uint8_t *k) {
        k[DIK_RIGHT] = 0x80;
        k[DIK_SPACE] = 0x80;
    };
    EXPECT_EQ(play(b), LevelResult::Completed);
    game.demoMode = 0;
}

TEST_F(PlayLevel, StatisticsToggleOncePerPress)
{
    resetStatisticsToggle();
    game.statsVisible = false;
    hold({DIK_F1});
    for (int i = 0; i < 5; i++)
        toggleStatistics(game);
    EXPECT_FALSE(game.statsVisible);   // the latch starts clear: F1 must be let go first
    hold({});
    toggleStatistics(game);
    hold({DIK_F1});
    for (int i = 0; i < 5; i++)
        toggleStatistics(game);
    EXPECT_TRUE(game.statsVisible);
    hold({});
    toggleStatistics(game);
    hold({DIK_F1});
    toggleStatistics(game);
    EXPECT_FALSE(game.statsVisible);
}

