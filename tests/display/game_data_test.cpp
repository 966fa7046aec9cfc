// The generated pictures keep the conventions the code relies on: exact
// sizes, the key colour first in the first picture loaded, no invisible
// walls, transparent sprite borders where cut-outs meet.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "gameplay/level.h"

namespace {

// Reads the pictures from the data folder and checks their sizes and chosen cells against fixed
// sheet positions. readTga skips the 18-byte header and joins byte pairs, low byte first, into a
// flat list without a width, so each check supplies its own 320-pixel stride. A file that cannot
// be opened gives an empty list, which the size assertions catch before the object and sprite
// cells are indexed. Tile sheets are empty where they hold the key colour, object and sprite
// sheets where they hold 0.
std::vector<uint16_t> readTga(const std::string &name)
{
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint16_t> px;
    for (size_t i = 18; i + 1 < bytes.size(); i += 2)
        px.push_back((uint16_t)(bytes[i] | bytes[i + 1] << 8));
    return px;
}

// 31/0/31 in 5-5-5, as stored in the files.
const uint16_t KEY = 0x7C1F;

// True when tile t of a 320-wide sheet has any pixel other than the key.
bool tileDrawn(const std::vector<uint16_t> &sheet, int t)
{
    // Tiles lie 40 to a row: t = 45 starts at row 8, column 40. Code 255 reaches row 55, within a
    // sheet of 80 rows.
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            if (sheet[(t / 40 * 8 + r) * 320 + t % 40 * 8 + c] != KEY)
                return true;
    return false;
}

}  // namespace

TEST(GameData, EveryPictureHasItsExactSize)
{
    struct File { std::string name; int w, h; };
    std::vector<File> files = {
        {"HallOfFame.tga", 320, 240}, {"GameOver.tga", 320, 240}, {"LevelCompleted.tga", 320, 240},
        {"Sprites1.tga", 320, 200}, {"Wolken1.tga", 640, 23}, {"Wolken2.tga", 640, 42},
        {"MountainsWater1.tga", 960, 185}, {"MountainsWater2.tga", 960, 185}, {"MountainsLava.tga", 960, 185},
        {"MountainsSnow.tga", 960, 230}, {"Cave2.tga", 960, 230}, {"Cave3.tga", 960, 230},
    };
    // Each stem has four sheets of 320 x 80, room for 400 tiles apiece.
    for (const char *stem : {"Pexel", "Snow", "CavePex", "TitlePex", "LavaPex"})
        for (int i = 1; i <= 4; i++)
            files.push_back({stem + std::to_string(i) + ".tga", 320, 80});
    for (const char *obj : {"objects.tga", "SnowObj.tga", "CaveObj.tga", "TitleObj.tga", "LavaObj.tga"})
        files.push_back({obj, 320, 200});
    for (int f = 0; f < 20; f++) {
        char lava[16];
        // The lava names pad the frame number to two digits (Lava07.tga), the water names do not
        // (Water1_7.tga).
        snprintf(lava, sizeof lava, "Lava%02d.tga", f);
        files.push_back({lava, 960, 45});
        files.push_back({"Water1_" + std::to_string(f) + ".tga", 960, 45});
        files.push_back({"Water2_" + std::to_string(f) + ".tga", 960, 45});
    }
    // 18 header bytes plus two per pixel, so 320 x 240 must give 153618. A missing file makes
    // file_size throw, which also fails the test.
    for (const File &f : files)
        EXPECT_EQ(std::filesystem::file_size(std::string(KARVO_DATA_DIR) + "/" + f.name), 18u + 2u * f.w * f.h)
            << f.name;
}

TEST(GameData, TheFirstPictureLoadedStartsWithTheKeyAndEveryWorldUsesIt)
{
    std::vector<uint16_t> first = readTga("TitlePex1.tga");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], KEY);   // tile 0 is empty: the key is its first pixel
    for (const char *stem : {"Pexel", "Snow", "CavePex", "TitlePex", "LavaPex"})
        for (int i = 1; i <= 4; i++) {
            std::string name = stem + std::to_string(i) + ".tga";
            std::vector<uint16_t> sheet = readTga(name);
            SCOPED_TRACE(name);
            EXPECT_FALSE(tileDrawn(sheet, 0));
            // Solid, deadly and exit codes are never invisible.
            for (int t = 1; t < 256; t++)
                EXPECT_TRUE(tileClassTable[t] == TileClass::Free || tileDrawn(sheet, t)) << "code " << t;
            // The top bit is outside the three 5-bit channels and must stay clear.
            for (uint16_t p : sheet)
                ASSERT_EQ(p & 0x8000, 0);
        }
}

TEST(GameData, SpritesKeepZeroForTransparencyAndTheirCellsApart)
{
    std::vector<uint16_t> sprites = readTga("Sprites1.tga");
    // 320 x 200 pixels; the test stops here on a short list, before the loops index it.
    ASSERT_EQ(sprites.size(), 64000u);
    // Small frame 4 and the dying frame share columns 118-119: both leave them clear.
    for (int form = 0; form < 2; form++)
        for (int y = 0; y < 24; y++)
            for (int x = 118; x < 120; x++)
                EXPECT_EQ(sprites[(158 * form + y) * 320 + x], 0) << x << "," << y;
    // Every cut-out cell holds a figure.
    auto cellDrawn = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (sprites[y * 320 + x])
                    return true;
        return false;
    };
    // Kinds are 18 rows apart from row 32; kind 6 ends at 32 + 18 * 7 - 1 = 157, just above the
    // second form at row 158.
    for (int f = 0; f < 5; f++) {
        EXPECT_TRUE(cellDrawn(24 * f, 0, 24, 24));
        EXPECT_TRUE(cellDrawn(24 * f, 158, 24, 24));
        for (int k = 0; k < 7; k++)
            EXPECT_TRUE(cellDrawn(24 * f, 32 + 18 * k, 24, 18)) << "kind " << k << " frame " << f;
    }
    for (int f = 0; f < 4; f++)
        EXPECT_TRUE(cellDrawn(120 + 24 * f, 32, 24, 18));
    EXPECT_TRUE(cellDrawn(118, 0, 24, 24));
    EXPECT_TRUE(cellDrawn(0, 24, 8, 8));
}

TEST(GameData, ObjectSheetsLeaveTheEmptyFramesEmpty)
{
    for (const char *name : {"objects.tga", "SnowObj.tga", "CaveObj.tga", "TitleObj.tga", "LavaObj.tga"}) {
        SCOPED_TRACE(name);
        std::vector<uint16_t> sheet = readTga(name);
        ASSERT_EQ(sheet.size(), 64000u);
        // Empty means 0 here, unlike tileDrawn, which compares with the key.
        auto cellEmpty = [&](int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    if (sheet[y * 320 + x])
                        return false;
            return true;
        };
        EXPECT_TRUE(cellEmpty(80, 64, 16, 8));   // ledge frame 5: gone
        for (int f = 0; f < 5; f++)
            EXPECT_FALSE(cellEmpty(24 * f, 48, 24, 16)) << "brick " << f;
        for (int f = 0; f < 10; f++)
            EXPECT_FALSE(cellEmpty(16 * f, 0, 16, 16)) << "gem " << f;
    }
}
