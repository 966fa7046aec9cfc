// The blitters: SIMD and plain paths agree, tile positions and keys, sprite
// reject bounds, blends; on 5-6-5 and 5-5-5.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <tuple>
#include <random>
#include "display/blit.h"
#include "display/display.h"
#include "display/world.h"
#include "gameplay/player.h"
#include "tests/display/display_fixture.h"

namespace {

// Draws with the blitters into the shared display, then checks single pixels or whole-buffer
// snapshots read back from it. Each test calls freshDisplay, which clears the buffer, the key
// colour and the SIMD switch, so noise and colourKey are set after it. The path comparison runs
// each draw twice from one saved frame, while the other tests use simple pictures with known
// results. drawnTilePhase selects the tile sheet and outlasts a test, so the test that moves it
// off 0 puts it back.
const uint16_t KEY = 0xF81F;

// A frame buffer, tile sheet and source pictures full of noise with keys and zeros sprinkled in.
struct NoiseSetup {
    std::vector<uint16_t> source;
    // Call it after freshDisplay, which would wipe the frame and the key again. A fixed seed gives
    // the same noise on every run, so a mismatch can be repeated.
    explicit NoiseSetup(unsigned seed)
    {
        std::mt19937 rng(seed);
        for (uint16_t &p : display.frameSurface)
            p = (uint16_t)rng();
        for (uint16_t &p : tileSheets[drawnTilePhase & 3])
            p = rng() % 3 == 0 ? KEY : (uint16_t)rng();
        source.resize(960 * 240);
        for (uint16_t &p : source)
            p = rng() % 3 == 0 ? 0 : (uint16_t)rng();
        colourKey = KEY;
    }
};

// Runs draw once per path from the same start; returns the start and both results.
template <typename Draw>
std::tuple<std::vector<uint16_t>, std::vector<uint16_t>, std::vector<uint16_t>> bothPaths(Draw draw)
{
    std::vector<uint16_t> start = framePixels();
    mmxPresent = false;
    draw();
    std::vector<uint16_t> plain = framePixels();
    // Keyed and zero pixels show what was there before, so the second path has to start from the
    // same frame, not from the first one's result.
    memcpy(display.frameSurface, start.data(), start.size() * 2);
    mmxPresent = true;
    draw();
    std::vector<uint16_t> simd = framePixels();
    mmxPresent = false;
    return {start, plain, simd};
}

}  // namespace

TEST(Blitters, SimdAndPlainPathsDrawTheSamePixels)
{
    for (bool use555 : {false, true}) {
        freshDisplay(use555);
        NoiseSetup noise(use555 ? 7 : 3);
        const uint16_t *src = noise.source.data();
        struct Named { const char *name; std::function<void()> draw; };
        // Tiles run 40 to a row: tile 45 goes to x 37, y 9, and column 0 starts at x -3, outside
        // the field. Offsets such as src + 5 move the source off an eight-byte boundary.
        const Named draws[] = {
            {"tile keyed", [] { for (int t = 0; t < 256; t++) drawTileKeyed(t, (t % 40) * 8 - 3, (t / 40) * 8 + 1); }},
            {"tile code above 255", [] { drawTileKeyed(256 + 45, 17, 5); }},
            {"sprite 24 x 18", [src] { drawSprite(src, 13, 7, 24, 18); }},
            {"sprite 8 x 8 in guard band", [src] { drawSprite(src + 5, -80, -40, 8, 8); }},
            {"sprite 304 wide", [src] { drawSprite(src, 9, 100, 304, 8); }},
            {"sprite 80 wide", [src] { drawSprite(src + 3, 319, 239, 80, 8); }},
            {"band", [src] { drawBand(src + 17, 42, 24); }},
            {"copy field", [src] { copyField(src + 11, 960); }},
            {"copy field 320 wide", [src] { copyField(src, 320); }},
        };
        for (const Named &d : draws) {
            SCOPED_TRACE(std::string(d.name) + (use555 ? " 5-5-5" : " 5-6-5"));
            auto [start, plain, simd] = bothPaths(d.draw);
            EXPECT_EQ(plain, simd);
            EXPECT_NE(plain, start);   // the case really drew something
        }
    }
}

TEST(Blitters, TileCodesReadTheirSheetPlaceAndLandThirtyRowsLower)
{
    freshDisplay(false);
    drawnTilePhase = 2;
    memset(tileSheets[2], 0, sizeof tileSheets[2]);
    colourKey = KEY;
    // 255 is 6 * 40 + 15, hence row 6 * 8 = 48 and column 15 * 8 = 120.
    tileSheets[2][48 * TILE_SHEET_WIDTH + 120] = 0x1234;   // tile 255's top-left pixel
    tileSheets[2][55 * TILE_SHEET_WIDTH + 127] = 0x4321;   // and its bottom-right
    drawTileKeyed(255, 10, 20);
    EXPECT_EQ(*fieldPixel(10, 50), 0x1234);
    EXPECT_EQ(*fieldPixel(17, 57), 0x4321);
    drawTileKeyed(255 + 256, 40, 20);   // only the low 8 bits count
    EXPECT_EQ(*fieldPixel(40, 50), 0x1234);
    // freshDisplay leaves the phase alone, so it is put back for the tests that follow.
    drawnTilePhase = 0;
}

TEST(Blitters, CodeZeroAndTheKeyLeaveTheSceneAlone)
{
    for (bool use555 : {false, true}) {
        freshDisplay(use555);
        // Both values are full red and blue without green, 31/0/31, in their own layout.
        uint16_t key = use555 ? 0x7C1F : KEY;
        colourKey = key;
        drawnTilePhase = 0;
        for (uint16_t &p : tileSheets[0])
            p = 0x0842;   // dark grey everywhere, tile 0 included
        tileSheets[0][1 * 8] = key;   // tile 1's first pixel is transparent
        for (uint16_t &p : display.frameSurface)
            p = 0x7BCF;
        std::vector<uint16_t> before = framePixels();
        // Tile 0 holds grey pixels here, so an unchanged frame shows that code 0 itself is
        // skipped, not that its picture is transparent.
        drawTileKeyed(0, 0, 0);
        drawTileBlendKeyed(0, 0, 0);
        EXPECT_EQ(framePixels(), before);

        drawTileBlend(0, 0, 0);   // tile 0 of the sheet, blended anyway
        EXPECT_EQ(*fieldPixel(0, 30), blendPixel(0x0842, 0x7BCF, halfMask));
        EXPECT_EQ(*fieldPixel(7, 37), blendPixel(0x0842, 0x7BCF, halfMask));

        drawTileBlendKeyed(1, 16, 0);
        EXPECT_EQ(*fieldPixel(16, 30), 0x7BCF);   // the key pixel stays
        EXPECT_EQ(*fieldPixel(17, 30), blendPixel(0x0842, 0x7BCF, halfMask));
    }
}

TEST(Blitters, SpriteRejectBoundsAndGuardBand)
{
    freshDisplay(false);
    std::vector<uint16_t> sprite(24 * 24, 0x1111);
    struct Case { int x, y; bool drawsInField, drawsAtAll; };
    // Each limit is tried on both sides: x 320 still draws, into the guard band, and 321 is
    // rejected; likewise -80 and -81 across, -40 and -41, 240 and 241 down. At x -23 a 24-wide
    // sprite has just its last column in the field.
    const Case cases[] = {
        {321, 0, false, false}, {0, -41, false, false}, {-81, 0, false, false}, {0, 241, false, false},
        {320, 0, false, true},  {0, 240, false, true},  {-80, -40, false, true}, {-23, 5, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        for (bool simd : {false, true}) {
            freshDisplay(false);
            // Set after freshDisplay, which switches back to the plain path.
            mmxPresent = simd;
            std::vector<uint16_t> field = fieldPixels(), frame = framePixels();
            drawSprite(sprite.data(), c.x, c.y, 24, 24);
            EXPECT_EQ(fieldPixels() != field, c.drawsInField);
            EXPECT_EQ(framePixels() != frame, c.drawsAtAll);
        }
    }
    mmxPresent = false;
}

TEST(Blitters, SpriteZeroIsTransparent)
{
    freshDisplay(false);
    uint16_t sprite[8] = {0, 0x0421, 0, 5, 6, 0, 7, 8};
    for (uint16_t &p : display.frameSurface)
        p = 0x9999;
    drawSprite(sprite, 3, 4, 4, 2);
    EXPECT_EQ(*fieldPixel(3, 4), 0x9999);
    EXPECT_EQ(*fieldPixel(4, 4), 0x0421);
    EXPECT_EQ(*fieldPixel(6, 4), 5);
    EXPECT_EQ(*fieldPixel(4, 5), 0x9999);
    EXPECT_EQ(*fieldPixel(6, 5), 8);
}

TEST(Blitters, BlendFieldOfBlackHalvesEveryChannel)
{
    struct Case { bool use555; uint16_t start, half; };
    // Halves round down within each channel; the bit shifted out of one must not turn up in the
    // next, as 17/34/17 giving 8/17/8 shows.
    const Case cases[] = {
        {false, 0xFFFF, 0x7BEF},   // 31/63/31 -> 15/31/15
        {false, 0x8C51, 0x4228},   // 17/34/17 -> 8/17/8
        {true, 0x7FFF, 0x3DEF},
        {true, 0x4631, 0x2108},    // 17/17/17 -> 8/8/8
    };
    std::vector<uint16_t> black(320 * 240, 0);
    for (const Case &c : cases) {
        freshDisplay(c.use555);
        for (uint16_t &p : display.frameSurface)
            p = c.start;
        blendField(black.data(), 320);
        EXPECT_EQ(*fieldPixel(0, 0), c.half);
        EXPECT_EQ(*fieldPixel(319, 239), c.half);
        EXPECT_EQ(*fieldPixel(-1, 0), c.start);   // the guard band is not touched
        EXPECT_EQ(*fieldPixel(0, 240), c.start);
    }
}

TEST(Blitters, CopyFieldBandAndBlockPlacement)
{
    freshDisplay(false);
    std::vector<uint16_t> picture(960 * 240);
    // Each pixel holds its source column plus 1, so a value tells where it was read: field column
    // 319 from offset 100 gives 419 + 1 = 420.
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = (uint16_t)(i % 960 + 1);
    copyField(picture.data() + 100, 960);
    EXPECT_EQ(*fieldPixel(0, 0), 101);
    EXPECT_EQ(*fieldPixel(319, 239), 420);
    EXPECT_EQ(*fieldPixel(320, 0), 0);

    std::vector<uint16_t> band(640 * 23, 0);
    band[0] = 0x0001;
    band[640 + 319] = 0x0002;
    band[320] = 0x0003;   // beyond the 320 columns drawn
    drawBand(band.data(), 23, 24);
    EXPECT_EQ(*fieldPixel(0, 24), 1);
    EXPECT_EQ(*fieldPixel(319, 25), 2);
    EXPECT_EQ(*fieldPixel(1, 24), 102);   // transparent: the copied field stays
    EXPECT_EQ(*fieldPixel(320, 24), 0);

    // The block covers 8 x 8 pixels, columns 5 to 12 and rows 6 to 13; the last two checks look
    // one pixel past its right and lower edges.
    fillBlock8(5, 6, 0xABCD);
    EXPECT_EQ(*fieldPixel(5, 6), 0xABCD);
    EXPECT_EQ(*fieldPixel(12, 13), 0xABCD);
    EXPECT_NE(*fieldPixel(13, 13), 0xABCD);
    EXPECT_NE(*fieldPixel(12, 14), 0xABCD);
}
