// The colours a software-rendered window shows: every 5-6-5 channel widened to
// eight bits in its own place, the ends of each range kept.
#include <gtest/gtest.h>
#include "platform/pixel_widen.h"

TEST(PixelWiden, EachChannelKeepsItsPlaceAndItsEnds)
{
    struct Case { uint16_t pixel; uint32_t shown; };
    const Case cases[] = {
        {0x0000, 0x000000}, {0xFFFF, 0xFFFFFF},   // black and white
        {0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF},   // each channel full
        {0x8000, 0x840000}, {0x0400, 0x008200}, {0x0010, 0x000084},   // each at its top bit alone
        {0x0821, 0x080408},   // each at its lowest step
    };
    for (const Case &c : cases)
        EXPECT_EQ(widenPixel565(c.pixel), c.shown) << std::hex << c.pixel;
}
