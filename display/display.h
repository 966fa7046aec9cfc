// The display: the 640 x 480 frame buffer everything is drawn into, the facts
// about its 16-bit pixel format, and the two presentation steps.
#pragma once
#include <cstdint>

enum {
    FRAME_WIDTH = 640,
    FRAME_HEIGHT = 480,
    FIELD_LEFT = 160,   // the shown play field starts here in the frame buffer
    FIELD_TOP = 120,
    FIELD_WIDTH = 320,
    FIELD_HEIGHT = 240,
};

struct PixelLayout {
    int redShift, greenShift, blueShift;
    int redWidth, greenWidth, blueWidth;   // 5 or 6 bits
};

struct FrameBuffer {
    uint16_t *pixels;   // top-left pixel of the 640 x 480 buffer
    int32_t pitch;   // bytes from one row to the next
};

struct Display {
    bool displayObject;   // the display exists (window, renderer)
    bool primary;   // the visible surface exists
    uint16_t frameSurface[FRAME_WIDTH * FRAME_HEIGHT];
    uint16_t backBuffer[FIELD_WIDTH * FIELD_HEIGHT];
    uint16_t visible[FIELD_WIDTH * FIELD_HEIGHT];   // the picture as shown
};

extern Display display;
extern FrameBuffer frameBuffer;
extern uint16_t colourKey;   // transparent colour: first non-zero pixel loaded since start-up
extern uint16_t halfMask;   // per channel all bits but the top one
extern uint32_t halfMaskPair;   // halfMask in both halves
extern bool mmxPresent;   // the name is MMX's; here it means the SSE2 blitter path can run

// Opens a 640 x 480 window when `windowed`, else full screen; false without a window.
bool setupDisplay(bool windowed);
PixelLayout readPixelLayout();
PixelLayout pixelLayoutFromMasks(uint32_t red, uint32_t green, uint32_t blue);
uint16_t makeColour(int r, int g, int b);
uint16_t halfMaskFor(const PixelLayout &layout);
void lockFrameBuffer();
void unlockFrameBuffer();
uint16_t *lockVisibleSurface(int32_t *pitch);
void unlockVisibleSurface();
void copyFieldToBackBuffer();
void flip();
void releaseDisplay();

// Address of play-field pixel (x, y) in the frame buffer; no clipping.
inline uint16_t *fieldPixel(int x, int y)
{
    return (uint16_t *)((uint8_t *)frameBuffer.pixels + (y + FIELD_TOP) * frameBuffer.pitch) + x + FIELD_LEFT;
}
