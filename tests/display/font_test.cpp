// Text: centring, the length limit, upper-casing, the colour gradient, and
// the picture and on-screen variants.
#include <gtest/gtest.h>
#include <cstring>
#include "display/display.h"
#include "display/font.h"
#include "tests/display/display_fixture.h"

namespace {

bool isInk(uint16_t p)
{
    return p != 0 && p != textOutlineColour;
}

// Leftmost and rightmost play-field columns with ink in rows y..y+7 (guard band included).
std::pair<int, int> inkColumns(int y)
{
    int left = 10000, right = -10000;
    for (int x = -160; x < 480; x++)
        for (int r = 0; r < 8; r++)
            if (isInk(*fieldPixel(x, y + r))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Does glyph c have ink in its leftmost column in any row?
bool inkInFirstColumn(int c)
{
    for (int r = 0; r < 8; r++)
        if (fontTable[(8 * ((c - 32) / 40) + r) * FONT_TABLE_WIDTH + 8 * ((c - 32) % 40)])
            return true;
    return false;
}

}  // namespace

TEST(Font, EightyGlyphsWithTheGamesSpecialSigns)
{
    freshDisplay(false);
    setupTextColours();
    int inked = 0;
    for (int c = 33; c <= 111; c++) {
        int n = 0;
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                n += fontTable[(8 * ((c - 32) / 40) + r) * FONT_TABLE_WIDTH + 8 * ((c - 32) % 40) + j];
        inked += n > 0;
    }
    EXPECT_EQ(inked, 79);   // every glyph but the space has ink
    for (int j = 0; j < 8 * 8; j++)
        EXPECT_EQ(fontTable[(j / 8) * FONT_TABLE_WIDTH + j % 8], 0);   // the space is empty
    // Pound, up arrow and left arrow differ from each other and from their ASCII neighbours.
    auto glyph = [](int c) {
        std::string s;
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                s += fontTable[(8 * ((c - 32) / 40) + r) * FONT_TABLE_WIDTH + 8 * ((c - 32) % 40) + j] ? 'X' : '.';
        return s;
    };
    EXPECT_NE(glyph(92), glyph(94));
    EXPECT_NE(glyph(94), glyph(95));
    EXPECT_EQ(glyph(97), glyph(65));   // lower-case codes show capitals in captions
}

TEST(Font, DrawTextCentresOnMinus255AndCutsAt41Characters)
{
    struct Case { const char *text; int expectedLeft; int glyphs; };
    const Case cases[] = {
        {"TIME    BONUS   SCORE", 76, 21},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", -20, 41},   // 45 characters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        freshDisplay(false);
        setupTextColours();
        drawText(c.text, -255, 100, 0x4000);
        auto [left, right] = inkColumns(100);
        EXPECT_EQ(left, c.expectedLeft + (inkInFirstColumn(c.text[0]) ? 0 : 1));
        EXPECT_LT(right, c.expectedLeft + 8 * c.glyphs);
        EXPECT_GE(right, c.expectedLeft + 8 * (c.glyphs - 1));
    }
}

TEST(Font, DrawTextUpperCasesAndRaisesTheColourPerRow)
{
    freshDisplay(false);
    setupTextColours();
    drawText("a", 0, 0, 0x1000);
    std::vector<uint16_t> lower = fieldPixels();
    freshDisplay(false);
    drawText("A", 0, 0, 0x1000);
    EXPECT_EQ(fieldPixels(), lower);

    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++) {
            uint16_t p = *fieldPixel(j, r);
            if (isInk(p)) {
                EXPECT_EQ(p, 0x1000 + 2 * r);
            }
        }

    freshDisplay(false);
    drawText("HH", 0, 0, 0xFFFD);   // H has ink in rows 1-6 of its stems
    EXPECT_EQ(*fieldPixel(0, 1), 0xFFFF);
    EXPECT_EQ(*fieldPixel(0, 2), 0x0001);   // cut to 16 bits

    freshDisplay(false);
    drawText("\x7f{~ ", 0, 0, 0x1234);   // outside 33..96 after upper-casing: nothing
    EXPECT_EQ(inkColumns(0).first, 10000);
}

TEST(Font, DrawTextOnScreenGoesToTheVisiblePictureWithoutUpperCasing)
{
    freshDisplay(false);
    setupTextColours();
    drawTextOnScreen("La", 120, 50, 0x2000);
    int inkL = 0, inkA = 0;
    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++) {
            inkL += isInk(display.visible[(50 + r) * 320 + 120 + j]);
            inkA += isInk(display.visible[(50 + r) * 320 + 128 + j]);
        }
    EXPECT_GT(inkL, 0);
    EXPECT_EQ(inkA, 0);   // lower case is left out
    EXPECT_EQ(display.visible[(50 + 6) * 320 + 120], 0x2000 + 12);   // L's foot row carries +2 per row
    EXPECT_EQ(fieldPixels(), std::vector<uint16_t>(320 * 240, 0));   // the frame buffer is untouched

    // Text running off the screen's edges stops there instead of writing past it
    // (the shown picture has no guard band; what follows it must stay intact).
    std::vector<uint16_t> back(display.backBuffer, display.backBuffer + 320 * 240);
    drawTextOnScreen("WWWWWWWWWW", 300, 236, 0x2000);
    drawTextOnScreen("WWWWWWWWWW", -4, -4, 0x2000);
    EXPECT_NE(display.visible[237 * 320 + 300], 0);   // W's first ink row
    EXPECT_NE(display.visible[0], 0);
    EXPECT_EQ(std::vector<uint16_t>(display.backBuffer, display.backBuffer + 320 * 240), back);
}

TEST(Font, DrawTextToPictureUsesOneColourAndNoUpperCasing)
{
    std::vector<uint16_t> picture(80 * 8, 0);
    drawTextToPicture("Ab", 0, 0, 0x0777, picture.data(), 80);
    std::vector<uint16_t> capital(80 * 8, 0);
    drawTextToPicture("AB", 0, 0, 0x0777, capital.data(), 80);
    EXPECT_EQ(picture, capital);   // codes 97.. hold the capital shapes
    for (uint16_t p : picture)
        EXPECT_TRUE(p == 0 || p == 0x0777 || p == textOutlineColour);
    std::vector<uint16_t> shifted(80 * 16, 0);
    drawTextToPicture("A", 8, 8, 0x0777, shifted.data(), 80);
    capital.assign(80 * 8, 0);
    drawTextToPicture("A", 0, 0, 0x0777, capital.data(), 80);
    for (int r = 0; r < 8; r++)
        for (int j = 0; j < 8; j++)
            EXPECT_EQ(shifted[(8 + r) * 80 + 8 + j], capital[r * 80 + j]);
}

// Every ink pixel has only ink or the dark rim around it: on the play field,
// and inside the HUD heading's own 304 x 8 caption, whose edges cut nothing.
TEST(Font, EveryStrokeHasADarkRim)
{
    freshDisplay(false);
    setupTextColours();
    EXPECT_NE(textOutlineColour, 0);
    std::string all;
    for (int c = 33; c <= 96; c++)
        all += (char)c;
    auto rimmed = [](auto pixel, int w, int h) {
        int bare = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (isInk(pixel(x, y)))
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++)
                            bare += pixel(x + dx, y + dy) == 0;
        return bare;
    };
    for (size_t at = 0; at < all.size(); at += 40) {
        freshDisplay(false);
        drawText(all.substr(at, 40).c_str(), 0, 100, textColour);
        EXPECT_EQ(rimmed([](int x, int y) { return *fieldPixel(x, 100 + y); }, 320, 8), 0) << all.substr(at, 40);
    }
    static std::vector<uint16_t> heading(304 * 8, 0);
    drawTextToPicture("TOLVA   BONUS   LIVES  STAGE  TIME", 0, 0, textColour, heading.data(), 304);
    int bare = rimmed([](int x, int y) -> uint16_t {
        return x < 0 || y < 0 || x >= 304 || y >= 8 ? 0 : heading[y * 304 + x];
    }, 304, 8);
    EXPECT_EQ(bare, 0);
}
