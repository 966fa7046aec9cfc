// The display core: the frame buffer in ordinary memory, its pixel format,
// and handing finished frames to the platform's window.
#include "display/display.h"
#include <cstdio>
#include <cstdlib>
#include "display/notice.h"
#include <cstring>
#include "core/exit_paths.h"
#include "platform/platform.h"

Display display;
FrameBuffer frameBuffer;
uint16_t colourKey;
uint16_t halfMask;
uint32_t halfMaskPair;
bool mmxPresent;

// Window, frame buffer address and pitch, SIMD probe
bool setupDisplay(bool windowed)
{
    int result = platOpenWindow(windowed);
    if (result == PLAT_OPEN_NO_WINDOW)
        return false;
    if (result == PLAT_OPEN_NO_MODE)
        fatalError("Fatal error:\r\nNo compatible graphics-mode found!");
    if (result == PLAT_OPEN_NO_DISPLAY) {
        // Nothing could show a box: the terminal hears it, and the run is a failure.
        fputs("KarvoWorlds: no display to show the game on: the display stopped answering and SDL fell back "
              "to a video driver that shows nothing\n", stderr);
        exit(1);
    }
    display.displayObject = true;
    display.primary = true;
    lockFrameBuffer();
    unlockFrameBuffer();
    mmxPresent = platHasSse2();
    return true;
}

// Channel shifts and widths from the three masks
static int trailingZeros(uint32_t mask)
{
    // A zero mask would never end the count; it names no channel, so shift 0.
    if (mask == 0)
        return 0;
    int n = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        n++;
    }
    return n;
}

PixelLayout pixelLayoutFromMasks(uint32_t red, uint32_t green, uint32_t blue)
{
    PixelLayout l;
    l.redShift = trailingZeros(red);
    l.greenShift = trailingZeros(green);
    l.blueShift = trailingZeros(blue);
    l.redWidth = (red >> l.redShift) > 31 ? 6 : 5;
    l.greenWidth = (green >> l.greenShift) > 31 ? 6 : 5;
    l.blueWidth = (blue >> l.blueShift) > 31 ? 6 : 5;
    return l;
}

// The layout of the frame buffer's pixels
PixelLayout readPixelLayout()
{
    PlatPixelFormat f = platPixelFormat();
    return pixelLayoutFromMasks(f.redMask, f.greenMask, f.blueMask);
}

// A pixel from 0..63 components
uint16_t makeColour(int r, int g, int b)
{
    PixelLayout l = readPixelLayout();
    uint32_t v = ((uint32_t)(r / 2) * (l.redWidth == 6 ? 2 : 1)) << l.redShift;
    v += ((uint32_t)(g / 2) * (l.greenWidth == 6 ? 2 : 1)) << l.greenShift;
    v += ((uint32_t)(b / 2) * (l.blueWidth == 6 ? 2 : 1)) << l.blueShift;
    return (uint16_t)v;
}

// Per channel every bit but the top one, for 50 % blends
uint16_t halfMaskFor(const PixelLayout &l)
{
    uint32_t m = (((1u << (l.redWidth - 1)) - 1) << l.redShift) | (((1u << (l.greenWidth - 1)) - 1) << l.greenShift) |
                 (((1u << (l.blueWidth - 1)) - 1) << l.blueShift);
    return (uint16_t)m;
}

// Take the buffer's address and pitch
void lockFrameBuffer()
{
    frameBuffer.pixels = display.frameSurface;
    frameBuffer.pitch = FRAME_WIDTH * 2;
}

// The buffer lives in ordinary memory: there is nothing to give back.
void unlockFrameBuffer() {}

// Draw onto the picture as shown
uint16_t *lockVisibleSurface(int32_t *pitch)
{
    *pitch = FIELD_WIDTH * 2;
    return display.visible;
}

void unlockVisibleSurface()
{
    // What was drawn onto the shown picture (the loading texts) appears at once.
    if (display.primary)
        platPresentField(display.visible, FIELD_WIDTH * 2);
}

// The play field into the next picture to show
void copyFieldToBackBuffer()
{
    const uint8_t *src = (const uint8_t *)frameBuffer.pixels + FIELD_TOP * frameBuffer.pitch + FIELD_LEFT * 2;
    for (int y = 0; y < FIELD_HEIGHT; y++)
        memcpy(display.backBuffer + y * FIELD_WIDTH, src + y * frameBuffer.pitch, FIELD_WIDTH * 2);
}

// Wait for the next 85 Hz step, then show the back buffer
void flip()
{
    if (!display.primary)
        fatalError("Fatal error while double-buffering!\n");
    platPaceFrame();
    drawNoticeOver(display.backBuffer);
    memcpy(display.visible, display.backBuffer, sizeof display.visible);
    platPresentField(display.visible, FIELD_WIDTH * 2);
}

// Close the window; safe to call again
void releaseDisplay()
{
    if (display.displayObject) {
        if (display.primary)
            display.primary = false;
        platCloseWindow();
        display.displayObject = false;
    }
}
