// The three full-screen pictures blended over the scene: big lettering on a
// darkened ground, so that it reads well at half strength.
#include <cmath>
#include <cstring>
#include "tools/datagen/pictures.h"

// Large letters from the game's font, scale s, with a gradient fill, a light
// top edge and a two-pixel dark rim.
static void bigText(Canvas &c, const char *text, int y, int s, Rgb top, Rgb bottom)
{
    int n = (int)strlen(text);
    int x0 = (c.w - n * 8 * s) / 2;
    Canvas ink(c.w, c.h);
    for (int i = 0; i < n; i++)
        for (int gy = 0; gy < 8; gy++)
            for (int gx = 0; gx < 8; gx++)
                if (fontInk((unsigned char)text[i], gx, gy))
                    for (int dy = 0; dy < s; dy++)
                        for (int dx = 0; dx < s; dx++) {
                            int py = y + gy * s + dy;
                            double t = (double)(gy * s + dy) / (7 * s);
                            Rgb col = mixRgb(top, bottom, t);
                            ink.set(x0 + (i * 8 + gx) * s + dx, py, col);
                        }
    // The light top edge of every stroke.
    Canvas lit = ink;
    for (int y2 = 0; y2 < ink.h; y2++)
        for (int x = 0; x < ink.w; x++)
            if (ink.opaque(x, y2) && !ink.opaque(x, y2 - 1))
                lit.set(x, y2, mixRgb(unpackRgb(ink.get(x, y2)), {255, 255, 255}, 0.6));
    outline(lit, {16, 12, 28}, true);
    outline(lit, {40, 24, 56}, false);
    // A drop shadow down and right.
    for (int y2 = c.h - 1; y2 >= 0; y2--)
        for (int x = c.w - 1; x >= 0; x--)
            if (lit.opaque(x - 3, y2 - 3) && !lit.opaque(x, y2))
                c.set(x, y2, Rgb{8, 6, 16});
    blit(c, lit, 0, 0);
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

// A bevelled frame round the picture.
static void frame(Canvas &c, int inset, Rgb light, Rgb dark)
{
    for (int k = 0; k < 4; k++)
        for (int x = inset + k; x < c.w - inset - k; x++)
            for (int y : {inset + k, c.h - 1 - inset - k}) {
                Rgb col = k == 0 || k == 3 ? dark : (y < c.h / 2 ? light : mixRgb(light, dark, 0.5));
                c.set(x, y, col);
            }
    for (int k = 0; k < 4; k++)
        for (int y = inset + k; y < c.h - inset - k; y++)
            for (int x : {inset + k, c.w - 1 - inset - k}) {
                Rgb col = k == 0 || k == 3 ? dark : (x < c.w / 2 ? light : mixRgb(light, dark, 0.5));
                c.set(x, y, col);
            }
}

// Hall of fame (0), game over (1) or level completed (2).
Canvas screenPicture(int which)
{
    Canvas c(320, 240);
    const Rgb goldTop = {255, 240, 150}, goldBottom = {232, 128, 24};
    if (which == 0) {
        // Hall of fame: a title plate above a calm dark panel for the fifteen rows.
        ground(c, {40, 40, 96}, {8, 8, 24});
        frame(c, 4, {200, 168, 80}, {60, 40, 16});
        for (int y = 56; y < 196; y++)
            for (int x = 24; x < 296; x++)
                c.set(x, y, ((x + y) % 2) ? Rgb{12, 12, 36} : Rgb{20, 20, 52});
        bigText(c, "HALL OF FAME", 16, 3, goldTop, goldBottom);
        sparkles(c, 60, 2, 24, 56, 272, 140);
        // A cut gem in each lower corner of the panel.
        for (int side = 0; side < 2; side++) {
            int gx = side ? 284 : 20, gy = 204;
            for (int y = 0; y < 12; y++)
                for (int x = 0; x < 16; x++) {
                    int half = y < 4 ? 4 + y : 7 - (y - 4) * 7 / 8;
                    if (std::abs(x - 8) > half || (y < 4 && std::abs(x - 8) > 3 + y))
                        continue;
                    Rgb col = y < 4 ? Rgb{200, 240, 255} : x < 8 ? Rgb{80, 176, 248} : Rgb{32, 112, 208};
                    c.set(gx + x - 8 + 8, gy + y, col);
                }
        }
        // Laurel dots along the panel's edge.
        for (int x = 28; x < 296; x += 8) {
            c.set(x, 52, Rgb{96, 176, 72});
            c.set(x + 1, 51, Rgb{140, 208, 96});
            c.set(x, 200, Rgb{96, 176, 72});
            c.set(x + 1, 201, Rgb{140, 208, 96});
        }
        return c;
    }
    if (which == 1) {
        // Game over: deep red dusk and heavy letters.
        ground(c, {96, 24, 32}, {12, 0, 8});
        bigText(c, "GAME", 64, 5, {255, 200, 180}, {200, 32, 40});
        bigText(c, "OVER", 124, 5, {255, 200, 180}, {200, 32, 40});
        return c;
    }
    // Level completed: bright, with stars.
    ground(c, {40, 96, 152}, {8, 16, 48});
    sparkles(c, 60, 7);
    bigText(c, "LEVEL", 60, 4, goldTop, goldBottom);
    bigText(c, "COMPLETED", 116, 4, goldTop, goldBottom);
    bigText(c, "WELL DONE!", 172, 2, {200, 255, 200}, {64, 176, 96});
    return c;
}
