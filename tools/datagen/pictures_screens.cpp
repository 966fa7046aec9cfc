// The three full-screen pictures blended over the scene: big lettering on a
// darkened ground, so that it reads well at half strength.
#include <cmath>
#include <cstring>
#include "tools/datagen/pictures.h"

// Large letters from the game's font, scale sx across and sy down, with a
// gradient fill, a light top edge, a two-pixel dark rim and (when asked) a
// drop shadow. The glyphs' ink starts in their second row.
static void bigText(Canvas &c, const char *text, int y, int sx, int sy, Rgb top, Rgb bottom, bool shadow = true)
{
    int n = (int)strlen(text);
    int x0 = (c.w - n * 8 * sx) / 2;
    Canvas ink(c.w, c.h);
    for (int i = 0; i < n; i++)
        for (int gy = 0; gy < 8; gy++)
            for (int gx = 0; gx < 8; gx++)
                if (fontInk((unsigned char)text[i], gx, gy))
                    for (int dy = 0; dy < sy; dy++)
                        for (int dx = 0; dx < sx; dx++) {
                            int py = y + gy * sy + dy;
                            double t = (double)((gy - 1) * sy + dy) / (6 * sy - 1);
                            Rgb col = mixRgb(top, bottom, t);
                            ink.set(x0 + (i * 8 + gx) * sx + dx, py, col);
                        }
    // The light top edge of every stroke.
    Canvas lit = ink;
    for (int y2 = 0; y2 < ink.h; y2++)
        for (int x = 0; x < ink.w; x++)
            if (ink.opaque(x, y2) && !ink.opaque(x, y2 - 1))
                lit.set(x, y2, mixRgb(unpackRgb(ink.get(x, y2)), {255, 255, 255}, 0.6));
    outline(lit, {16, 12, 28}, true);
    if (sx > 1 && sy > 1)
        outline(lit, {40, 24, 56}, false);
    // A drop shadow down and right.
    if (shadow)
        for (int y2 = c.h - 1; y2 >= 0; y2--)
            for (int x = c.w - 1; x >= 0; x--)
                if (lit.opaque(x - 3, y2 - 3) && !lit.opaque(x, y2))
                    c.set(x, y2, Rgb{8, 6, 16});
    blit(c, lit, 0, 0);
}

// A calm panel for the game's texts: one dark colour over the whole inside
// (x0..x1, y0..y1), so that every text on it reads at 4.5 : 1 or better, and
// a two-pixel bevel just outside it.
static void textPanel(Canvas &c, int x0, int y0, int x1, int y1, Rgb light, Rgb dark, bool bevelTop = true,
                      bool bevelBottom = true)
{
    for (int y = y0 - (bevelTop ? 2 : 0); y <= y1 + (bevelBottom ? 2 : 0); y++)
        for (int x = x0 - 2; x <= x1 + 2; x++) {
            bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            bool lit = y < y0 || (x < x0 && y <= y1);
            c.set(x, y, inside ? Rgb{10, 12, 30} : lit ? light : dark);
        }
}

// A cut gem, 16 wide and 12 high, its top-left at (x, y).
static void cutGem(Canvas &c, int x, int y, Rgb lightFace, Rgb leftFace, Rgb rightFace)
{
    for (int gy = 0; gy < 12; gy++)
        for (int gx = 0; gx < 16; gx++) {
            int half = gy < 4 ? 4 + gy : 7 - (gy - 4) * 7 / 8;
            if (std::abs(gx - 8) > half || (gy < 4 && std::abs(gx - 8) > 3 + gy))
                continue;
            c.set(x + gx, y + gy, gy < 4 ? lightFace : gx < 8 ? leftFace : rightFace);
        }
}

// A vignette ground: dark in the corners, a soft colour in the middle.
static void ground(Canvas &c, Rgb centre, Rgb edge)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double dx = (x - 160) / 180.0, dy = (y - 120) / 150.0;
            double d = std::sqrt(dx * dx + dy * dy);
            double threshold = ((x * 5 + y * 3) % 7) / 7.0 * 0.12;
            c.set(x, y, mixRgb(centre, edge, std::min(1.0, d + threshold)));
        }
}

// Little stars scattered over the picture, none inside the given box (the
// place where texts will stand).
static void sparkles(Canvas &c, int count, int seed, int boxX = 0, int boxY = 0, int boxW = 0, int boxH = 0)
{
    for (int k = 0; k < count; k++) {
        int x = (int)(hashNoise(k, 1, seed) % 300) + 10, y = (int)(hashNoise(k, 2, seed) % 220) + 10;
        if (x >= boxX - 2 && x < boxX + boxW + 2 && y >= boxY - 2 && y < boxY + boxH + 2)
            continue;
        Rgb s = k % 3 ? Rgb{248, 216, 96} : Rgb{255, 255, 255};
        c.set(x, y, s);
        if (k % 2) {
            c.set(x - 1, y, mixRgb(s, {0, 0, 0}, 0.4));
            c.set(x + 1, y, mixRgb(s, {0, 0, 0}, 0.4));
            c.set(x, y - 1, mixRgb(s, {0, 0, 0}, 0.4));
            c.set(x, y + 1, mixRgb(s, {0, 0, 0}, 0.4));
        }
    }
}

// Hall of fame (0), game over (1) or level completed (2). The texts the game
// draws over them land on calm panels:
// - hall of fame: the title's prompt (y 12) and credits line (y 30) on the top
//   band, the name entry's heading (y 50), the fifteen rows (y 60-194), the
//   notices (y 205, 215), the recording lines and the version label on the
//   big panel; "HALL OF FAME" sits in the gap between them (y 41-48);
// - level completed: the time bonus lines (y 70, 80) and the get-ready lines
//   (y 130, 140) each on a panel of their own, the big lettering above and
//   below them.
Canvas screenPicture(int which)
{
    Canvas c(320, 240);
    const Rgb goldTop = {255, 240, 150}, goldBottom = {232, 128, 24};
    const Rgb bevelLight = {200, 168, 80}, bevelDark = {60, 40, 16};
    if (which == 0) {
        ground(c, {40, 40, 96}, {8, 8, 24});
        // The bottom band and the side pillars: gems on the dusk ground.
        for (int x = 4; x < 320; x += 24)
            cutGem(c, x, 230, {200, 240, 255}, {80, 176, 248}, {32, 112, 208});
        for (int y = 60; y < 220; y += 26) {
            cutGem(c, -3, y, {255, 220, 200}, {232, 72, 88}, {168, 32, 56});
            cutGem(c, 307, y, {255, 220, 200}, {232, 72, 88}, {168, 32, 56});
        }
        for (int x = 2; x < 320; x += 8) {
            c.set(x, 3, Rgb{96, 176, 72});
            c.set(x + 1, 2, Rgb{140, 208, 96});
            c.set(x + 4, 5, Rgb{96, 176, 72});
        }
        textPanel(c, 0, 10, 319, 39, bevelLight, bevelDark, true, false);
        textPanel(c, 13, 49, 307, 228, bevelLight, bevelDark, false, true);
        bigText(c, "HALL OF FAME", 41, 2, 1, goldTop, goldBottom, false);
        return c;
    }
    if (which == 1) {
        // Game over: deep red dusk and heavy letters; nothing is written on it.
        ground(c, {96, 24, 32}, {12, 0, 8});
        bigText(c, "GAME", 60, 5, 5, {255, 200, 180}, {200, 32, 40});
        bigText(c, "OVER", 120, 5, 5, {255, 200, 180}, {200, 32, 40});
        return c;
    }
    // Level completed: bright, with stars round the two panels.
    ground(c, {40, 96, 152}, {8, 16, 48});
    sparkles(c, 70, 7);
    bigText(c, "LEVEL", 0, 3, 3, goldTop, goldBottom);
    bigText(c, "COMPLETED", 26, 3, 3, goldTop, goldBottom);
    textPanel(c, 66, 64, 253, 93, bevelLight, bevelDark);
    textPanel(c, 90, 124, 229, 153, bevelLight, bevelDark);
    bigText(c, "WELL DONE!", 170, 2, 2, {200, 255, 200}, {64, 176, 96});
    return c;
}
