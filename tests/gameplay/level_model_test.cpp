// Stage set-up: enemy entries, the pattern passes, the tables and the built-in stages.
#include "tests/gameplay/gameplay_fixture.h"
#include "gameplay/stage_table.h"

#include <cmath>
#include <vector>

using LevelModel = GameplayTest;

// An enemy's place is a fixed shift of its cell: x is 8 * column - 1 and y is 8 * row + 6, so
// column 10, row 2 gives 79 and 22. The code becomes the type, except that 100 gives a type 4
// flyer moving at -2.0 instead of -0.6.
TEST_F(LevelModel, EnemyEntriesBecomeRecordsInHeaderOrder)
{
    struct Case {
        int code, column, row;
        double x, y, dx;
        int type, mode, stompable;
    };
    // Column 300 does not fit in one byte, so its row also covers the split column number, 1 * 256
    // + 44.
    const Case cases[] = {
        {0, 1, 5, 7, 46, -0.6, 0, MODE_WALKER, 0},
        {3, 300, 20, 2399, 166, -0.6, 3, MODE_WALKER, 0},
        {4, 10, 2, 79, 22, -0.6, 4, MODE_FLYER, 0},
        {5, 11, 3, 87, 30, -0.6, 5, MODE_WALKER, 1},
        {100, 210, 10, 1679, 86, -2.0, 4, MODE_FLYER, 0},
        {9, 12, 4, 95, 38, -0.6, 9, MODE_WALKER, 1},   // unknown codes: unstompable walkers
    };
    TestBlock b(400);
    // Put first on purpose: if set-up made a record of it, the count would be off and the records
    // below would no longer line up with their cases.
    b.enemy(1, 0, 7);   // column 0: an empty entry
    for (const Case &c : cases)
        b.enemy(c.code, c.column, c.row);
    b.begin(stage);
    ASSERT_EQ(level.numEnemies, (int)std::size(cases));
    for (int i = 0; i < level.numEnemies; i++) {
        const Case &c = cases[i];
        const EnemyRecord &e = level.enemies[i];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.dx, c.dx);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_EQ(e.stompable, c.stompable);
        EXPECT_EQ(e.frame, 20);
        EXPECT_EQ(e.width, 24);
        EXPECT_EQ(e.height, 18);
        EXPECT_EQ(e.alive, 1);
    }
}

// The phase is the next random number modulo 320. From state 1 the generator gives 41 and then
// 18467, so the phases are 41 and 227. The empty entry between the two bouncers must not draw a
// number, or the second one would get the third of the sequence.
TEST_F(LevelModel, BouncersTakeThePhaseFromTheNeverSeededGenerator)
{
    stage.random = 1;   // as at program start
    TestBlock b(50);
    b.enemy(6, 20, 15).enemy(0, 0, 0).enemy(6, 30, 15);
    b.begin(stage);
    ASSERT_EQ(level.numEnemies, 2);
    const EnemyRecord &e = level.enemies[0];
    EXPECT_EQ(e.phase, 41);
    EXPECT_EQ(e.dx, 0);
    EXPECT_EQ(e.mode, MODE_BOUNCER);
    EXPECT_EQ(e.stompable, 2);
    EXPECT_EQ(e.baseY, 126);
    EXPECT_EQ(level.enemies[1].phase, 18467 % 320);   // the sequence runs on
    // The random state is deliberately not put back to 1 here; if beginning a stage reset it, the
    // phase would be 41 again.
    b.begin(stage);
    EXPECT_NE(level.enemies[0].phase, 41);             // and across stages
}

// When a whole pattern is found, its object goes into a list with its place in pixels, 8 to a
// cell, and its cells become 0. An incomplete pattern has to stay in the map as plain tiles, which
// the lone 43 and the lone 5 check.
TEST_F(LevelModel, PatternPassesCutObjectsOutOfTheMap)
{
    TestBlock b(60);
    // gem at (2, 3), a lone 43 at (10, 3)
    b.tile(2, 3, 43).tile(3, 3, 44).tile(2, 4, 83).tile(3, 4, 84).tile(10, 3, 43);
    // bonus block, spent block, power-up block
    b.tile(12, 5, 45).tile(13, 5, 46).tile(14, 5, 47).tile(12, 6, 85).tile(13, 6, 86).tile(14, 6, 87);
    b.tile(16, 5, 40).tile(17, 5, 41).tile(18, 5, 42).tile(16, 6, 80).tile(17, 6, 81).tile(18, 6, 82);
    // Differs from the plain block only in its first tile, 254 instead of 45, and that alone sets
    // flag to 1.
    b.tile(20, 5, 254).tile(21, 5, 46).tile(22, 5, 47).tile(20, 6, 85).tile(21, 6, 86).tile(22, 6, 87);
    // four stacked rows of bricks, ledge, lone 5
    for (int r = 10; r < 14; r++)
        b.tile(30, r, 1).tile(31, r, 2).tile(32, r, 3);
    b.tile(40, 8, 4).tile(41, 8, 5).tile(45, 8, 5);
    b.begin(stage);

    ASSERT_EQ(level.numGems, 1);
    EXPECT_EQ(level.gems[0].x, 16);
    EXPECT_EQ(level.gems[0].y, 24);
    for (int c : {2, 3})
        for (int r : {3, 4})
            EXPECT_EQ(tileAt(level, c, r), 0);
    EXPECT_EQ(tileAt(level, 10, 3), 43);
    EXPECT_EQ(tileClassAt(level, 10, 3), TileClass::Free);

    ASSERT_EQ(level.numBonusBlocks, 3);   // passes in order: plain, spent, power-up
    EXPECT_EQ(level.bonusBlocks[0].x, 96);
    EXPECT_EQ(level.bonusBlocks[0].state, 0);
    EXPECT_EQ(level.bonusBlocks[1].x, 128);
    EXPECT_EQ(level.bonusBlocks[1].state, 18);
    EXPECT_EQ(level.bonusBlocks[2].x, 160);
    EXPECT_EQ(level.bonusBlocks[2].flag, 1);
    EXPECT_EQ(level.bonusBlocks[0].flag, 0);

    // A brick uses up two rows, so rows 10 to 13 make two bricks, with tops at 8 * 10 = 80 and 8 *
    // 12 = 96. If the lower row were not used up, another brick would start at row 11.
    ASSERT_EQ(level.numBricks, 2);
    EXPECT_EQ(level.bricks[0].y, 80);
    EXPECT_EQ(level.bricks[1].y, 96);

    ASSERT_EQ(level.numLedges, 1);
    EXPECT_EQ(level.crumblingLedges[0].x, 320);
    EXPECT_EQ(tileAt(level, 45, 8), 5);
    EXPECT_EQ(tileClassAt(level, 45, 8), TileClass::Solid);

    // The map ends at 25 * 8 = 200, so the slots of flying gems all start out below it.
    for (const FlyingGem &g : level.flyingGems)
        EXPECT_GT(g.y, 200);
}

// The movement looks only at the bricks and bonus blocks near a body: in every
// built-in stage the ranges hold every object within reach, wherever the body
// is, the bonus blocks once each and in list order, a block added after the
// scan (as a hit block is in the previews) included.
TEST_F(LevelModel, ObjectsNearAPlaceAreThoseWithinReach)
{
    for (int s = 1; s <= STAGE_COUNT; s++) {
        beginStage(stage, stageTable[s].block, stageTable[s].length);
        // Goes to the end of the list whatever its x, for instance 8 * 17 = 136 in stage 1, so the
        // list need not be in order of x any more and one run of indices may not be enough.
        level.bonusBlocks[level.numBonusBlocks++] = MapObject{8 * (s * 17 % 300), 64, 10, 0};
        // Starts left of the map and moves by a fraction, so that places between whole pixels and
        // cells are tried as well.
        for (double x = -40.5; x < 8 * 370; x += 5.25) {
            // The range may hold bricks out of reach, but it must not miss one within reach; only
            // that direction is checked.
            IndexRange near = bricksNear(level, x, 32);
            for (int i = 0; i < level.numBricks; i++) {
                bool within = level.bricks[i].x >= x - 32 && level.bricks[i].x <= x + 32;
                if (within) {
                    ASSERT_TRUE(i >= near.first && i < near.end) << "stage " << s << " x " << x << " brick " << i;
                }
            }
            // Both lists keep only blocks within reach, so extra ones in the runs do no harm.
            // Comparing the indices as sequences still catches a missed block, one given twice by
            // overlapping runs, and runs in the wrong order.
            std::vector<int> seen, wanted;
            BonusRanges blocks = bonusBlocksNear(level, x, 32);
            for (int r = 0; r < blocks.count; r++)
                for (int i = blocks.runs[r].first; i < blocks.runs[r].end; i++)
                    if (level.bonusBlocks[i].x >= x - 32 && level.bonusBlocks[i].x <= x + 32)
                        seen.push_back(i);
            for (int i = 0; i < level.numBonusBlocks; i++)
                if (level.bonusBlocks[i].x >= x - 32 && level.bonusBlocks[i].x <= x + 32)
                    wanted.push_back(i);
            ASSERT_EQ(seen, wanted) << "stage " << s << " x " << x;
        }
    }
}

TEST_F(LevelModel, ObjectsBeyondAFullListStayMapTiles)
{
    // 200 column pairs times 12 row pairs make 2400 gems, which has to be more than MAX_GEMS for
    // the test to mean anything.
    int placed = 0;
    TestBlock b(410);
    for (int col = 0; col < 400; col += 2)
        for (int r = 0; r < 24; r += 2, placed++)
            b.tile(col, r, 43).tile(col + 1, r, 44).tile(col, r + 1, 83).tile(col + 1, r + 1, 84);
    b.begin(stage);
    EXPECT_GT(placed, MAX_GEMS);
    EXPECT_EQ(level.numGems, MAX_GEMS);
    // Tile 43 is the top left corner of a gem and is cleared with it, so each one still in the map
    // stands for one gem that found no room in the list.
    int left = 0;
    for (int col = 0; col < 400; col++)
        for (int r = 0; r < 25; r++)
            left += tileAt(level, col, r) == 43;
    EXPECT_EQ(left, placed - MAX_GEMS);
}

// The first and last code of every range and the code after it.
TEST(TileClasses, EveryRangeFromItsFirstToItsLastCode)
{
    const TileClass S = TileClass::Solid, F = TileClass::Free, D = TileClass::Deadly;
    // The ranges follow each other without a gap, so `after` is the class of the next range's
    // first code. The last range ends at 254, which keeps the lookup of last + 1 inside a table of
    // 256 codes.
    struct Range { int first, last; TileClass cls, after; };
    const Range ranges[] = {
        {0, 0, F, S},       {1, 5, S, F},       {6, 6, F, S},         {7, 7, S, D},       {8, 11, D, S},
        {12, 42, S, F},     {43, 44, F, S},     {45, 47, S, F},       {48, 53, F, S},     {54, 59, S, D},
        {60, 63, D, S},     {64, 82, S, F},     {83, 84, F, S},       {85, 87, S, F},     {88, 93, F, S},
        {94, 97, S, F},     {98, 99, F, D},     {100, 103, D, S},     {104, 105, S, D},   {106, 109, D, S},
        {110, 133, S, F},   {134, 156, F, D},   {157, 157, D, S},     {158, 173, S, F},   {174, 195, F, D},
        {196, 198, D, S},   {199, 213, S, F},   {214, 235, F, D},     {236, 238, D, S},   {239, 254, S, TileClass::Exit},
    };
    for (const Range &r : ranges) {
        EXPECT_EQ(tileClassTable[r.first], r.cls) << "code " << r.first;
        EXPECT_EQ(tileClassTable[r.last], r.cls) << "code " << r.last;
        EXPECT_EQ(tileClassTable[r.last + 1], r.after) << "code " << r.last + 1;
    }
    EXPECT_EQ(tileClassTable[END_MARKER_TILE], TileClass::Exit);
}

// The hop curve is built at compile time; it must be the curve of the C library's sine.
TEST(TileClasses, HopCurveIsTheSineCurve)
{
    // The angle grows by about pi / 80 per entry, so one hop takes 80 entries and the 320 entries
    // hold four, matching the bouncers' phase of 0 to 319.
    for (int i = 0; i < 320; i++)
        EXPECT_EQ(bounceTable[i], (int32_t)(std::fabs(std::sin(i * 0.0392699095)) * 56)) << i;
    // The peak is 55 and not 56: the sine at entry 40 falls a hair short of 1 and the cast cuts
    // the fraction off.
    EXPECT_EQ(bounceTable[40], 55);
    EXPECT_EQ(bounceTable[80], 0);
}

TEST_F(LevelModel, MapReadsOutsideTheBufferAreEmpty)
{
    TestBlock longer(40);   // a longer stage played before: nothing of it is left
    longer.row(0, 0, 39, 7);
    longer.begin(stage);
    TestBlock b(10);
    b.row(0, 0, 9, 7);
    b.begin(stage);
    // Offsets count from the first map byte, after the header. This one is therefore the byte just
    // before the buffer, and the next lies past its end.
    EXPECT_EQ(mapByte(level, -LEVEL_HEADER_SIZE - 1), 0);
    EXPECT_EQ(mapByte(level, LEVEL_BUFFER_SIZE), 0);
    EXPECT_EQ(tileAt(level, 11, 0), 0);   // beyond the block
    // The map is stored column by column, so row 25 of column 0 is byte 25, which is row 0 of
    // column 1.
    EXPECT_EQ(tileAt(level, 0, 25), 7);   // a row past 24 runs into the next column
}

// Counts the columns whose row-0 tile is the end marker.
static int endMarkerColumn(const Level &level, int columns)
{
    for (int c = 0; c < columns; c++)
        if (tileAt(level, c, 0) == END_MARKER_TILE)
            return c;
    // The result is the index of the first column with the marker, and as columns start at 0, -1
    // can only mean that there is none.
    return -1;
}

TEST_F(LevelModel, StageOneHasItsFigures)
{
    const StageEntry &s = stageTable[1];
    ASSERT_NE(s.block, nullptr);
    EXPECT_EQ(s.length, 9181);
    EXPECT_EQ(s.theme, 0);
    beginStage(stage, s.block, s.length);
    // 9181 - 129 leaves 9052 bytes, which is 362 columns of 25 and 2 bytes over; the division
    // drops those.
    EXPECT_EQ((s.length - LEVEL_HEADER_SIZE) / MAP_ROWS, 362);
    EXPECT_EQ(level.numEnemies, 14);
    EXPECT_EQ(endMarkerColumn(level, 362), 360);
    bool codes[4] = {};
    int fastFlyers = 0;
    for (int k = 0; k < LEVEL_ENTRY_COUNT; k++) {
        // After one leading byte come entries of four: code, high and low byte of the column, row.
        const uint8_t *e = s.block + 1 + 4 * k;
        int column = e[1] * 256 + e[2];
        if (e[0] <= 3)
            codes[e[0]] = true;
        if (e[0] == 100) {
            fastFlyers++;
            EXPECT_EQ(column, 210);
            EXPECT_EQ(e[3], 10);
        }
    }
    EXPECT_TRUE(codes[0] && codes[1] && codes[3]);
    EXPECT_EQ(fastFlyers, 1);
    // Code 255 has two uses: in row 0 it marks the end of the map, here at column 360, and at body
    // height it is the exit the player walks into.
    for (int c = 355; c <= 356; c++)
        for (int r = 20; r <= 22; r++)
            EXPECT_EQ(tileAt(level, c, r), 255);
    // the brick floor starts at column 0
    EXPECT_EQ(level.bricks[0].x, 0);
    EXPECT_EQ(level.bricks[0].y, 184);
}

TEST_F(LevelModel, TitleMapHasItsFigures)
{
    ASSERT_EQ(titleMapLength, 6431);
    beginStage(stage, titleMap, titleMapLength);
    EXPECT_EQ(level.numEnemies, 0);
    EXPECT_EQ(endMarkerColumn(level, 252), 250);
    EXPECT_EQ(level.numGems, 3);
    EXPECT_EQ(level.numLedges, 6);
    EXPECT_GT(level.numBricks, 40);
    EXPECT_GT(level.numBonusBlocks, 40);
    // Byte 0 lies before the entries and is left out; zeros in the rest mean empty entries, hence
    // no enemies.
    for (int k = 1; k < LEVEL_HEADER_SIZE; k++)
        EXPECT_EQ(titleMap[k], 0);
}
