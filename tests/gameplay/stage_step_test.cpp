// The stage step: the clock, death, and the time bonus tally's counting.
#include "tests/gameplay/gameplay_fixture.h"

using LevelLoop = GameplayTest;

TEST_F(LevelLoop, TimeDropsOnTheFirstFrameThenEvery85)
{
    TestBlock b = flatGround();
    b.begin(stage);
    run(1);
    EXPECT_EQ(game.timeLeft, 68);
    // Frames count from 0, so these 84 end with frame 84, one short of the next drop.
    run(84);
    EXPECT_EQ(game.timeLeft, 68);
    run(1);
    EXPECT_EQ(game.timeLeft, 67);
    game.timeLeft = 0;
    // Long enough for at least two more drops, showing that the clock stops at zero and that
    // running out of time does not kill.
    run(200);
    EXPECT_EQ(game.timeLeft, 0);
    EXPECT_FALSE(ticks.dying);
}

TEST_F(LevelLoop, DeathHopsAndFallsAndResetsTheGemCount)
{
    TestBlock b = flatGround();
    b.row(20, 20, 24, 100);   // spikes ahead
    b.begin(stage);
    // Both values differ from what death must leave, 0 and 100, so the checks prove a reset.
    game.gemCount = 57;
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

TEST_F(LevelLoop, TallyLineShowsALeadingZero)
{
    char line[64];
    formatTallyLine(line, sizeof line, 5, 1234);
    // The total is printed as given, not worked out: 5 times 40 would be 200.
    EXPECT_STREQ(line, "05   x    40 =   1234");
    formatTallyLine(line, sizeof line, 42, 0);
    EXPECT_STREQ(line, "42   x    40 =      0");
}

TEST_F(LevelLoop, TallyCountsAUnitEveryFourthFrame)
{
    game.timeLeft = 5;
    game.score = 0;
    Tally tally{};
    int stars = 0;
    // Five units at four frames each use up exactly these 20 calls, for 5 * 40 = 200 points. Idle
    // starts counting only with the next four.
    for (int i = 0; i < 20; i++)
        stars += tallyCount(tally, game);
    EXPECT_EQ(game.timeLeft, 0);
    EXPECT_EQ(game.score, 200);
    EXPECT_EQ(tally.idle, 0);
    EXPECT_EQ(stars, 5);
    for (int i = 0; i < 4; i++)
        stars += tallyCount(tally, game);
    EXPECT_EQ(tally.idle, 1);
    EXPECT_EQ(stars, 5);
    game.timeLeft = 10;
    tallyEscape(game);
    EXPECT_EQ(game.score, 700);
}

