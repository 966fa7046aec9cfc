// Enemy movement by mode and the player's contacts with enemies.
#include "tests/gameplay/gameplay_fixture.h"
#include "gameplay/enemies.h"

// Checks how enemy records move and what happens when the player meets them. Each test builds a
// stage from a TestBlock, then runs updateEnemies through update() or calls touchEnemies directly,
// so the player never takes a step of his own. Enemies come either from the block, placed before
// begin, or from makeEnemy records appended after it. As begin starts a fresh enemy table, the
// record under test lands in slot 0, where first() reads it.
class Enemies : public GameplayTest {
protected:
    // Runs the enemy update alone, as the game-over display does.
    void update(int frames)
    {
        for (int i = 0; i < frames; i++)
            updateEnemies(stage);
    }
    EnemyRecord &first() { return level.enemies[0]; }
    // A living enemy record of the given mode at a world position.
    static EnemyRecord makeEnemy(int mode, double x, double y, int stompable = 0)
    {
        // Value-initialised, so speeds, phase, airTime and type start at zero and a test sets only
        // the extra fields it needs.
        EnemyRecord e{};
        e.x = x;
        e.y = y;
        e.frame = 20;
        e.width = 24;
        e.height = 18;
        e.mode = mode;
        e.stompable = stompable;
        e.alive = 1;
        return e;
    }
};

TEST_F(Enemies, WalkerTurnsAtTheFirstSolidWallCell)
{
    TestBlock b = flatGround(60);
    b.tile(5, 17, 7);   // a wall one tile high at the walker's head
    b.enemy(0, 20, 17);
    b.begin(stage);
    EXPECT_EQ(first().dx, -0.6);
    double previousX = first().x;
    int turnedAt = -1;
    // previousX keeps the last position before dx turns positive; turnedAt stays -1 if no turn
    // comes within 300 frames.
    for (int i = 0; i < 300 && turnedAt < 0; i++) {
        update(1);
        if (first().dx > 0)
            turnedAt = i;
        else
            previousX = first().x;
    }
    ASSERT_GE(turnedAt, 0);
    EXPECT_GE(previousX, 40);   // the wall's cell is column 5: x 40..47
    // The wall's cell ends at x 48 and a step is 0.6, so the turn must come before the walker is a
    // full step past that edge.
    EXPECT_LT(previousX, 48.6);
    EXPECT_LT(first().frame, 20);   // moved to the other facing
    EXPECT_EQ(first().y, 142);
    update(100);
    // 100 frames at 0.6 cover 60 pixels, which leaves some slack over the 50 asked for.
    EXPECT_GT(first().x, previousX + 50);   // walks back
}

TEST_F(Enemies, WalkerTurnsBackAtTheEndOfItsLedge)
{
    TestBlock b(60);
    b.row(20, 10, 30, 7);
    b.enemy(1, 20, 17);
    b.begin(stage);
    update(1000);
    EXPECT_EQ(first().y, 142);
    EXPECT_TRUE(first().alive);
    // Column 10 starts at x 80, so this bound allows 24 pixels of overhang on the left; 8 * 31 is
    // the right edge of column 30.
    EXPECT_GT(first().x, 56);
    EXPECT_LT(first().x, 8 * 31);
}

TEST_F(Enemies, WalkerWithoutGroundFlipsFiveTimesThenFalls)
{
    TestBlock b(60);
    b.enemy(0, 20, 5);
    b.begin(stage);
    const double startY = first().y;
    std::vector<double> dxs;
    for (int i = 0; i < 6; i++) {
        update(1);
        dxs.push_back(first().dx);
    }
    // The walker starts at -0.6 and flips on each of the first five frames, which leaves it at 0.6
    // when the fall begins.
    EXPECT_EQ(dxs[0], 0.6);
    EXPECT_EQ(dxs[1], -0.6);
    EXPECT_EQ(dxs[4], 0.6);
    EXPECT_EQ(dxs[5], 0.6);   // the sixth frame falls instead of turning
    EXPECT_EQ(first().dy, 0.25);
    EXPECT_EQ(first().y, startY + 0.25);
    update(30);
    // Falling adds 0.25 a frame up to a limit of 4.0, reached after 16 frames; without the limit
    // these 31 frames would give 7.75.
    EXPECT_EQ(first().dy, 4.0);
    update(100);
    EXPECT_FALSE(first().alive);
    EXPECT_EQ(first().frame, 0);
}

TEST_F(Enemies, OnlyTheAnimatedSurfaceTurnsAWalkerAtItsFeet)
{
    struct Case {
        int code;
        bool turns;
    };
    for (Case c : {Case{9, true}, Case{11, true}, Case{100, false}}) {
        TestBlock b = flatGround(60);
        b.tile(10, 20, c.code);
        b.enemy(0, 20, 17);
        b.begin(stage);
        update(150);   // far enough to pass column 10
        // 150 frames at 0.6 are 90 pixels, which takes a walker from column 20 (x 160) to about x
        // 70 unless the tile turns it before x 80.
        EXPECT_EQ(first().x > 80, c.turns) << "tile " << c.code << " x " << first().x;
    }
}

TEST_F(Enemies, BouncerFollowsTheHopCurve)
{
    TestBlock b(40);
    b.begin(stage);
    EnemyRecord e = makeEnemy(MODE_BOUNCER, 100, 150, 2);
    e.baseY = 150;
    for (int phase : {40, 0, 120}) {
        // Emptying the table makes appendEnemy fill slot 0 again, the one first() reads.
        level.numEnemies = 0;
        e.phase = phase;
        appendEnemy(level, e);
        update(1);
        // The height comes from the phase before it advances: phase 40 gives 150 - 55 = 95 and
        // leaves the phase at 41.
        EXPECT_EQ(first().y, 150 - bounceTable[phase]);
        EXPECT_EQ(first().phase, phase + 1);
    }
    EXPECT_EQ(bounceTable[40], 55);
    // The curve has 320 phases, 0 to 319, so the step after the last one wraps to 0.
    first().phase = 319;
    update(1);
    EXPECT_EQ(first().phase, 0);
}

TEST_F(Enemies, FlyerKeepsItsHeightAndTurnsOnlyAtWalls)
{
    TestBlock b(60);
    for (int r = 0; r < 25; r++)
        b.tile(5, r, 7).tile(40, r, 7);
    b.enemy(100, 20, 10);
    b.begin(stage);
    const double y = first().y;
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 400; i++) {
        update(1);
        EXPECT_EQ(first().y, y);
        lowest = std::min(lowest, first().x);
        highest = std::max(highest, first().x);
    }
    EXPECT_GE(lowest, 40 - 2.0);
    EXPECT_LE(highest, 320);
    // There is no ground between the walls, so getting this far right shows that the flyer does
    // not turn for lack of a floor as a walker does.
    EXPECT_GT(highest, 280);
}

TEST_F(Enemies, StompGivesPointsAndABounce)
{
    for (bool up : {true, false}) {
        TestBlock b(40);
        b.begin(stage);
        appendEnemy(level, makeEnemy(MODE_WALKER, 100, 116));
        player.playerX = 100;
        player.playerY = 100;   // y + 16 lines up with the enemy's top
        player.playerDy = 1.0;
        // Score and effect list are cleared for each round, because the checks below expect
        // exactly one stomp's worth.
        game.score = 0;
        playedEffects.clear();
        // A bare braced list cannot be an operand of ?:, so both sides name their type.
        hold(up ? std::initializer_list<int>{DIK_UP} : std::initializer_list<int>{});
        touchEnemies(stage);
        EXPECT_EQ(player.playerDy, up ? -3.0 : -2.0);
        EXPECT_EQ(game.score, 100);
        EXPECT_FALSE(first().alive);
        EXPECT_EQ(first().frame, 24);
        EXPECT_EQ(first().dx, 0);
        EXPECT_FALSE(ticks.dying);
        ASSERT_EQ(playedEffects.size(), 2u);
        EXPECT_EQ(playedEffects[0].effect, EFFECT_SMASH);
        EXPECT_EQ(playedEffects[0].channel, 28);
        EXPECT_EQ(playedEffects[1].channel, 30);
        EXPECT_EQ(playedEffects[1].rate, 5000);
    }
}

TEST_F(Enemies, StompedFlyerDropsOutOfSight)
{
    TestBlock b(40);
    b.begin(stage);
    EnemyRecord e = makeEnemy(MODE_FLYER, 100, 116);
    e.type = 4;
    appendEnemy(level, e);
    player.playerX = 100;
    player.playerY = 100;
    player.playerDy = 1.0;
    touchEnemies(stage);
    EXPECT_EQ(first().airTime, 6);
    // A stomped flyer is still moved by the update: it starts at y 116 and must sink past 240,
    // where its fall stops and its frame becomes 0.
    update(200);
    EXPECT_GT(first().y, 240);
    EXPECT_EQ(first().dy, 0);
    EXPECT_EQ(first().frame, 0);
}

TEST_F(Enemies, UnstompableEnemiesKillOnlyWhenCloseBelowTheTop)
{
    struct Case {
        int mode, stompable;
        double below;   // enemy y minus player y
        bool dies;
    };
    // The walker rows pin the limit to one pixel: with the player at y 100, an unstompable walker
    // at 115 kills and one at 116 does not.
    const Case cases[] = {
        {MODE_WALKER, 1, 15, true},
        {MODE_WALKER, 1, 16, false},
        {MODE_BOUNCER, 2, 10, true},
        {MODE_BOUNCER, 2, 20, false},
        {MODE_WALKER, 0, 15, false},   // a stompable one is stomped instead
    };
    for (const Case &c : cases) {
        // A new stage for each case clears the dying flag and the enemy left by the case before.
        TestBlock b(40);
        b.begin(stage);
        appendEnemy(level, makeEnemy(c.mode, 100, 100 + c.below, c.stompable));
        player.playerX = 100;
        player.playerY = 100;
        player.playerDy = 1.0;
        touchEnemies(stage);
        EXPECT_EQ((bool)ticks.dying, c.dies) << c.mode << " " << c.below;
    }
}

TEST_F(Enemies, WalkingIntoAPowerUpPicksItUp)
{
    TestBlock b(40);
    b.begin(stage);
    // The item has stompable 0 like a walker that can be stomped, so it is the mode that makes
    // this contact a pick-up.
    EnemyRecord item = makeEnemy(MODE_POWER_UP, 110, 100);
    item.type = 7;
    appendEnemy(level, item);
    player.playerX = 100;
    player.playerY = 100;
    touchEnemies(stage);
    EXPECT_EQ(game.score, 200);
    EXPECT_EQ(game.powerLevel, 1);
    EXPECT_FALSE(first().alive);
    EXPECT_EQ(first().frame, 4);
    EXPECT_FALSE(ticks.dying);
    ASSERT_EQ(playedEffects.size(), 2u);
    EXPECT_EQ(playedEffects[0].effect, EFFECT_UPGRADE);
    EXPECT_EQ(playedEffects[1].channel, 30);
    EXPECT_EQ(playedEffects[1].rate, 8000);
}

TEST_F(Enemies, ASecondEnemyInTheSameFrameCannotBeStomped)
{
    TestBlock b(40);
    b.begin(stage);
    appendEnemy(level, makeEnemy(MODE_WALKER, 100, 116));
    // Slot order matters: the walker in slot 0 takes the stomp, and this one, 14 below the player,
    // kills him within the same call.
    appendEnemy(level, makeEnemy(MODE_WALKER, 104, 114));
    player.playerX = 100;
    player.playerY = 100;
    player.playerDy = 1.0;
    touchEnemies(stage);
    EXPECT_FALSE(level.enemies[0].alive);
    EXPECT_TRUE(level.enemies[1].alive);
    EXPECT_TRUE(ticks.dying);
}

TEST_F(Enemies, AFullTableTakesNoMoreRecords)
{
    TestBlock b(40);
    b.begin(stage);
    // The block places no enemies, so the count starts at 0 and exactly MAX_ENEMIES records fit;
    // the refused one must leave the count unchanged.
    for (int i = 0; i < MAX_ENEMIES; i++)
        EXPECT_TRUE(appendEnemy(level, makeEnemy(MODE_WALKER, i, 0)));
    EXPECT_FALSE(appendEnemy(level, makeEnemy(MODE_WALKER, 0, 0)));
    EXPECT_EQ(level.numEnemies, MAX_ENEMIES);
}
