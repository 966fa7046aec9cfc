// The level compiler: a small source into the stored block, and the messages
// that name file, line and column for sources that break the format.
#include <gtest/gtest.h>
#include <string>
#include "tools/datagen/levels_compile.h"

// A valid source of the given width with one enemy line; lines numbered from 1.
static std::string source(int columns, const std::string &enemies = "walker0 2 20\n")
{
    std::string text = "# a test stage\nlength " + std::to_string(129 + 25 * columns + 2) +
                       "\ntheme 2\nlegend\n. 0 sky\nX 255 end\n[ 1 brick\n= 2 brick\n] 3 brick\nmap\n";
    for (int r = 0; r < 25; r++) {
        std::string row(columns, '.');
        if (r == 0)
            row[columns - 1] = 'X';
        if (r >= 23)
            row.replace(0, 3, "[=]");
        text += row + "\n";
    }
    return text + "\nenemies\n" + enemies;
}

TEST(LevelCompiler, CompilesHeaderAndColumns)
{
    CompiledLevel level;
    std::string error;
    ASSERT_TRUE(compileLevelSource("t.txt", source(6, "walker3 5 20\nfastflyer 2 10\n100 3 4\n"), level, error))
        << error;
    ASSERT_EQ(level.block.size(), 129u + 25 * 6 + 2);
    const std::vector<uint8_t> &b = level.block;
    EXPECT_EQ(level.theme, 2);
    EXPECT_EQ(level.columns, 6);
    EXPECT_EQ(level.enemies, 3);
    const uint8_t header[] = {0, 3, 0, 5, 20, 100, 0, 2, 10, 100, 0, 3, 4, 0};
    for (size_t i = 0; i < sizeof header; i++)
        EXPECT_EQ(b[i], header[i]) << "byte " << i;
    EXPECT_EQ(b[129 + 25 * 5 + 0], 255);   // column 5, row 0
    EXPECT_EQ(b[129 + 25 * 0 + 23], 1);
    EXPECT_EQ(b[129 + 25 * 1 + 24], 2);
    EXPECT_EQ(b[129 + 25 * 2 + 23], 3);
    EXPECT_EQ(b[b.size() - 1], 0);
}

TEST(LevelCompiler, RejectsBrokenSourcesWithFileLineAndColumn)
{
    struct Case {
        std::string text;
        const char *message;
    };
    std::string wide = source(6);
    std::string shortMap = source(6);
    shortMap.erase(shortMap.find("......\n"), 7);   // drop one map row
    std::string unknown = source(6);
    unknown[unknown.find("......\n", unknown.find("map\n")) + 2] = 'Q';
    const Case cases[] = {
        {shortMap, "t.txt:34:1: map has 24 rows, needs 25"},
        {unknown, "t.txt:12:3: character 'Q' is not in the legend"},
        {source(6, "walker0 6 20\n"), "t.txt:38:1: enemy at column 6, row 20 lies outside the map (columns 1-5, rows 0-24)"},
        {source(6, "walker0 0 20\n"), "t.txt:38:1: enemy at column 0, row 20 lies outside the map (columns 1-5, rows 0-24)"},
        {source(6, "walker0 2 25\n"), "t.txt:38:1: enemy at column 2, row 25 lies outside the map (columns 1-5, rows 0-24)"},
        {source(6, "dragon 2 20\n"), "t.txt:38:1: unknown enemy kind 'dragon'"},
        {source(6, "9 2 20\n"), "t.txt:38:1: unknown enemy kind '9'"},   // no sprite row for it
        {source(6, "walker0 2\n"), "t.txt:38:1: enemy lines are KIND COLUMN ROW"},
        {"length 9999999\n" + wide, "t.txt:1:8: length must be a number from 0 to 20000"},
    };
    for (const Case &c : cases) {
        CompiledLevel level;
        std::string error;
        EXPECT_FALSE(compileLevelSource("t.txt", c.text, level, error));
        EXPECT_EQ(error, c.message);
    }
}

// Without a length line the block is as long as the map needs; the game holds
// no more than 20000 bytes, so a wider map is refused instead of cut short.
TEST(LevelCompiler, MapWiderThanABlockHoldsIsRefused)
{
    auto withoutLength = [](std::string text) {
        size_t at = text.find("length ");
        return text.erase(at, text.find('\n', at) - at + 1);
    };
    CompiledLevel level;
    std::string error;
    ASSERT_TRUE(compileLevelSource("t.txt", withoutLength(source(794)), level, error)) << error;
    EXPECT_EQ(level.block.size(), 129u + 25 * 794);
    EXPECT_FALSE(compileLevelSource("t.txt", withoutLength(source(795)), level, error));
    EXPECT_EQ(error, "t.txt:1:1: 795 columns need 20004 bytes, more than a level block's 20000");
}
