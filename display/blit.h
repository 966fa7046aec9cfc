// Drawing operations on the frame buffer. Coordinates are play-field pixels;
// nothing is clipped: the guard band around the play field takes the overhang.
#pragma once
#include <cstdint>

void fillBlock8(int x, int y, uint16_t colour);

// Tile t of sheet tilePhase at play field (x, y + 30).
// The tiles are drawn in the animation phase of the scene being drawn (0..3).
extern int32_t drawnTilePhase;

void drawTileKeyed(int t, int x, int y);   // colourKey transparent, code 0 draws nothing
void drawTileBlendKeyed(int t, int x, int y);   // 50 % over the scene, colourKey untouched
void drawTileBlend(int t, int x, int y);   // all 64 pixels 50 %, code 0 too

// w must be a multiple of 4; pixel 0 is transparent. Rejects what lies far outside.
void drawSprite(const uint16_t *source, int x, int y, int w, int h);
// 320 columns of a 640-wide band, pixel 0 transparent, at play-field row y.
void drawBand(const uint16_t *source, int h, int y);
// The whole play field from a picture of the given width.
void copyField(const uint16_t *source, int width);
void blendField(const uint16_t *source, int width);

// 50 % blend of two pixels with the display's halfMask.
inline uint16_t blendPixel(uint16_t a, uint16_t b, uint16_t mask)
{
    return (uint16_t)(((a >> 1) & mask) + ((b >> 1) & mask));
}

// The SSE2 paths, chosen by mmxPresent; they give the same pixels as the plain ones.
void drawTileKeyedSimd(const uint16_t *tile, uint16_t *dst, int32_t pitch);
void drawSpriteSimd(const uint16_t *source, int x, int y, int w, int h);
void drawBandSimd(const uint16_t *source, int h, int y);
void copyFieldSimd(const uint16_t *source, int width);
