// Player movement: speed steps, jumps, gravity, ground, edges, objects and the camera.
#include "tests/gameplay/gameplay_fixture.h"
#include "gameplay/player.h"

// Keeps the block as a member so that a test can stand the player on new ground several times,
// each call replacing the block and beginning the stage again.
class PlayerMovement : public GameplayTest {
protected:
    // Stands the player on the flat ground of row 20 (top y 136).
    void standOnFlatGround(int columns = 120)
    {
        block = flatGround(columns);
        block.begin(stage);
        // Time to fall and come to rest. The ground's top is at 8 * 20 = 160 and the player's y is
        // that of his head, 24 pixels higher, hence 136. A failed ASSERT leaves only this helper,
        // and the calling test runs on.
        run(60);
        ASSERT_EQ(player.playerY, 136);
        ASSERT_EQ(player.playerDy, 0);
    }
    TestBlock block{1};
};

TEST_F(PlayerMovement, LandsOnSolidGround)
{
    standOnFlatGround();
    EXPECT_EQ(player.belowClass, TileClass::Solid);
    EXPECT_EQ(player.playerFrame, PLAYER_STAND_RIGHT);
}

// Speed changes by 0.25 on every eighth frame, the first frame included, so the fifth step at
// frame 32 reaches the limit of 1.25. Entry n of speeds is the value after frame n has run.
TEST_F(PlayerMovement, HoldingRightStepsUpToTheLimitEveryEightFrames)
{
    standOnFlatGround();
    hold({DIK_RIGHT});
    std::vector<double> speeds;
    for (int frame = 0; frame <= 48; frame++) {
        run(1);
        speeds.push_back(player.playerDx);
    }
    const struct { int frame; double dx; } expected[] = {
        {0, 0.25}, {7, 0.25}, {8, 0.5}, {16, 0.75}, {24, 1.0}, {31, 1.0}, {32, 1.25}, {48, 1.25},
    };
    // Exact comparison is fine here, since quarters have an exact binary form and add up without
    // rounding.
    for (auto e : expected)
        EXPECT_EQ(speeds[e.frame], e.dx) << "frame " << e.frame;
    for (double dx : speeds)
        EXPECT_LE(dx, 1.25);
}

// Slowing down uses the same steps as speeding up: the first frame after release gives 1.0, the
// 9th 0.75, the 17th 0.5, the 25th 0.25 and the 33rd 0.
TEST_F(PlayerMovement, LettingGoSlowsToAStopIn32FramesEitherWay)
{
    struct Case { int key; double sign; int32_t standFrame; };
    for (Case c : {Case{DIK_RIGHT, 1, PLAYER_STAND_RIGHT}, Case{DIK_LEFT, -1, PLAYER_STAND_LEFT}}) {
        SCOPED_TRACE(c.key == DIK_RIGHT ? "Right" : "Left");
        standOnFlatGround();
        if (c.key == DIK_LEFT) {   // room to walk left in
            hold({DIK_RIGHT});
            // The stage's left edge would stop him before he reached full speed, so he first walks
            // right and comes to rest.
            run(150);
            hold({});
            run(40);
        }
        hold({c.key});
        run(40);
        ASSERT_EQ(player.playerDx, c.sign * 1.25);
        hold({});
        run(1);
        EXPECT_EQ(player.playerDx, c.sign * 1.0);
        run(24);
        EXPECT_EQ(player.playerDx, c.sign * 0.25);
        run(8);
        EXPECT_EQ(player.playerDx, 0);
        EXPECT_EQ(player.playerFrame, c.standFrame);
    }
}

TEST_F(PlayerMovement, HoldingUpJumpsOnceUntilReleased)
{
    standOnFlatGround();
    hold({DIK_UP});
    run(1);
    EXPECT_EQ(player.playerDy, -3.0);
    EXPECT_EQ(player.playerFrame, PLAYER_AIR_RIGHT);
    ASSERT_EQ(playedEffects.size(), 1u);
    EXPECT_EQ(playedEffects[0].effect, EFFECT_JUMP);
    EXPECT_EQ(playedEffects[0].channel, 28);
    EXPECT_EQ(playedEffects[0].rate, 6000);
    run(200);   // lands and stays: the key was never released
    EXPECT_EQ(player.playerY, 136);
    // The log gathers the effects of all frames run, so a count still at 1 after 200 frames rules
    // out a second jump in between.
    EXPECT_EQ(playedEffects.size(), 1u);
    hold({});
    run(8);   // long enough for an input step to see the key up
    hold({DIK_UP});
    run(1);
    EXPECT_EQ(player.playerDy, -3.0);
    EXPECT_EQ(playedEffects.size(), 2u);
}

TEST_F(PlayerMovement, UpPressedInTheAirJumpsAgainRightAfterLanding)
{
    standOnFlatGround();
    hold({DIK_UP});
    run(10);
    hold({});   // the release re-arms the jump
    run(10);
    hold({DIK_UP});
    // -1 stands for not seen yet. Frames run one at a time so that both moments are known exactly,
    // and a jump counts only once the landing has been seen.
    int landedAt = -1, jumpedAt = -1;
    for (int frame = 0; frame < 300 && jumpedAt < 0; frame++) {
        run(1);
        if (landedAt < 0 && player.playerY == 136 && player.belowClass == TileClass::Solid)
            landedAt = frame;
        if (landedAt >= 0 && player.playerDy == -3.0)
            jumpedAt = frame;
    }
    ASSERT_GE(landedAt, 0);
    ASSERT_GE(jumpedAt, 0);
    // Keys are acted on every eighth frame, so the jump may come up to 8 frames after the landing.
    EXPECT_LE(jumpedAt - landedAt, 8);
    EXPECT_EQ(playedEffects.size(), 2u);
}

// Letting go of Up in mid-rise brings -2.5 down to -1.0 at once, while -0.5 is already slower than
// that and must stay as it is.
TEST_F(PlayerMovement, EarlyReleaseCutsOnlyAFastRise)
{
    for (double dy : {-2.5, -0.5}) {
        standOnFlatGround();
        player.playerY = 60;
        player.playerDy = dy;
        hold({});
        ticks.gravityTick = 1;   // no gravity step this frame
        run(1);
        EXPECT_EQ(player.playerDy, dy == -2.5 ? -1.0 : -0.5);
    }
}

// Gravity acts on frames 0, 7, 14 and so on, adding 0.5 each time, so frame 49 brings the eighth
// step and 4.0. Frame 56 would make it 4.5 without the limit.
TEST_F(PlayerMovement, FallingGainsHalfAPixelEverySevenFramesUpToFour)
{
    TestBlock b(60);
    b.begin(stage);   // no ground at all
    std::vector<double> dys;
    for (int i = 0; i < 70; i++) {
        run(1);
        dys.push_back(player.playerDy);
    }
    EXPECT_EQ(dys[0], 0.5);
    EXPECT_EQ(dys[6], 0.5);
    EXPECT_EQ(dys[7], 1.0);
    EXPECT_EQ(dys[49], 4.0);
    EXPECT_EQ(dys[56], 4.0);
    EXPECT_TRUE(ticks.dying);   // fell out below 180
}

TEST_F(PlayerMovement, GroundOnlyWhereBothShiftedProbesFindIt)
{
    // The feet probe reads columns c..c+2 with c = trunc((x + 4) / 8).
    struct Case {
        int solidColumn;
        double x;
        bool ground;
    };
    // The probe is made at x - 2 and x + 2, and both must find ground. For x = 4 these read
    // columns 0-2 and 1-3, so column 2 carries him and column 3 does not. For x = 10 they read 1-3
    // and 2-4, so column 1 does not either.
    const Case cases[] = {
        {2, 4, true},     // columns 1-3, solid in the middle
        {3, 4, false},    // only the right end solid, x - 2 finds only free cells
        {1, 10, false},   // only the left end solid, x + 2 finds only free cells
        {3, 12, true},    // columns 2-4, solid at both shifts
    };
    for (const Case &c : cases) {
        TestBlock b(20);
        b.tile(c.solidColumn, 20, 7);
        b.begin(stage);
        player.playerX = c.x;
        player.playerY = 136;
        // Called directly instead of running a frame, so that gravity cannot move the player away
        // from the place under test.
        probePlayer(stage);
        EXPECT_EQ(player.belowClass == TileClass::Solid, c.ground) << c.solidColumn << " at " << c.x;
    }
}

TEST_F(PlayerMovement, ObjectsCountAsGroundUntilTheyAreGone)
{
    struct Case {
        const char *what;
        int state;
        bool ground;
    };
    // A bonus block carries the player in any of these states, even spent at 18, while a brick or
    // a ledge stops doing so at state 5.
    const Case cases[] = {
        {"block", 0, true}, {"block", 12, true}, {"block", 18, true},
        {"brick", 4, true}, {"brick", 5, false}, {"ledge", 4, true}, {"ledge", 5, false},
    };
    for (const Case &c : cases) {
        // The map stays empty and the object is added to its list by hand, so nothing else can be
        // the ground.
        TestBlock b(20);
        b.begin(stage);
        MapObject o{16, 156, c.state, 0};   // top 20 pixels below the player's top
        std::string what = c.what;
        if (what == "block")
            level.bonusBlocks[level.numBonusBlocks++] = o;
        else if (what == "brick")
            level.bricks[level.numBricks++] = o;
        else
            level.crumblingLedges[level.numLedges++] = o;
        player.playerX = 16;
        player.playerY = 136;
        probePlayer(stage);
        EXPECT_EQ(player.belowClass == TileClass::Solid, c.ground) << c.what << " " << c.state;
    }
}

TEST_F(PlayerMovement, StandingOnALedgeStartsItCrumbling)
{
    TestBlock b(40);
    b.tile(4, 20, 4).tile(5, 20, 5);
    b.begin(stage);
    player.playerX = 28;
    // Leaves time to fall onto the ledge and set it off; 40 frames later it is at state 5, where
    // it no longer counts as ground.
    run(60);
    ASSERT_EQ(level.numLedges, 1);
    EXPECT_GE(level.crumblingLedges[0].state, 1);
    run(40);
    EXPECT_EQ(level.crumblingLedges[0].state, 5);
    EXPECT_GT(player.playerY, 136);   // it no longer carries the player
}

TEST_F(PlayerMovement, CameraFollowsRightUntilTheEndMarkerIsNext)
{
    standOnFlatGround(100);
    // Written straight into the running stage's map: 25 bytes per column, row 0 first.
    level.levelBuffer[LEVEL_HEADER_SIZE + 25 * 60] = 255;   // end marker in column 60
    hold({DIK_RIGHT});
    run(2000);
    // The view is 40 columns wide, so this is the first column beyond its right edge. With the
    // camera stopped there, playerX, a place on the screen, goes on to about 296, 24 pixels short
    // of 320, and his speed drops to 0 though the key is still held.
    EXPECT_EQ((int)camera.scrollX / 8 + 40, 60);
    EXPECT_GT(player.playerX, 295);
    EXPECT_LT(player.playerX, 297);
    EXPECT_EQ(player.playerDx, 0);
}

TEST_F(PlayerMovement, LeftEdgeOfTheStageStopsThePlayerAtZero)
{
    standOnFlatGround();
    player.playerX = 20;
    hold({DIK_LEFT});
    run(100);
    EXPECT_EQ(player.playerX, 0);
    EXPECT_EQ(camera.scrollX, 0);
}

TEST_F(PlayerMovement, DeadlyGroundKillsOnlyBelowTheTopRows)
{
    for (int row : {5, 6, 7, 20}) {   // the feet at y 16, 24 (still the top rows), 32 and 136
        TestBlock b(40);
        b.row(row, 0, 39, 100);
        b.begin(stage);
        player.playerY = 8 * (row - 3);
        probePlayer(stage);
        // The probe reports deadly ground in all four rows, so it is the hazard check that lets
        // the top rows pass.
        ASSERT_EQ(player.belowClass, TileClass::Deadly);
        EXPECT_EQ(playerTouchesHazard(stage), row >= 7) << "row " << row;
    }
}

TEST_F(PlayerMovement, HeadOnAnExitTileCompletesTheStage)
{
    TestBlock b = flatGround(60);
    b.tile(6, 17, 255).tile(6, 18, 255).tile(6, 19, 255);   // the height of the body
    b.begin(stage);
    hold({DIK_RIGHT});
    // run stops at the first outcome other than GoesOn, so 300 is only an upper limit; not
    // reaching the exit would return GoesOn and fail.
    EXPECT_EQ(run(300), StepOutcome::ExitReached);
    EXPECT_FALSE(ticks.dying);
}

TEST_F(PlayerMovement, BackgroundFollowsBothWaysAndStaysInsideItsPicture)
{
    standOnFlatGround(400);
    level.levelBuffer[LEVEL_HEADER_SIZE + 25 * 380] = 255;
    // The extremes are taken after every frame, since a scroll that left the picture for a moment
    // would not show in the final values.
    double lowest = 0, highest = 0, afterRight = 0;
    for (int key : {DIK_RIGHT, DIK_LEFT}) {
        hold({key});
        for (int i = 0; i < 4000; i++) {
            run(1);
            lowest = std::min(lowest, camera.backgroundScroll);
            highest = std::max(highest, camera.backgroundScroll);
        }
        if (key == DIK_RIGHT)
            afterRight = camera.backgroundScroll;
    }
    EXPECT_EQ(camera.scrollX, 0);   // all the way back
    // Proves that the background moved at all; without it, a scroll stuck at 0 would pass the
    // other checks.
    EXPECT_GT(afterRight, 300);
    EXPECT_EQ(camera.backgroundScroll, 0);   // and the background with it
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, BACKGROUND_SCROLL_MAX);
}
