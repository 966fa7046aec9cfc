// Every stage block against its row of the stage table, through karvo-replay's
// --info report, and the stages' telling rows: the spent-block vault, the
// brick maze, the crowded lava field, the power-ups and the exit groups.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include "gameplay/level.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-replay/replay.h"

using nlohmann::json;

// Holds the known figures of each stage and checks them against two sources: the JSON report of
// karvo-replay and the raw bytes of the stage blocks. The report is parsed once and looked up by
// stage number, while exit tiles and enemy entries are read from stageTable directly. The tests
// then compare single rows, totals over the stages and the shape of the exit groups, so a changed
// stage needs its row here changed as well.
struct StageRow {
    int length, keptEnemies, columns, endMarker, theme;
    int exitWidth, exitHeight;   // the exit group before the end marker
};

// The empty row 0 lets a stage number serve as the index, as it does in stageTable.
static const StageRow stageRows[STAGE_COUNT + 1] = {
    {},
    {9181, 14, 362, 360, 0, 2, 3},  {10129, 8, 400, 281, 0, 2, 3}, {9181, 12, 362, 360, 0, 2, 3},
    {9181, 15, 362, 360, 2, 2, 3},  {9231, 16, 364, 362, 1, 2, 3}, {9181, 18, 362, 360, 1, 2, 3},
    {9181, 16, 362, 360, 5, 2, 3},  {9206, 7, 363, 361, 5, 2, 6},  {9181, 7, 362, 360, 5, 1, 6},
    {9206, 17, 363, 361, 3, 2, 3},  {9156, 19, 361, 359, 3, 2, 3}, {9206, 15, 363, 361, 3, 2, 3},
    {9181, 15, 362, 360, 3, 2, 3},  {9181, 15, 362, 360, 2, 2, 3}, {9181, 17, 362, 360, 2, 2, 3},
    {9181, 25, 362, 360, 7, 2, 3},  {9281, 19, 366, 364, 7, 2, 3}, {9231, 15, 364, 362, 7, 2, 3},
    {9181, 16, 362, 360, 7, 2, 3},
};

static const json &stageInfo()
{
    static json info = json::parse(stageTableJson());
    return info;
}

// The stage's report from --info.
static json stageReport(int stage)
{
    for (const json &s : stageInfo()["stages"])
        if (s["stage"] == stage)
            return s;
    // A null value marks a stage the report lacks; the table test stops on it before reading any
    // field.
    return json();
}

TEST(StageFigures, EveryStageMatchesItsRowOfTheTable)
{
    // With the count right and a report found for each number from 1 up, no stage can be listed
    // twice.
    ASSERT_EQ(stageInfo()["stages"].size(), (size_t)STAGE_COUNT);
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        json r = stageReport(s);
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r["length"], stageRows[s].length);
        EXPECT_EQ(r["keptEnemies"], stageRows[s].keptEnemies);
        EXPECT_EQ(r["columns"], stageRows[s].columns);
        EXPECT_EQ(r["endMarkerColumn"], stageRows[s].endMarker);
        EXPECT_EQ(r["theme"], stageRows[s].theme);
        EXPECT_EQ(stageTable[s].theme, stageRows[s].theme);
        // the block is header, whole columns and two spare bytes - stage 2 has none
        int spare = stageRows[s].length - LEVEL_HEADER_SIZE - MAP_ROWS * stageRows[s].columns;
        // Stage 1: 9181 bytes less a 129-byte header and 362 columns of 25 rows leaves 2. Stage 2:
        // 10129 - 129 - 400 * 25 = 0, so the loop below has nothing to look at there.
        EXPECT_EQ(spare, s == 2 ? 0 : 2);
        for (int i = stageRows[s].length - spare; i < stageRows[s].length; i++)
            EXPECT_EQ(stageTable[s].block[i], 0);
    }
}

TEST(StageFigures, TellingRowsHold)
{
    EXPECT_EQ(stageReport(4)["spentBlocks"], 781);
    EXPECT_EQ(stageReport(14)["bricks"], 672);
    EXPECT_EQ(stageReport(16)["keptEnemies"], 25);
    EXPECT_EQ(stageReport(16)["gems"], 122);
    int powerUps = 0;
    for (int s = 1; s <= STAGE_COUNT; s++)
        powerUps += stageReport(s)["powerUpBlocks"].get<int>();
    EXPECT_EQ(powerUps, 10);
    EXPECT_EQ(stageReport(6)["powerUpBlocks"], 2);
    EXPECT_EQ(stageReport(15)["powerUpBlocks"], 2);
    // no stage holds more objects than the lists' largest counts
    for (int s = 1; s <= STAGE_COUNT; s++) {
        // The limits are tight: stage 16 reaches the 122 gems and stage 14 the 672 bricks.
        json r = stageReport(s);
        EXPECT_LE(r["gems"].get<int>(), 122) << "stage " << s;
        EXPECT_LE(r["bonusBlocks"].get<int>(), 790) << "stage " << s;
        EXPECT_LE(r["bricks"].get<int>(), 672) << "stage " << s;
        EXPECT_LE(r["ledges"].get<int>(), 53) << "stage " << s;
    }
}

// Exit tiles (rows 1-24) of a stage as (column, row) pairs.
static std::set<std::pair<int, int>> exitTiles(int stage)
{
    std::set<std::pair<int, int>> tiles;
    const StageEntry &e = stageTable[stage];
    // Whole division drops the spare bytes: (9181 - 129) / 25 gives 362 columns. The map is stored
    // column by column, so a tile lies at MAP_ROWS * c + r past the header.
    int columns = (e.length - LEVEL_HEADER_SIZE) / MAP_ROWS;
    for (int c = 0; c < columns; c++)
        for (int r = 1; r < MAP_ROWS; r++)
            if (e.block[LEVEL_HEADER_SIZE + MAP_ROWS * c + r] == END_MARKER_TILE)
                tiles.insert({c, r});
    return tiles;
}

TEST(StageFigures, ExitGroupsSitJustBeforeTheEndMarker)
{
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const StageRow &row = stageRows[s];
        std::set<std::pair<int, int>> tiles = exitTiles(s), group, rest;
        // The 12 columns before the marker make up the group, 348 to 359 for a marker at 360;
        // tiles elsewhere go to rest.
        for (const auto &t : tiles)
            (t.first >= row.endMarker - 12 && t.first < row.endMarker ? group : rest).insert(t);
        // Has to stop the test, since begin() of an empty set may not be read below.
        ASSERT_FALSE(group.empty());
        // Pairs sort by column first, so the first one gives the left edge; the top row needs a
        // search, starting from 99, which is below the map.
        int left = group.begin()->first, top = 99;
        for (const auto &t : group)
            top = std::min(top, t.second);
        // The right count together with each cell found below means a full rectangle with no stray
        // tile in the window.
        EXPECT_EQ((int)group.size(), row.exitWidth * row.exitHeight);
        for (int c = left; c < left + row.exitWidth; c++)
            for (int r = top; r < top + row.exitHeight; r++)
                EXPECT_TRUE(group.count({c, r})) << "column " << c << " row " << r;
        std::set<std::pair<int, int>> extra;
        // Stage 4 alone has exit tiles far from its marker at 360; they must be exactly these six.
        if (s == 4)
            extra = {{266, 11}, {267, 11}, {268, 11}, {269, 11}, {279, 17}, {280, 17}};
        EXPECT_EQ(rest, extra);
    }
}

TEST(StageFigures, EveryEnemyKindAndObjectKindIsUsed)
{
    std::set<int> codes;
    int gems = 0, blocks = 0, bricks = 0, ledges = 0;
    for (int s = 1; s <= STAGE_COUNT; s++) {
        for (int k = 0; k < LEVEL_ENTRY_COUNT; k++) {
            // Entries are four bytes each after the first byte of the block, so they start at 1,
            // 5, 9 and so on.
            const uint8_t *entry = stageTable[s].block + 1 + 4 * k;
            // An entry with both of these bytes zero is skipped; otherwise its code would join the
            // set, and 0 is a code that has to come from an entry in use.
            if (entry[1] || entry[2])
                codes.insert(entry[0]);
        }
        json r = stageReport(s);
        gems += r["gems"].get<int>();
        // Spent blocks are counted among the bonus blocks and taken out here: stage 4 has 781 of
        // them, which leaves at most 9 under the limit of 790.
        blocks += r["bonusBlocks"].get<int>() - r["spentBlocks"].get<int>();
        bricks += r["bricks"].get<int>();
        ledges += r["ledges"].get<int>();
    }
    // Equality works both ways: a code no stage uses fails the test, and so does an unlisted one.
    EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 100}));
    EXPECT_GT(gems, 0);
    EXPECT_GT(blocks, 0);
    EXPECT_GT(bricks, 0);
    EXPECT_GT(ledges, 0);
}
