// The level loop: its order within a frame, and playLevel on the headless
// display with scripted keys: tally, Escape, death, game over and demos.
#include "tests/gameplay/gameplay_fixture.h"
#include <filesystem>
#include <fstream>
#include "display/display.h"
#include "platform/headless.h"

using LevelLoop = GameplayTest;

// The first frame takes one unit, frames 2 to 85 take none and frame 86 takes the next.
TEST_F(LevelLoop, TimeDropsOnTheFirstFrameThenEvery85)
{
    TestBlock b = flatGround();
    b.begin();
    run(1);
    EXPECT_EQ(game.timeLeft, 68);
    run(84);
    EXPECT_EQ(game.timeLeft, 68);
    run(1);
    EXPECT_EQ(game.timeLeft, 67);
    // At zero the clock neither goes negative nor kills the player; 200 frames span at least two
    // points where a unit would be due.
    game.timeLeft = 0;
    run(200);
    EXPECT_EQ(game.timeLeft, 0);
    EXPECT_FALSE(ticks.dying);
}

// A toggle needs a call that sees F1 up followed by one that sees it down, so of five calls with
// the key held at most the first one counts.
TEST_F(LevelLoop, StatisticsToggleOncePerPress)
{
    TestBlock b = flatGround();
    b.begin();
    game.statsVisible = false;
    hold({DIK_F1});
    for (int i = 0; i < 5; i++)
        toggleStatistics();
    EXPECT_FALSE(game.statsVisible);   // the latch starts clear: F1 must be let go first
    hold({});
    toggleStatistics();
    hold({DIK_F1});
    for (int i = 0; i < 5; i++)
        toggleStatistics();
    EXPECT_TRUE(game.statsVisible);
    hold({});
    toggleStatistics();
    hold({DIK_F1});
    toggleStatistics();
    EXPECT_FALSE(game.statsVisible);
}

// The player walks right off the plain floor onto the spikes at column 20; 400 frames leave room
// for the walk, the hop and the fall out of view.
TEST_F(LevelLoop, DeathHopsAndFallsAndResetsTheGemCount)
{
    TestBlock b = flatGround();
    b.row(20, 20, 24, 100);   // spikes ahead
    b.begin();
    game.gemCount = 57;
    // Set away from its usual 100 so that the reset on death shows.
    game.nextLifeAt = 300;
    hold({DIK_RIGHT});
    run(400);
    EXPECT_TRUE(ticks.dying);
    EXPECT_TRUE(ticks.leaving);
    EXPECT_EQ(game.gemCount, 0);
    EXPECT_EQ(game.nextLifeAt, 100);
    EXPECT_EQ(player.playerFrame, PLAYER_DYING);
    EXPECT_GT(player.playerY, 230);
    int cries = 0;
    for (const PlayedEffect &e : playedEffects)
        if (e.effect == EFFECT_CRY) {
            cries++;
            EXPECT_EQ(e.rate, 8000);
        }
    EXPECT_EQ(cries, 2);
}

// The units are padded with a zero, the score with spaces, so that scores of different lengths end
// in the same column.
TEST_F(LevelLoop, TallyLineShowsALeadingZero)
{
    char line[64];
    formatTallyLine(line, sizeof line, 5, 1234);
    EXPECT_STREQ(line, "05   x    40 =   1234");
    formatTallyLine(line, sizeof line, 42, 0);
    EXPECT_STREQ(line, "42   x    40 =      0");
}

// Five units at four calls each use up the 20 calls and pay 5 * 40 = 200. Only calls made with no
// time left raise idle, one step per four calls. Escape then pays 50 for each of the 10 units: 200
// + 500 = 700.
TEST_F(LevelLoop, TallyCountsAUnitEveryFourthFrame)
{
    game.timeLeft = 5;
    game.score = 0;
    Tally tally{};
    for (int i = 0; i < 20; i++)
        tallyCount(tally);
    EXPECT_EQ(game.timeLeft, 0);
    EXPECT_EQ(game.score, 200);
    EXPECT_EQ(tally.idle, 0);
    EXPECT_EQ(playedEffects.size(), 5u);
    for (int i = 0; i < 4; i++)
        tallyCount(tally);
    EXPECT_EQ(tally.idle, 1);
    game.timeLeft = 10;
    tallyEscape();
    EXPECT_EQ(game.score, 700);
}

// playLevel on the headless display; keys come from a function of the frame.
class PlayLevel : public GameplayTest {
protected:
    // Static because the key hook captures nothing and can reach only static state; it also hides
    // the key array of the base fixture.
    static inline std::function<void(uint8_t *)> keys;
    static inline int gameOvers;

    void SetUp() override
    {
        GameplayTest::SetUp();
        headlessReset();
        setupDisplay();
        initInput();
        // Calling an empty std::function throws, so a test that scripts no keys still needs this
        // one that does nothing.
        keys = [](uint8_t *) {};
        // The buffer is cleared before every script call, so a script sets only the keys held now,
        // and a key it leaves out counts as let go.
        headless.keyHook = [](uint8_t k[256], void *) {
            memset(k, 0, 256);
            keys(k);
        };
        gameOvers = 0;
        afterGameOver = [] { gameOvers++; };
    }
    // Both hooks live outside the fixture and would otherwise still be called in later tests.
    void TearDown() override
    {
        headless.keyHook = nullptr;
        afterGameOver = nullptr;
    }
    // The stage ended at the exit and the tally is running.
    static bool inTally() { return player.aboveClass == TileClass::Exit; }
    // A floor with an exit at column 12: a few dozen frames of walking.
    static TestBlock shortStage()
    {
        TestBlock b = flatGround(60);
        // The exit fills the three rows just above the floor in row 20, so a player who only walks
        // cannot miss it.
        for (int r = 17; r < 20; r++)
            b.tile(12, r, 255);
        return b;
    }
    static int play(TestBlock &b) { return playLevel(b.bytes.data(), (int32_t)b.bytes.size()); }
};

TEST_F(PlayLevel, SpaceDuringTheCountWaitsAndEndsTheTallyOnceCounted)
{
    TestBlock b = shortStage();
    // Space is down from the first frame on, so it is already held when the count begins and must
    // not cut the count short.
    keys = [](uint8_t *k) {
        k[DIK_RIGHT] = 0x80;
        k[DIK_SPACE] = 0x80;
    };
    int before = headless.framesPresented;
    EXPECT_EQ(play(b), LEVEL_COMPLETED);
    int stageFrames = ticks.frameTick + 1;
    EXPECT_EQ(game.timeLeft, 0);
    int units = game.score / 40;
    EXPECT_EQ(game.score, 40 * units);
    // Of the 69 units the first frame takes one and every further 85 ticks another. Were the tick
    // 60 at the end, 68 units would be left, paying 2720 points over 272 tally frames.
    EXPECT_EQ(units, 69 - 1 - (ticks.frameTick - 1) / 85);
    // the stage's frames, then 4 per unit and 4 more for the first idle step
    EXPECT_EQ(headless.framesPresented - before, stageFrames - 1 + 4 * units + 4);
}

TEST_F(PlayLevel, EscapeInTheTallyPaysFiftyPerUnitLeft)
{
    TestBlock b = shortStage();
    game.timeLeft = 11;   // 10 once the first frame has counted
    keys = [](uint8_t *k) {
        // The parity of the read count makes a press on one read and a release on the next. The
        // exact 500 also shows that no unit was counted first: one at 40 and nine at 50 would give
        // 490.
        if (inTally())
            k[DIK_ESCAPE] = headless.keyboardReads % 2 ? 0x80 : 0;   // pressed, then let go
        else
            k[DIK_RIGHT] = 0x80;
    };
    EXPECT_EQ(play(b), LEVEL_COMPLETED);
    EXPECT_EQ(game.score, 500);
}

TEST_F(PlayLevel, EscapeEndsTheStageOnceReleased)
{
    TestBlock b = flatGround(60);
    keys = [](uint8_t *k) {
        // Escape is down for reads 11 to 19, so the stage may not end before read 20, the first
        // with the key up.
        if (headless.keyboardReads > 10 && headless.keyboardReads < 20)
            k[DIK_ESCAPE] = 0x80;
    };
    EXPECT_EQ(play(b), LEVEL_ESCAPED);
    EXPECT_GE(headless.keyboardReads, 20);
    EXPECT_EQ(game.lives, 4);
}

TEST_F(PlayLevel, LastLifeShowsGameOverFor425FramesThenTheHallOfFame)
{
    // The case with two lives is the control: the same fall, but no extra frames and no call of
    // the hook.
    for (int lives : {2, 1}) {
        TestBlock b(60);   // no floor: the player falls out
        game.lives = lives;
        gameOvers = 0;
        int before = headless.framesPresented;
        EXPECT_EQ(play(b), LEVEL_LIFE_LOST);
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
    // The process id keeps test processes that run side by side from writing the same file.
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
    ASSERT_EQ(play(b), LEVEL_COMPLETED);
    int frames = ticks.frameTick + 1;
    ASSERT_TRUE(fs::exists(file));
    // No temporary file may be left beside the finished recording.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ((int)fs::file_size(file), 2 + 4 * frames);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two header bytes are the theme and the stage set above; the four bytes of the first
    // frame follow.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 0);      // Left
    EXPECT_EQ(bytes[3], 0x80);   // Right
    EXPECT_EQ(bytes[4], 0);      // Up
    EXPECT_EQ(bytes[5], 0);      // Escape

    // played back with no live keys, the same run reaches the exit again
    const int firstScore = game.score;
    // The first run counted the time down to 0, so time and score go back to their starting
    // values; otherwise the scores could not match.
    game.demoMode = 2;
    game.timeLeft = 69;
    game.score = 0;
    // A recorded frame has no byte for Space, so the key that ends the tally must come from the
    // live keyboard.
    keys = [](uint8_t *k) {
        if (inTally())
            k[DIK_SPACE] = 0x80;
    };
    EXPECT_EQ(play(b), LEVEL_COMPLETED);
    EXPECT_EQ(game.score, firstScore);
    game.demoMode = 0;
    fs::remove(file);
}

TEST_F(PlayLevel, MissingDemoFilePlaysTheStageWithoutIt)
{
    TestBlock b = shortStage();
    game.demoMode = 2;
    snprintf(game.demoPath, sizeof game.demoPath, "/nonexistent/demo.dmo");
    // Right has to come from the live keys here: reaching the exit shows that they still steer
    // when the demo cannot be opened.
    keys = [](uint8_t *k) {
        k[DIK_RIGHT] = 0x80;
        k[DIK_SPACE] = 0x80;
    };
    EXPECT_EQ(play(b), LEVEL_COMPLETED);
    game.demoMode = 0;
}
