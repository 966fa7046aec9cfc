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
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "tests/gameplay/test_block.h"

// The game's figures the attempts are played with.
static Game game;

// playLevel on the headless display; keys come from a function of the frame.
class PlayLevel : public ::testing::Test {
protected:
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
        afterGameOver = [](const Game &) { gameOvers++; };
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
    static LevelResult play(TestBlock &b) { return playLevel(game, b.bytes.data(), (int32_t)b.bytes.size()); }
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
        toggleStatistics(game, keyState);
    EXPECT_FALSE(game.statsVisible);   // the latch starts clear: F1 must be let go first
    hold({});
    toggleStatistics(game, keyState);
    hold({DIK_F1});
    for (int i = 0; i < 5; i++)
        toggleStatistics(game, keyState);
    EXPECT_TRUE(game.statsVisible);
    hold({});
    toggleStatistics(game, keyState);
    hold({DIK_F1});
    toggleStatistics(game, keyState);
    EXPECT_FALSE(game.statsVisible);
}


// What a step leaves behind: the player, the camera, the clock, the figures,
// the generator and every creature. Paused time must add nothing to it.
static std::string stepFingerprint(const StageState &s)
{
    std::string f = std::to_string(s.ticks.frameTick) + " " + std::to_string(s.player.playerX) + " " +
                    std::to_string(s.player.playerY) + " " + std::to_string(s.camera.scrollX) + " " +
                    std::to_string(s.camera.tilePhase) + " " + std::to_string(s.game.timeLeft) + " " +
                    std::to_string(s.game.score) + " " + std::to_string(s.random);
    // Appended piece by piece: GCC 12 at -O3 warns of a false overlap in " " + string.
    for (int i = 0; i < s.level.numEnemies; i++) {
        f += ' ';
        f += std::to_string(s.level.enemies[i].x);
        f += ',';
        f += std::to_string(s.level.enemies[i].y);
    }
    return f;
}

// Stage 1 played by a plan of the stage's own frames; `pauses` may press P or
// take the keyboard from the window at any read.
struct PausedRun {
    std::vector<std::string> steps;   // one fingerprint per step
    int timeLeft;
    LevelResult result;
    int presents;
};

static std::function<void(uint8_t *, int)> pauses;
static PausedRun *currentRun;
static int escapeReads;

static PausedRun runStageOne(bool withPauses)
{
    PausedRun run;
    currentRun = &run;
    escapeReads = 0;
    headless.keyHook = withPauses ? [](uint8_t k[256], void *) {
        memset(k, 0, 256);
        int frame = stageState.ticks.frameTick;
        pauses(k, frame);
    } : [](uint8_t k[256], void *) { memset(k, 0, 256); };
    // The plan: walk right with a jump every 90 steps, leave at step 400.
    static HeadlessKeyHook inner;
    inner = headless.keyHook;
    headless.keyHook = [](uint8_t k[256], void *) {
        inner(k, nullptr);
        const StageState &s = stageState;
        int frame = s.ticks.frameTick;
        std::vector<std::string> &steps = currentRun->steps;
        if (steps.empty() || steps.back().rfind(std::to_string(frame) + " ", 0) != 0)
            steps.push_back(stepFingerprint(s));
        k[DIK_RIGHT] = 0x80;
        if (frame % 90 < 20)
            k[DIK_UP] = 0x80;
        if (frame >= 400 && ++escapeReads <= 3)
            k[DIK_ESCAPE] = 0x80;
    };
    int before = headless.framesPresented;
    run.result = playLevel(game, stageTable[1].block, stageTable[1].length);
    run.timeLeft = game.timeLeft;
    run.presents = headless.framesPresented - before;
    return run;
}

TEST_F(PlayLevel, PausesByKeyAndByFocusStopEverythingOfTheStage)
{
    // P at step 100, and ten seconds of reads later P again. At step 250 the
    // window loses the keyboard; the stage stays paused after the keyboard
    // comes back, until P.
    static int phase, count;
    phase = count = 0;
    pauses = [](uint8_t *k, int frame) {
        switch (phase) {
        case 0:
            if (frame == 100) {
                k[DIK_P] = 0x80;
                phase = 1;
            }
            break;
        case 1:
            if (++count == 850) {
                k[DIK_P] = 0x80;
                phase = 2;
            }
            break;
        case 2:
            if (frame == 250) {
                headless.unfocused = true;
                phase = 3;
                count = 0;
            }
            break;
        case 3:
            if (++count == 100)
                headless.unfocused = false;   // back, and still paused
            if (count == 300) {
                k[DIK_P] = 0x80;
                phase = 4;
            }
            break;
        }
    };
    stageState = StageState{};
    PausedRun plain = runStageOne(false);
    game = Game{};
    game.nextLifeAt = 100;
    game.lives = 4;
    game.stage = 1;
    game.timeLeft = 69;
    stageState = StageState{};
    PausedRun paused = runStageOne(true);
    EXPECT_EQ(phase, 4);
    EXPECT_EQ(paused.result, plain.result);
    EXPECT_EQ(paused.timeLeft, plain.timeLeft);
    ASSERT_EQ(paused.steps.size(), plain.steps.size());
    for (size_t i = 0; i < plain.steps.size(); i++)
        ASSERT_EQ(paused.steps[i], plain.steps[i]) << "step " << i;
    // The ten seconds and the focus pause were shown, not stepped.
    EXPECT_GE(paused.presents - plain.presents, 850 + 300);
}
