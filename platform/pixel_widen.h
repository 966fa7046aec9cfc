// The play field's 5-6-5 pixels widened to the 8-8-8 pixels of a software
// renderer's window: each channel's top bits repeat below it, so black stays
// black and a full channel is full (255).
#pragma once
#include <cstdint>

inline uint32_t widenPixel565(uint16_t v)
{
    uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
