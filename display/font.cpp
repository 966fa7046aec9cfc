// Text in the built-in font: on the play field, into pictures, onto the screen.
#include "display/font.h"
#include <cstring>
#include "display/display.h"

uint8_t fontTable[FONT_TABLE_WIDTH * FONT_TABLE_HEIGHT];
uint16_t fontOutlineRows[FONT_GLYPHS][8];
uint16_t textColour;
uint16_t dimTextColour;
uint16_t textOutlineColour;

// Lays the glyph art out as the 320 x 16 table the text operations read.
static bool buildFontTable()
{
    for (int g = 0; g < FONT_GLYPHS; g++)
        for (int r = 0; r < 8; r++)
            for (int j = 0; j < 8; j++)
                fontTable[(8 * (g / 40) + r) * FONT_TABLE_WIDTH + 8 * (g % 40) + j] =
                    fontGlyphRows(g + 32)[r][j] == 'X';
    // The rim: every pixel beside or diagonal to ink that is not ink itself.
    for (int g = 0; g < FONT_GLYPHS; g++) {
        const char *const *rows = fontGlyphRows(g + 32);
        for (int r = 0; r < 8; r++)
            for (int j = -1; j < 8; j++) {
                bool ink = j >= 0 && rows[r][j] == 'X', near = false;
                for (int dr = -1; dr <= 1; dr++)
                    for (int dj = -1; dj <= 1; dj++) {
                        int rr = r + dr, jj = j + dj;
                        near |= rr >= 0 && rr < 8 && jj >= 0 && jj < 8 && rows[rr][jj] == 'X';
                    }
                if (near && !ink)
                    fontOutlineRows[g][r] |= (uint16_t)(1 << (j + 1));
            }
    }
    return true;
}
static const bool fontBuilt = buildFontTable();

// Ink of glyph c at row r, column j; c must lie in 32..111.
static inline bool glyphInk(int c, int r, int j)
{
    int g = c - 32;
    return fontTable[(8 * (g / 40) + r) * FONT_TABLE_WIDTH + 8 * (g % 40) + j] != 0;
}

static inline bool outlineAt(int c, int r, int j)
{
    return (fontOutlineRows[c - 32][r] >> (j + 1)) & 1;
}

// The yellow of the status texts, the paler one of the highscore page and the
// near-black rim round both.
void setupTextColours()
{
    (void)fontBuilt;
    textColour = makeColour(57, 57, 25);
    dimTextColour = makeColour(50, 50, 30);
    textOutlineColour = makeColour(2, 2, 6);
}

// Status and menu texts on the play field.
void drawText(const char *text, int x, int y, uint16_t colour)
{
    int length = (int)strlen(text);
    if (x == -255)
        x = (40 - length) * 4;
    int n = length < 41 ? length : 41;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            int c = (unsigned char)text[i];
            if (c >= 'a' && c <= 'z')
                c -= 32;
            if (c < 33 || c > 96)
                continue;
            for (int r = 0; r < 8; r++) {
                uint16_t ink = (uint16_t)(colour + 2 * r);
                uint16_t *d = fieldPixel(x + 8 * i, y + r);
                for (int j = pass ? 0 : -1; j < 8; j++)
                    if (pass == 0 && outlineAt(c, r, j))
                        d[j] = textOutlineColour;
                    else if (pass == 1 && glyphInk(c, r, j))
                        d[j] = ink;
            }
        }
}

// Captions rendered once into a zeroed picture and later drawn as sprites.
void drawTextToPicture(const char *text, int x, int y, uint16_t colour, uint16_t *picture, int width)
{
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; text[i]; i++) {
            int c = (unsigned char)text[i];
            if (c < 32 || c > 111)
                continue;   // outside the font: nothing to draw
            for (int r = 0; r < 8; r++)
                for (int j = pass ? 0 : -1; j < 8; j++) {
                    int px = x + 8 * i + j;
                    if (px < 0 || px >= width)
                        continue;
                    if (pass == 0 && outlineAt(c, r, j))
                        picture[(y + r) * width + px] = textOutlineColour;
                    else if (pass == 1 && glyphInk(c, r, j))
                        picture[(y + r) * width + px] = colour;
                }
        }
}

// The loading texts: drawn where the player sees them without a flip, the
// whole text at once and shown with one present.
void drawTextOnScreen(const char *text, int x, int y, uint16_t colour, bool show)
{
    int length = (int)strlen(text);
    int n = length < 41 ? length : 41;
    int32_t pitch = 0;
    uint8_t *screen = nullptr;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            int c = (unsigned char)text[i];
            if (c < 33 || c > 96)
                continue;
            if (!screen)
                screen = (uint8_t *)lockVisibleSurface(&pitch);
            // The screen has no guard band: pixels beyond its edge are left out.
            for (int r = 0; r < 8; r++) {
                int sy = y + r;
                if (sy < 0 || sy >= FIELD_HEIGHT)
                    continue;
                uint16_t *line = (uint16_t *)(screen + (intptr_t)sy * pitch);
                for (int j = pass ? 0 : -1; j < 8; j++) {
                    int sx = x + 8 * i + j;
                    if (sx < 0 || sx >= FIELD_WIDTH)
                        continue;
                    if (pass == 0 && outlineAt(c, r, j))
                        line[sx] = textOutlineColour;
                    else if (pass == 1 && glyphInk(c, r, j))
                        line[sx] = (uint16_t)(colour + 2 * r);
                }
            }
        }
    if (screen && show)
        unlockVisibleSurface();
}
