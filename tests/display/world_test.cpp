// Loading world sets: files, order, progress texts, cut-outs and tables.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/world.h"
#include "gameplay/level.h"
#include "core/game_state.h"
#include "tests/display/display_fixture.h"

namespace {

// One-pixel files whose value tells which file filled a buffer.
// One marked pixel, then black up to the largest picture a world loads (a cave's
// background): a file shorter than what is asked of it cannot be opened.
void writeMarker(const char *name, uint16_t value)
{
    // 441600 bytes are 220800 pixels, or 960 x 230: rows 0 to 229 of a background buffer.
    std::vector<uint16_t> pixels(441600 / 2, 0);
    pixels[0] = value;
    writeTga(std::string("Data/") + name, pixels);
}

// Gives each file its own value, so that a buffer's first pixel tells its source: tiles 0x101 to
// 0x104, background 0x200, strips 0x300 to 0x313, objects 0x400. `skip` names one file to leave
// out. Theme 4 must not be passed, as its table entries are null.
void writeWorldFiles(int theme, const char *skip = nullptr)
{
    // The null test comes first, because a std::string may not be compared with a null pointer;
    // the comparison itself is by content.
    auto put = [skip](const std::string &name, uint16_t v) {
        if (!skip || name != skip)
            writeMarker(name.c_str(), v);
    };
    const char *tiles[8] = {"Pexel", "Snow", "CavePex", "TitlePex", nullptr, "Snow", "Snow", "LavaPex"};
    for (int i = 1; i <= 4; i++)
        put(std::string(tiles[theme]) + std::to_string(i) + ".tga", (uint16_t)(0x100 + i));
    // Only themes 0, 3 and 7 have an animated strip, 20 pictures on top of the background; the
    // others have a single still background.
    if (theme == 0 || theme == 3 || theme == 7) {
        put(theme == 0 ? "MountainsWater1.tga" : theme == 3 ? "MountainsWater2.tga" : "MountainsLava.tga", 0x200);
        for (int f = 0; f < 20; f++) {
            char name[32];
            // Lava numbers are padded to two digits (Lava00 to Lava19), water numbers are not
            // (Water1_0 to Water1_19).
            if (theme == 7)
                snprintf(name, sizeof name, "Lava%02d.tga", f);
            else
                snprintf(name, sizeof name, "Water%d_%d.tga", theme == 0 ? 1 : 2, f);
            put(name, (uint16_t)(0x300 + f));
        }
    } else {
        put(theme == 1 ? "MountainsSnow.tga" : theme == 5 ? "Cave3.tga" : "Cave2.tga", 0x200);
    }
    const char *objects[8] = {"objects.tga", "SnowObj.tga", "CaveObj.tga", "TitleObj.tga", nullptr,
                              "SnowObj.tga", "SnowObj.tga", "LavaObj.tga"};
    put(objects[theme], 0x400);
}

// The visible picture after writing the given texts at the loading place on a black screen.
std::vector<uint16_t> loadingPicture(const std::vector<const char *> &texts)
{
    // The screen is saved and put back, so a caller can compare it with the returned picture in
    // one expression, whichever side is evaluated first.
    std::vector<uint16_t> saved(display.visible, display.visible + 320 * 240);
    memset(display.visible, 0, sizeof display.visible);
    for (const char *t : texts)
        drawTextOnScreen(t, 120, 50, textColour);
    std::vector<uint16_t> out(display.visible, display.visible + 320 * 240);
    memcpy(display.visible, saved.data(), sizeof display.visible);
    return out;
}

}  // namespace

TEST(WorldGraphics, EachWorldLoadsItsFilesInOrderBehindTheLoadingTexts)
{
    struct Case { int theme; bool animated; std::vector<const char *> texts; };
    const Case cases[] = {
        {0, true, {"LOADING   ", "LOADING.  ", "LOADING.. ", "LOADING..."}},
        {3, true, {"LOADING   ", "LOADING.  ", "LOADING.. ", "LOADING..."}},
        {7, true, {"LOADING   ", "LOADING.  ", "LOADING.. ", "LOADING..."}},
        {1, false, {"LOADING   "}},
        {2, false, {"LOADING   "}},
        {5, false, {"LOADING   "}},
        {6, false, {"LOADING   "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.theme);
        ScratchFolder scratch("world-" + std::to_string(c.theme));
        freshDisplay(false);
        setupTextColours();
        writeWorldFiles(c.theme);
        // Cleared so that a pixel from the world before cannot pass for one loaded now; the 7
        // below makes the reset to 0 visible.
        memset(backgroundFrames, 0, sizeof backgroundFrames);
        backgroundFrame = 7;
        loadWorldGraphics(c.theme);

        // Sheet i comes from file i + 1, so sheet 0 must hold 0x101. The expected values go
        // through the same pixel conversion as the loaded ones.
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(tileSheets[i][0], convertTgaPixel((uint16_t)(0x101 + i), readPixelLayout()));
        EXPECT_EQ(objectSheet[0], convertTgaPixel(0x400, readPixelLayout()));
        EXPECT_EQ(backgroundFrame, 0);
        uint16_t mountains = convertTgaPixel(0x200, readPixelLayout());
        // An animated world has the mountains in all 20 frames, each with its own strip from row
        // 185 down. A still world fills frame 0 only, and row 185 is black there because the
        // marker file is.
        for (int f = 0; f < 20; f++) {
            uint16_t strip = c.animated ? convertTgaPixel((uint16_t)(0x300 + f), readPixelLayout()) : 0;
            EXPECT_EQ(backgroundFrames[f][0], c.animated || f == 0 ? mountains : 0) << "frame " << f;
            EXPECT_EQ(backgroundFrames[f][185 * 960], strip) << "frame " << f;
            EXPECT_EQ(backgroundFrames[f][230 * 960], 0);   // rows 230-239 are never loaded
        }
        // The dots add up at one place: three for the strip worlds, none for the others.
        EXPECT_EQ(std::vector<uint16_t>(display.visible, display.visible + 320 * 240), loadingPicture(c.texts));
    }
}

TEST(WorldGraphicsDeathTest, FileNamesOfTheStripWorlds)
{
    struct Case { int theme; const char *missing; const char *message; };
    // The last strip number shows that loading reaches frame 19, and Lava00 that the padding is
    // kept. The messages are regular expressions: four backslashes in the source match a single
    // one in the output.
    const Case cases[] = {
        {0, "Water1_19.tga", "Unable to open Data\\\\Water1_19.tga!"},
        {7, "Lava00.tga", "Unable to open Data\\\\Lava00.tga!"},
        {7, "Lava19.tga", "Unable to open Data\\\\Lava19.tga!"},
        {3, "TitleObj.tga", "Unable to open Data\\\\TitleObj.tga!"},
        {5, "Cave3.tga", "Unable to open Data\\\\Cave3.tga!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        ScratchFolder scratch("world-missing");
        freshDisplay(false);
        writeWorldFiles(c.theme, c.missing);
        // EXPECT_EXIT runs the load in a child process, so the exit with code 1 does not end the
        // test program.
        EXPECT_EXIT(loadWorldGraphics(c.theme), testing::ExitedWithCode(1), c.message);
    }
}

TEST(WorldGraphics, AnUnknownWorldLoadsNothingButStillRebuilds)
{
    ScratchFolder scratch("world-4");
    freshDisplay(false);
    // A pattern with no zero in it: column 120 of row 32 holds 120 + 1 + 32 * 7 = 345, which
    // cannot be mistaken for the cleared enemy frames.
    for (int i = 0; i < 64000; i++)
        spriteSheet[i] = (uint16_t)(i % 320 + 1 + (i / 320) * 7);
    backgroundFrame = 12;
    memset(enemyFrames, 0, sizeof enemyFrames);
    loadWorldGraphics(4);   // no files exist here: nothing may be opened
    EXPECT_EQ(backgroundFrame, 0);
    // Kind 7 begins at column 120 of row 32. A match here shows that the frames were cut out again
    // although no sheet was loaded.
    EXPECT_EQ(enemyFrames[40 * 7][0], spriteSheet[32 * 320 + 120]);
}

TEST(WorldGraphics, CutOutsComeFromTheirSheetPlaces)
{
    freshDisplay(false);
    for (int i = 0; i < 64000; i++) {
        // Odd factors keep all 64000 values different even after wrapping at 16 bits, so a match
        // proves the exact sheet position.
        spriteSheet[i] = (uint16_t)(i * 7 + 1);
        objectSheet[i] = (uint16_t)(i * 3 + 2);
    }
    cutOutFrames();
    auto sheetAt = [](const uint16_t *sheet, int x, int y) { return sheet[y * 320 + x]; };
    // Player: both forms, mirrored frames, the dying frame at column 118.
    EXPECT_EQ(playerFrames[2][0], sheetAt(spriteSheet, 48, 0));
    // Frame 7 mirrors frame 2: its left pixel is the right edge of the 24-pixel cell at column 48.
    EXPECT_EQ(playerFrames[7][0], sheetAt(spriteSheet, 48 + 23, 0));
    // Pixel 24 * 23 + 5 is column 5 of row 23, hence sheet column 118 + 5.
    EXPECT_EQ(playerFrames[25][24 * 23 + 5], sheetAt(spriteSheet, 123, 23));
    EXPECT_EQ(playerFrames[13][24], sheetAt(spriteSheet, 72, 159));
    EXPECT_EQ(playerFrames[35][0], sheetAt(spriteSheet, 118, 158));
    // Pixel 63 is the last of an 8 x 8 picture that starts at row 24.
    EXPECT_EQ(flyingGemFrame[63], sheetAt(spriteSheet, 7, 31));
    // Enemies: kind 6 frame 4, its mirror, kind 7 from column 120; frame 4 of kind 7 stays empty.
    EXPECT_EQ(enemyFrames[40 * 6 + 4][24 * 17], sheetAt(spriteSheet, 96, 32 + 18 * 6 + 17));
    // Mirrored enemy frames lie 20 after their originals, so 24 is the mirror of 4.
    EXPECT_EQ(enemyFrames[40 * 6 + 24][0], sheetAt(spriteSheet, 96 + 23, 32 + 18 * 6));
    for (int r = 0; r < 18; r++)
        for (int col = 0; col < 24; col++)
            ASSERT_EQ(enemyFrames[40 * 7 + 20][r * 24 + col], enemyFrames[40 * 7][r * 24 + 23 - col]);
    // Column 192 is 120 + 3 * 24.
    EXPECT_EQ(enemyFrames[40 * 7 + 3][0], sheetAt(spriteSheet, 192, 32));
    // Objects.
    EXPECT_EQ(gemFrames[9][0], sheetAt(objectSheet, 144, 0));
    EXPECT_EQ(bonusBlockFrames[7][0], sheetAt(objectSheet, 168, 16));
    // The lower row starts at frame 10: frame 18 is its ninth cell, 8 * 24 = 192.
    EXPECT_EQ(bonusBlockFrames[18][0], sheetAt(objectSheet, 192, 32));
    // Frames 8 and 9 lie between the two rows, have no place on the sheet and stay zero.
    EXPECT_EQ(bonusBlockFrames[8][0], 0);
    EXPECT_EQ(bonusBlockFrames[9][24 * 16 - 1], 0);
    EXPECT_EQ(brickFrames[4][24 * 15 + 23], sheetAt(objectSheet, 96 + 23, 48 + 15));
    // Ledges are 16 pixels wide, so frame 5 starts at column 80.
    EXPECT_EQ(ledgeFrames[5][0], sheetAt(objectSheet, 80, 64));
}
