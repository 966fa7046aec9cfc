// The scene renderers: tile window and sub-tile offset, culling, clouds,
// background animation, actors; on 5-6-5 and 5-5-5 where it matters.
#include <gtest/gtest.h>
#include <cstring>
#include "display/blit.h"
#include "display/display.h"
#include "display/picture.h"
#include "display/scene.h"
#include "display/world.h"
#include "gameplay/stage_state.h"
#include "core/game_state.h"
#include "tests/display/display_fixture.h"

namespace {

// Magenta in 5-6-5. The tiles, sprites, clouds and backgrounds painted in these tests all use
// other values, so none of them can be mistaken for the key.
const uint16_t KEY = 0xF81F;

// The stage the scenes are drawn from.
StageState sceneState;
// These references alias members of sceneState, so assigning to camera or player changes the very
// state that the renderers are handed.
Level &level = sceneState.level;
Player &player = sceneState.player;
Camera &camera = sceneState.camera;

void drawLevelAt(double scrollX)
{
    // The level renderer takes its scroll from the camera inside the state, while the title
    // renderer gets it as an argument.
    camera.scrollX = scrollX;
    drawLevelScene(sceneState);
}

void drawTitleAt(double scrollX)
{
    drawTitleScene(sceneState, scrollX);
}

// Tile t shows (t << 3 | column) in every pixel; map column c holds code 12 + c % 200.
void setUpScene(int theme)
{
    // Comes first because a fresh display has no key colour yet; the key set on the next line
    // would otherwise be lost.
    freshDisplay(false);
    colourKey = KEY;
    camera = Camera{};
    player = Player{};
    loadedWorldTheme = theme;
    sceneState.game.powerLevel = 0;
    memset(&level, 0, sizeof level);
    // The memset leaves y at 0, which counts as flying, so without this every slot would hold a
    // gem in play.
    for (FlyingGem &g : level.flyingGems)
        g.y = 300;   // free slots, as after a level load
    // With these pictures black, a pixel reading 0 means that nothing else was drawn there. Gem,
    // brick and enemy frames are not cleared here; each test paints the ones it needs.
    memset(backgroundFrames, 0, sizeof backgroundFrames);
    memset(cloudPictures, 0, sizeof cloudPictures);
    memset(playerFrames, 0, sizeof playerFrames);
    // The sheet holds 40 tiles per row. A pixel names its own source: tile 13, column 5 gives 13 *
    // 8 + 5 = 109.
    for (int t = 0; t < 256; t++)
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                tileSheets[0][(t / 40 * 8 + r) * TILE_SHEET_WIDTH + t % 40 * 8 + c] = (uint16_t)(t << 3 | c);
    // Codes run from 12 to 211, so they fit a byte and stay clear of the blending tiles 6 and 9.
    for (int col = 0; col < 400; col++)
        for (int r = 0; r < MAP_ROWS; r++)
            level.levelBuffer[LEVEL_HEADER_SIZE + col * MAP_ROWS + r] = (uint8_t)(12 + col % 200);
    backgroundFrame = 0;
    sceneFrameCounter = 0;
}

}  // namespace

TEST(Scene, TileWindowAndSubTileOffset)
{
    struct Case { double scrollX; int firstColumn, offset; };
    // Scroll is cut to whole pixels and then split by 8: 13.7 becomes 13, which is column 1 and
    // offset 5; 799.9 becomes 799, which is 99 * 8 + 7.
    for (Case c : {Case{8.0, 1, 0}, {13.7, 1, 5}, {0.0, 0, 0}, {799.9, 99, 7}}) {
        SCOPED_TRACE(c.scrollX);
        setUpScene(2);
        drawLevelAt(c.scrollX);
        int t = 12 + c.firstColumn;
        EXPECT_EQ(*fieldPixel(0, 30), (uint16_t)(t << 3 | c.offset));
        EXPECT_EQ(*fieldPixel(8 - c.offset, 30), (uint16_t)((t + 1) << 3));
        // Bottom-right corner of the tile area. With offset 5, (319 + 5) / 8 = 40 remainder 4, so
        // map column 41 shows its pixel column 4.
        EXPECT_EQ(*fieldPixel(319, 30 + 24 * 8 + 7), (uint16_t)((12 + c.firstColumn + (319 + c.offset) / 8) << 3 | (319 + c.offset) % 8));
        // Column 40 of the window always lands at least partly in the guard band.
        EXPECT_EQ(*fieldPixel(320 - c.offset, 30), (uint16_t)((t + 40) << 3));
        EXPECT_EQ(*fieldPixel(0, 29), 0);   // the status rows keep the background
    }
}

TEST(Scene, WaterAndMistTilesBlendOnlyWhereTheRendererSays)
{
    for (bool title : {false, true}) {
        setUpScene(2);
        level.levelBuffer[LEVEL_HEADER_SIZE + 0] = 6;
        // Index 25 is the top row of map column 1, hence the check at x = 8 below.
        level.levelBuffer[LEVEL_HEADER_SIZE + 25] = 9;
        for (uint16_t &p : backgroundFrames[0])
            p = 0x7BEF;
        title ? drawTitleAt(0) : drawLevelAt(0);
        uint16_t mist = 6 << 3, water = 9 << 3;
        // Tile 6 blends with the background in a level but is drawn solid on the title; tile 9
        // blends in both.
        EXPECT_EQ(*fieldPixel(0, 30), title ? mist : blendPixel(mist, 0x7BEF, halfMask));
        EXPECT_EQ(*fieldPixel(8, 30), blendPixel(water, 0x7BEF, halfMask));
    }
}

TEST(Scene, ObjectsAreCulledAtTheirWidthLeftOfTheScreen)
{
    struct Case { int offset; int state; bool drawn; };
    // Gems are 16 wide: at -16 the last column falls on x = -1 and nothing is drawn, at -15 one
    // column is visible. State 255 hides a gem even in full view.
    for (Case c : {Case{-16, 0, false}, {-15, 0, true}, {319, 0, true}, {320, 0, false}, {0, 255, false}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " state " << c.state);
        setUpScene(2);
        for (uint16_t &p : gemFrames[0])
            p = 0x5555;
        for (uint16_t &p : gemFrames[3])
            p = 0x5555;
        level.numGems = 1;
        level.gems[0] = MapObject{100 + c.offset, 40.0, c.state, 0};
        drawLevelAt(100.0);
        int hits = 0;
        // The count reaches into the guard band, so a gem at -15 or 319 must still give all 16 *
        // 16 = 256 pixels: sprites are culled whole, not clipped.
        for (int y = 70; y < 86; y++)
            for (int x = c.offset; x < c.offset + 16; x++)
                hits += *fieldPixel(x, y) == 0x5555;
        EXPECT_EQ(hits, c.drawn ? 256 : 0);
    }
}

// A flying gem shows while it flies; once it has fallen out of play its slot
// is free and it stays where it stopped, unseen.
TEST(Scene, AFlyingGemShowsUntilItHasFallenOutOfPlay)
{
    for (double y : {150.0, 199.5, 200.0, 205.0}) {
        SCOPED_TRACE(y);
        setUpScene(2);
        for (uint16_t &p : flyingGemFrame)
            p = 0x6666;
        level.flyingGems[0] = FlyingGem{150, y, 2.0};
        drawLevelAt(100.0);
        int hits = 0;
        // The height limit matters for y = 205, where rows 235 to 242 would run past the bottom of
        // the field.
        for (int r = 0; r < 8 && (int)y + 30 + r < FIELD_HEIGHT; r++)
            for (int x = 50; x < 58; x++)
                hits += *fieldPixel(x, (int)y + 30 + r) == 0x6666;
        EXPECT_EQ(hits > 0, y < 200);
    }
}

TEST(Scene, BricksPastTheirLastFrameAndEnemiesAreDrawnInPlace)
{
    setUpScene(2);
    for (uint16_t &p : brickFrames[4])
        p = 0x0A0A;
    level.numBricks = 2;
    level.bricks[0] = MapObject{108, 8.0, 4, 0};
    level.bricks[1] = MapObject{140, 8.0, 5, 0};   // broken: nothing left to draw
    // Enemy pictures come 40 to a type, so type 5, frame 22 is picture 222.
    for (uint16_t &p : enemyFrames[40 * 5 + 22])
        p = 0x0B0B;
    level.numEnemies = 1;
    level.enemies[0].x = 150.9;
    level.enemies[0].y = 60.5;
    level.enemies[0].width = 24;
    level.enemies[0].height = 18;
    level.enemies[0].type = 5;
    level.enemies[0].frame = 22;
    // Power level 1 with frame 2 selects picture 12.
    for (uint16_t &p : playerFrames[12])
        p = 0x0C0C;
    player.playerX = 40.7;
    player.playerY = 100.2;
    player.playerFrame = 2;
    sceneState.game.powerLevel = 1;
    drawLevelAt(100.5);
    EXPECT_EQ(*fieldPixel(8, 38), 0x0A0A);
    EXPECT_NE(*fieldPixel(40, 38), 0x0A0A);
    EXPECT_EQ(*fieldPixel(50, 90), 0x0B0B);    // (150 - 100, 60 + 30)
    EXPECT_NE(*fieldPixel(49, 90), 0x0B0B);
    EXPECT_EQ(*fieldPixel(40, 130), 0x0C0C);   // the player ignores the camera
    // The far corner of the 24 x 24 player picture: 40 + 23 and 130 + 23.
    EXPECT_EQ(*fieldPixel(63, 153), 0x0C0C);

    // The title scene has no enemies and no player.
    setUpScene(3);
    for (uint16_t &p : playerFrames[0])
        p = 0x0C0C;
    player.playerX = 40;
    drawTitleAt(0);
    EXPECT_NE(*fieldPixel(40, 30), 0x0C0C);
}

TEST(Scene, CloudsOnlyInTheirWorldsAndWrappingEvery320Columns)
{
    struct Case { int theme; bool title; bool clouds; };
    for (Case c : {Case{0, false, true}, {1, false, true}, {2, false, false}, {7, false, false}, {2, true, true}}) {
        SCOPED_TRACE(testing::Message() << "world " << c.theme << (c.title ? " title" : " level"));
        setUpScene(c.theme);
        for (int i = 0; i < 640 * 23; i++)
            cloudPictures[0][i] = (uint16_t)(i % 640 + 1);
        for (int i = 0; i < 640 * 42; i++)
            cloudPictures[1][i] = (uint16_t)(0x4000 + i % 640);
        // 330 wraps to 330 - 320 = 10, and the first picture stores column + 1, giving 11. The
        // second layer scrolls on its own and shows column 5.
        camera.cloudScroll[0] = 330.9;
        camera.cloudScroll[1] = 5.0;
        c.title ? drawTitleAt(0) : drawLevelAt(0);
        EXPECT_EQ(*fieldPixel(0, 0), c.clouds ? 11 : 0);
        EXPECT_EQ(*fieldPixel(0, 24), c.clouds ? 0x4005 : 0);
        EXPECT_EQ(*fieldPixel(0, 29), c.clouds ? 0x4005 : 0);   // below row 29 the tiles cover it
    }
}

TEST(Scene, BackgroundAnimationPerWorldAndRenderer)
{
    struct Case { int theme; bool title; int scenes; int expectedFrame; };
    // The frame advances on the scene whose count, before drawing, is a multiple of the step. Six
    // level scenes count 0 to 5 and hit 0 and 5, giving frame 2; 96 scenes hit twenty multiples
    // and wrap to 0.
    const Case cases[] = {
        {3, false, 1, 1},     // scene 0 is a multiple of 5: the next scene shows frame 1
        {3, false, 6, 2},
        {3, false, 100, 0},   // all twenty frames, one per 5 scenes
        {3, false, 96, 0},
        {3, false, 95, 19},
        {7, false, 11, 3},
        {2, false, 50, 0},    // caves never move
        {1, false, 50, 0},
        {3, true, 11, 2},     // the title: one frame per 10 scenes, frames 0-9
        {3, true, 91, 0},
        {2, true, 21, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.theme << " scenes " << c.scenes << (c.title ? " title" : ""));
        setUpScene(c.theme);
        for (int i = 0; i < c.scenes; i++)
            c.title ? drawTitleAt(0) : drawLevelAt(0);
        EXPECT_EQ(backgroundFrame, c.expectedFrame);
        // The counter runs on even in worlds whose background stands still.
        EXPECT_EQ(sceneFrameCounter, c.scenes);
    }
}

TEST(Scene, BackgroundWindowFollowsTheBackgroundScroll)
{
    for (bool use555 : {false, true}) {
        setUpScene(2);
        // Must follow setUpScene, which always selects 5-6-5. This also drops the key colour set
        // there.
        freshDisplay(use555);
        for (int i = 0; i < 960 * 240; i++)
            backgroundFrames[0][i] = (uint16_t)(i % 960);
        camera.backgroundScroll = 250.75;
        drawLevelAt(0);
        // 250.75 is cut to 250, and the right edge shows 250 + 319 = 569. Both rows lie above the
        // tiles, where the background stays visible.
        EXPECT_EQ(*fieldPixel(0, 0), 250);
        EXPECT_EQ(*fieldPixel(319, 29), 569);
    }
}
