// Gems, bonus blocks, bricks, ledges, flying gems, scores and extra lives.
#include "tests/gameplay/gameplay_fixture.h"
#include "gameplay/objects.h"

class Objects : public GameplayTest {
protected:
    // The stage is empty, with the player at 100, 100; the coordinates in the tests below are all
    // chosen relative to that place.
    void SetUp() override
    {
        GameplayTest::SetUp();
        TestBlock b(60);
        b.begin(stage);
        player.playerX = 100;
        player.playerY = 100;
    }
    MapObject &addGem(int x, double y)
    {
        level.gems[level.numGems] = MapObject{x, y, 0, 0};
        return level.gems[level.numGems++];
    }
    MapObject &addBlock(int x, double y, int state = 0, int flag = 0)
    {
        // A flag of 1 makes it a power-up block; a state below 10 means it has not been hit.
        level.bonusBlocks[level.numBonusBlocks] = MapObject{x, y, state, (uint8_t)flag};
        return level.bonusBlocks[level.numBonusBlocks++];
    }
};

TEST_F(Objects, GemScoresFortyAndIsGone)
{
    MapObject &g = addGem(100, 110);
    collectAndHit(stage);
    EXPECT_EQ(game.score, 40);
    EXPECT_EQ(game.gemCount, 1);
    EXPECT_EQ(g.state, 255);
    ASSERT_EQ(playedEffects.size(), 1u);
    EXPECT_EQ(playedEffects[0].effect, EFFECT_STAR);
    EXPECT_EQ(playedEffects[0].channel, 29);
    EXPECT_EQ(playedEffects[0].rate, 12000);
    // State 255 marks the gem as taken, so a second pass over the same place must not pay again.
    collectAndHit(stage);
    EXPECT_EQ(game.score, 40);
}

// With the player at 100, 100 a gem is within reach from 16 left to 18 right of him and from 10
// above to 26 below, bounds included. Each pair of cases sets the last place within reach against
// the first one outside.
TEST_F(Objects, GemReachFollowsItsBounds)
{
    struct Case {
        int x;
        double y;
        bool taken;
    };
    const Case cases[] = {
        {84, 100, true}, {83, 100, false}, {118, 100, true}, {119, 100, false},
        {100, 90, true}, {100, 89, false}, {100, 126, true}, {100, 127, false},
    };
    for (const Case &c : cases) {
        // Every case reuses slot 0, so only one gem is ever in the list.
        level.numGems = 0;
        MapObject &g = addGem(c.x, c.y);
        collectAndHit(stage);
        EXPECT_EQ(g.state == 255, c.taken) << c.x << "," << c.y;
    }
}

// The gem brings the count to 99, which gives nothing; the block brings it to 100, which gives a
// life and moves the next mark to 200. Gems and blocks share one count.
TEST_F(Objects, EveryHundredthGemOrBlockGivesALife)
{
    game.gemCount = 98;
    addGem(100, 100);
    collectAndHit(stage);
    EXPECT_EQ(game.lives, 4);
    addBlock(100, 100);
    // A block is not hit while the player falls, so his speed must not be above zero.
    player.playerDy = 0;
    collectAndHit(stage);
    EXPECT_EQ(game.gemCount, 100);
    EXPECT_EQ(game.lives, 5);
    EXPECT_EQ(game.nextLifeAt, 200);
    game.gemCount = 199;
    addGem(104, 100);
    collectAndHit(stage);
    EXPECT_EQ(game.lives, 6);
    EXPECT_EQ(game.nextLifeAt, 300);
}

// Counts that end in zero but are no hundred give nothing, from a gem or a block.
TEST_F(Objects, TenthsOfAHundredGiveNoLife)
{
    // These counts become 10, 50, 110 and 190, all short of the mark at 200.
    for (int count : {9, 49, 109, 189}) {
        for (bool block : {false, true}) {
            level.numGems = level.numBonusBlocks = 0;
            game.gemCount = count;
            game.lives = 4;
            game.nextLifeAt = 200;
            if (block)
                addBlock(100, 100);
            else
                addGem(100, 100);
            player.playerDy = 0;
            collectAndHit(stage);
            EXPECT_EQ(game.gemCount, count + 1) << count << (block ? " block" : " gem");
            EXPECT_EQ(game.lives, 4) << count << (block ? " block" : " gem");
            EXPECT_EQ(game.nextLifeAt, 200) << count << (block ? " block" : " gem");
        }
    }
}

// A hit needs a speed of zero or upwards and a state below 10. States 0 to 7 are the idle
// animation, 10 is the start of the hit and 18 the spent look.
TEST_F(Objects, BonusBlockIsHitOnceFromBelowOrLevel)
{
    struct Case {
        double dy;
        int state;
        bool hit;
    };
    const Case cases[] = {{-1.0, 0, true}, {0.0, 7, true}, {0.5, 0, false}, {-1.0, 10, false}, {-1.0, 18, false}};
    for (const Case &c : cases) {
        level.numBonusBlocks = 0;
        game.score = 0;
        MapObject &o = addBlock(100, 90, c.state);
        player.playerDy = c.dy;
        collectAndHit(stage);
        EXPECT_EQ(game.score, c.hit ? 90 : 0) << c.dy << " " << c.state;
        if (c.hit) {
            // State 10 both starts the hit animation and keeps the block from being hit again.
            EXPECT_EQ(o.state, 10);
        }
    }
}

TEST_F(Objects, HitBlockThrowsAGemWhileSlotsAreFree)
{
    player.playerDy = -1.0;
    // All blocks lie in the same place and are hit in one call, one more than there are slots. The
    // last still pays its 90 points, but throws no gem.
    for (int i = 0; i < FLYING_GEM_SLOTS + 1; i++)
        addBlock(96 + 0 * i, 90);
    collectAndHit(stage);
    EXPECT_EQ(game.score, 90 * (FLYING_GEM_SLOTS + 1));
    for (const FlyingGem &g : level.flyingGems) {
        // The gem starts 8 to the right of the block's left edge, at the height of its top.
        EXPECT_EQ(g.x, 104);
        EXPECT_EQ(g.y, 90);
        EXPECT_EQ(g.dy, -3.0);
    }
}

TEST_F(Objects, PowerUpBlockReleasesOneItemOnItsTop)
{
    player.playerDy = -1.0;
    addBlock(96, 90, 0, 1);
    collectAndHit(stage);
    // The second call finds the block in its hit state, so it must not release another item.
    collectAndHit(stage);
    ASSERT_EQ(level.numEnemies, 1);
    const EnemyRecord &item = level.enemies[0];
    EXPECT_EQ(item.x, 104);
    // The item stands on the block: 90 - 18 = 72, where 18 is the height of an enemy record. It
    // goes into the enemy list and starts to the right.
    EXPECT_EQ(item.y, 72);
    EXPECT_EQ(item.dx, 0.6);
    EXPECT_EQ(item.mode, MODE_POWER_UP);
    EXPECT_EQ(item.type, 7);
    EXPECT_EQ(item.frame, 0);
    EXPECT_TRUE(item.alive);
}

TEST_F(Objects, BricksBreakOnlyForAPoweredPlayer)
{
    // The unpowered run comes first and shows that the same touch leaves the brick whole and pays
    // nothing.
    for (int power : {0, 1}) {
        level.numBricks = 0;
        game.score = 0;
        game.powerLevel = power;
        level.bricks[level.numBricks++] = MapObject{100, 88, 0, 0};
        player.playerDy = -1.0;
        playedEffects.clear();
        collectAndHit(stage);
        EXPECT_EQ(level.bricks[0].state, power ? 1 : 0);
        EXPECT_EQ(game.score, power ? 40 : 0);
        if (power) {
            ASSERT_EQ(playedEffects.size(), 1u);
            EXPECT_EQ(playedEffects[0].effect, EFFECT_CRUMBLE);
            EXPECT_EQ(playedEffects[0].channel, 28);
            EXPECT_EQ(playedEffects[0].rate, 3000);
        }
    }
}

// Gems, idle blocks and the tile phase step on every eighth frame and wrap to 0. A hit block steps
// on every third frame and on every eighth as well, so tick 24 moves it two states, from 10 to 12,
// and tick 3 only one.
TEST_F(Objects, AnimationRunsEveryEighthAndThirdFrame)
{
    MapObject &gem = addGem(0, 0);
    gem.state = 9;
    MapObject &idle = addBlock(0, 0, 7);
    MapObject &hit = addBlock(0, 0, 10);
    level.bricks[level.numBricks++] = MapObject{0, 0, 4, 0};
    level.crumblingLedges[level.numLedges++] = MapObject{0, 0, 1, 0};
    camera.tilePhase = 3;
    ticks.frameTick = 24;   // a multiple of 8 and of 3
    animateObjects(level, camera, ticks.frameTick);
    EXPECT_EQ(gem.state, 0);
    EXPECT_EQ(idle.state, 0);
    EXPECT_EQ(hit.state, 12);
    EXPECT_EQ(level.bricks[0].state, 5);
    EXPECT_EQ(level.crumblingLedges[0].state, 2);
    EXPECT_EQ(camera.tilePhase, 0);
    ticks.frameTick = 3;
    animateObjects(level, camera, ticks.frameTick);
    EXPECT_EQ(gem.state, 0);
    EXPECT_EQ(hit.state, 13);
    // a hit block reaches its spent look 15 to 17 frames after the hit,
    // whatever the frame of the hit (the hit frame animates too)
    for (int hitTick = 0; hitTick < 24; hitTick++) {
        // Eight steps lead from 10 to 18. A hit at tick 0 takes two at once, then one each at 3,
        // 6, 8, 9, 12 and 15, so 15 frames pass; a hit at tick 1 needs until tick 18, which is 17.
        hit.state = 10;
        ticks.frameTick = hitTick;
        animateObjects(level, camera, ticks.frameTick);
        int after = 0;
        while (hit.state < 18) {
            ticks.frameTick++;
            after++;
            animateObjects(level, camera, ticks.frameTick);
        }
        EXPECT_GE(after, 15) << hitTick;
        EXPECT_LE(after, 17) << hitTick;
    }
    // Tick 0 is a multiple of both 3 and 8, yet the spent block stays at 18.
    ticks.frameTick = 0;
    animateObjects(level, camera, ticks.frameTick);
    EXPECT_EQ(hit.state, 18);
}

TEST_F(Objects, FlyingGemsRiseSlowAndFallOutOfUse)
{
    level.flyingGems[0] = FlyingGem{40, 100, -3.0};
    moveFlyingGems(level);
    // The speed changes by 0.2 before the gem moves, so the first step is already -2.8 and leads
    // from 100 to 97.2.
    EXPECT_DOUBLE_EQ(level.flyingGems[0].dy, -2.8);
    EXPECT_DOUBLE_EQ(level.flyingGems[0].y, 97.2);
    for (int i = 0; i < 200; i++)
        moveFlyingGems(level);
    EXPECT_GT(level.flyingGems[0].y, 200);
    // Gaining 0.2 on all 201 frames would make the speed about 37, so this bound shows that it
    // stops growing.
    EXPECT_LE(level.flyingGems[0].dy, 8.2);
    EXPECT_EQ(level.flyingGems[1].y, 300);   // free slots stay put
}
