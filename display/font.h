// The built-in 8 x 8 font and the three text operations.
#pragma once
#include <cstdint>

enum {
    FONT_GLYPHS = 80,   // codes 32..111
    FONT_DRAWN_GLYPHS = 65,   // codes 32..96; 97..111 show the capitals A..O again
    FONT_TABLE_WIDTH = 320,   // two rows of 40 glyphs
    FONT_TABLE_HEIGHT = 16,
};

extern const char *const fontGlyphs[FONT_DRAWN_GLYPHS][8];

// The eight rows of the glyph of a code 32..111 ('X' is ink).
const char *const *fontGlyphRows(int code);
extern uint8_t fontTable[FONT_TABLE_WIDTH * FONT_TABLE_HEIGHT];   // 0 background, 1 ink
// The dark rim round each glyph's ink, eight rows of the glyph's cell: bit
// j + 1 is column j, from column -1 (the blank last column of the cell before)
// to column 7. It keeps every text readable over a bright scene.
extern uint16_t fontOutlineRows[FONT_GLYPHS][8];

extern uint16_t textColour;
extern uint16_t dimTextColour;
extern uint16_t textOutlineColour;   // near black, never 0 (0 is clear in captions)

void setupTextColours();

// x = -255 centres the text on the play field; at most 41 characters; colour
// rises by 2 per glyph row. The outlines of all characters go down before the
// ink of any, so a neighbour's rim never covers a stroke.
void drawText(const char *text, int x, int y, uint16_t colour);
// Into a picture with rows of width pixels, one colour, every character; the
// rim is left out where it would fall outside the picture's width.
void drawTextToPicture(const char *text, int x, int y, uint16_t colour, uint16_t *picture, int width);
// Straight onto the visible screen and shown at once with one present (the
// loading texts); with `show` false it waits in the visible picture for the next present.
void drawTextOnScreen(const char *text, int x, int y, uint16_t colour, bool show = true);
