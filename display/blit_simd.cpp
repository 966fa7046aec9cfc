// SSE2 paths of the four busiest blitters: the key test per lane, no branches.
#include "display/blit.h"
#include <cstring>
#include "display/display.h"
#include "display/world.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Keeps destination lanes where the source equals key, takes the source elsewhere.
static inline __m128i keyedSelect(__m128i src, __m128i dst, __m128i key)
{
    __m128i transparent = _mm_cmpeq_epi16(src, key);
    return _mm_or_si128(_mm_and_si128(transparent, dst), _mm_andnot_si128(transparent, src));
}

// Eight tile pixels per row in one 128-bit step.
void drawTileKeyedSimd(const uint16_t *tile, uint16_t *dst, int32_t pitch)
{
    __m128i key = _mm_set1_epi16((short)colourKey);
    for (int r = 0; r < 8; r++, tile += TILE_SHEET_WIDTH) {
        uint16_t *d = (uint16_t *)((uint8_t *)dst + (intptr_t)r * pitch);
        __m128i s = _mm_loadu_si128((const __m128i *)tile);
        __m128i o = _mm_loadu_si128((const __m128i *)d);
        _mm_storeu_si128((__m128i *)d, keyedSelect(s, o, key));
    }
}

// One row with 0 transparent: eight pixels a step, then a group of four.
static inline void zeroKeyedRow(const uint16_t *s, uint16_t *d, int w)
{
    __m128i zero = _mm_setzero_si128();
    int c = 0;
    for (; c + 8 <= w; c += 8) {
        __m128i a = _mm_loadu_si128((const __m128i *)(s + c));
        __m128i b = _mm_loadu_si128((const __m128i *)(d + c));
        _mm_storeu_si128((__m128i *)(d + c), keyedSelect(a, b, zero));
    }
    for (; c + 4 <= w; c += 4) {
        __m128i a = _mm_loadl_epi64((const __m128i *)(s + c));
        __m128i b = _mm_loadl_epi64((const __m128i *)(d + c));
        _mm_storel_epi64((__m128i *)(d + c), keyedSelect(a, b, zero));
    }
}

// Sprite rows through the zero-keyed select; the caller has done the reject test.
void drawSpriteSimd(const uint16_t *source, int x, int y, int w, int h)
{
    for (int r = 0; r < h; r++)
        zeroKeyedRow(source + r * w, fieldPixel(x, y + r), w);
}

// Cloud band rows, 320 pixels each out of a 640-wide picture.
void drawBandSimd(const uint16_t *source, int h, int y)
{
    for (int r = 0; r < h; r++)
        zeroKeyedRow(source + r * 640, fieldPixel(0, y + r), FIELD_WIDTH);
}

// 64 bytes a step, ten steps per row.
void copyFieldSimd(const uint16_t *source, int width)
{
    for (int r = 0; r < FIELD_HEIGHT; r++) {
        const __m128i *s = (const __m128i *)(source + (intptr_t)r * width);
        __m128i *d = (__m128i *)fieldPixel(0, r);
        for (int i = 0; i < FIELD_WIDTH / 8; i += 4) {
            __m128i a = _mm_loadu_si128(s + i), b = _mm_loadu_si128(s + i + 1);
            __m128i c = _mm_loadu_si128(s + i + 2), e = _mm_loadu_si128(s + i + 3);
            _mm_storeu_si128(d + i, a);
            _mm_storeu_si128(d + i + 1, b);
            _mm_storeu_si128(d + i + 2, c);
            _mm_storeu_si128(d + i + 3, e);
        }
    }
}

#else

// Without SSE2 the plain paths stand in; mmxPresent is false on such machines anyway.
void drawTileKeyedSimd(const uint16_t *tile, uint16_t *dst, int32_t pitch)
{
    for (int r = 0; r < 8; r++, tile += TILE_SHEET_WIDTH) {
        uint16_t *d = (uint16_t *)((uint8_t *)dst + (intptr_t)r * pitch);
        for (int c = 0; c < 8; c++)
            if (tile[c] != colourKey)
                d[c] = tile[c];
    }
}

// Sprite rows, pixel by pixel.
void drawSpriteSimd(const uint16_t *source, int x, int y, int w, int h)
{
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            if (source[r * w + c])
                fieldPixel(x, y + r)[c] = source[r * w + c];
}

// Cloud band rows, pixel by pixel.
void drawBandSimd(const uint16_t *source, int h, int y)
{
    for (int r = 0; r < h; r++)
        for (int c = 0; c < FIELD_WIDTH; c++)
            if (source[r * 640 + c])
                fieldPixel(0, y + r)[c] = source[r * 640 + c];
}

// The background, one row at a time.
void copyFieldSimd(const uint16_t *source, int width)
{
    for (int r = 0; r < FIELD_HEIGHT; r++)
        memcpy(fieldPixel(0, r), source + (intptr_t)r * width, FIELD_WIDTH * 2);
}

#endif
