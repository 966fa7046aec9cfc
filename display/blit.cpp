// The plain blitters, and the choice of the SIMD path where one exists.
#include "display/blit.h"
#include <cstring>
#include "display/display.h"
#include "display/world.h"

int32_t drawnTilePhase;

// Row r of the frame buffer below p, stepping by the pitch.
static inline uint16_t *rowBelow(uint16_t *p, int32_t pitch, int r)
{
    return (uint16_t *)((uint8_t *)p + (intptr_t)r * pitch);
}

// Top-left source pixel of tile t in the current animation phase.
static inline const uint16_t *tileSource(int t)
{
    t &= 255;
    return tileSheets[drawnTilePhase & 3] + (t / 40) * 8 * TILE_SHEET_WIDTH + (t % 40) * 8;
}

// The hall of fame's cursor: an 8 x 8 block of one colour.
void fillBlock8(int x, int y, uint16_t colour)
{
    uint32_t pair = (uint32_t)colour << 16 | colour;
    for (int r = 0; r < 8; r++) {
        uint16_t *d = fieldPixel(x, y + r);
        for (int c = 0; c < 8; c += 2)
            memcpy(d + c, &pair, 4);
    }
}

// Map tiles over the scene; the key colour lets the background show through.
void drawTileKeyed(int t, int x, int y)
{
    if ((t & 255) == 0)
        return;
    const uint16_t *src = tileSource(t);
    uint16_t *dst = fieldPixel(x, y + 30);
    if (mmxPresent) {
        drawTileKeyedSimd(src, dst, frameBuffer.pitch);
        return;
    }
    uint16_t key = colourKey;
    for (int r = 0; r < 8; r++, src += TILE_SHEET_WIDTH) {
        uint16_t *d = rowBelow(dst, frameBuffer.pitch, r);
        for (int c = 0; c < 8; c++)
            d[c] = src[c] == key ? d[c] : src[c];
    }
}

// Half-transparent surfaces (water, lava) over whatever is behind them.
void drawTileBlendKeyed(int t, int x, int y)
{
    if ((t & 255) == 0)
        return;
    const uint16_t *src = tileSource(t);
    uint16_t *dst = fieldPixel(x, y + 30);
    uint16_t key = colourKey, mask = halfMask;
    for (int r = 0; r < 8; r++, src += TILE_SHEET_WIDTH) {
        uint16_t *d = rowBelow(dst, frameBuffer.pitch, r);
        for (int c = 0; c < 8; c++)
            if (src[c] != key)
                d[c] = blendPixel(src[c], d[c], mask);
    }
}

// A whole tile at half strength, key colour and code 0 included.
void drawTileBlend(int t, int x, int y)
{
    const uint16_t *src = tileSource(t);
    uint16_t *dst = fieldPixel(x, y + 30);
    uint16_t mask = halfMask;
    for (int r = 0; r < 8; r++, src += TILE_SHEET_WIDTH) {
        uint16_t *d = rowBelow(dst, frameBuffer.pitch, r);
        for (int c = 0; c < 8; c++)
            d[c] = blendPixel(src[c], d[c], mask);
    }
}

// Sprites and captions: a dense w x h block with 0 as the transparent value.
void drawSprite(const uint16_t *source, int x, int y, int w, int h)
{
    if (y < -40 || y > 240 || x < -80 || x > 320)
        return;
    if (mmxPresent) {
        drawSpriteSimd(source, x, y, w, h);
        return;
    }
    for (int r = 0; r < h; r++) {
        uint16_t *d = fieldPixel(x, y + r);
        const uint16_t *s = source + r * w;
        for (int c = 0; c < w; c++)
            d[c] = s[c] == 0 ? d[c] : s[c];
    }
}

// One cloud band: 320 columns of a 640-wide picture, 0 transparent.
void drawBand(const uint16_t *source, int h, int y)
{
    if (mmxPresent) {
        drawBandSimd(source, h, y);
        return;
    }
    for (int r = 0; r < h; r++) {
        uint16_t *d = fieldPixel(0, y + r);
        const uint16_t *s = source + r * 640;
        for (int c = 0; c < FIELD_WIDTH; c++)
            d[c] = s[c] == 0 ? d[c] : s[c];
    }
}

// The background: an opaque copy over the whole play field.
void copyField(const uint16_t *source, int width)
{
    if (mmxPresent) {
        copyFieldSimd(source, width);
        return;
    }
    for (int r = 0; r < FIELD_HEIGHT; r++)
        memcpy(fieldPixel(0, r), source + (intptr_t)r * width, FIELD_WIDTH * 2);
}

// Overlay pictures at half strength, two pixels per 32-bit step.
void blendField(const uint16_t *source, int width)
{
    uint32_t mask = halfMaskPair;
    for (int r = 0; r < FIELD_HEIGHT; r++) {
        uint16_t *d = fieldPixel(0, r);
        const uint16_t *s = source + (intptr_t)r * width;
        for (int c = 0; c < FIELD_WIDTH; c += 2) {
            uint32_t a, b;
            memcpy(&a, s + c, 4);
            memcpy(&b, d + c, 4);
            uint32_t v = ((a >> 1) & mask) + ((b >> 1) & mask);
            memcpy(d + c, &v, 4);
        }
    }
}
