// Pixel-format facts on 5-6-5 and 5-5-5 displays.
#include <gtest/gtest.h>
#include "display/display.h"
#include "platform/headless.h"

// Checks on the headless back end how channel masks become a PixelLayout, how colours and the half
// mask follow from it, and how a drawn pixel reaches the screen. The last test needs its order:
// setupDisplay, draw, copyFieldToBackBuffer, flip, then lock.
TEST(DisplayCore, LayoutsHalfMasksAndColours)
{
    struct Case { bool use555; int greenShift, greenWidth; uint16_t mask, colour, white; };
    // Each half mask clears the top bit of every channel: 0x7BEF lacks bits 15, 10 and 4.
    const Case cases[] = {
        {false, 5, 6, 0x7BEF, 0xE70C, 0xFFDF},
        {true, 5, 5, 0x3DEF, 0x738C, 0x7FFF},
    };
    for (const Case &c : cases) {
        headlessReset();
        if (c.use555)
            headlessUse555();
        PixelLayout l = readPixelLayout();
        EXPECT_EQ(l.redShift, c.use555 ? 10 : 11);
        EXPECT_EQ(l.greenShift, c.greenShift);
        EXPECT_EQ(l.blueShift, 0);
        EXPECT_EQ(l.greenWidth, c.greenWidth);
        EXPECT_EQ(l.redWidth, 5);
        EXPECT_EQ(halfMaskFor(l), c.mask);
        // On 5-6-5 this is 28 << 11 | 56 << 5 | 12 = 0xE70C; on 5-5-5 it is 28 << 10 | 28 << 5 |
        // 12 = 0x738C.
        EXPECT_EQ(makeColour(57, 57, 25), c.colour);   // red 28, green 56 (or 28), blue 12
        EXPECT_EQ(makeColour(63, 63, 63), c.white);    // a 6-bit channel never gets its lowest bit
    }
}

TEST(DisplayCore, ZeroMaskNamesNoChannel)
{
    PixelLayout l = pixelLayoutFromMasks(0xF800, 0, 0x001F);
    EXPECT_EQ(l.greenShift, 0);
    EXPECT_EQ(l.greenWidth, 5);
}

TEST(DisplayCore, FlipShowsTheCopiedPlayField)
{
    headlessReset();
    ASSERT_TRUE(setupDisplay(false));
    *fieldPixel(0, 0) = 0x1234;
    *fieldPixel(319, 239) = 0x4321;
    *fieldPixel(-1, 0) = 0x7777;       // guard band: never shown
    copyFieldToBackBuffer();
    flip();
    EXPECT_EQ(headless.framesPresented, 1);
    EXPECT_EQ(headless.lastField[0], 0x1234);
    EXPECT_EQ(headless.lastField[320 * 240 - 1], 0x4321);
    int32_t pitch;
    uint16_t *visible = lockVisibleSurface(&pitch);
    EXPECT_EQ(visible[0], 0x1234);
    unlockVisibleSurface();
    releaseDisplay();
}
