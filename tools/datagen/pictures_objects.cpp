// Map objects of a world: spinning gems, bonus blocks, bricks and crumbling ledges.
#include <cmath>
#include <utility>
#include "tools/datagen/pictures.h"

static const double PI = 3.14159265358979;

// A cut gem whose facets turn: the silhouette stays, the facet light moves.
Canvas gemFrame(const WorldLook &w, int frame)
{
    Canvas c(16, 16);
    double turn = frame / 10.0 * PI / 2;   // four facets pass per half turn
    for (int y = 2; y <= 13; y++) {
        double half = y <= 5 ? 3.0 + (y - 2) * 1.5 : 7.5 - (y - 5) * 0.95;
        for (int x = 0; x < 16; x++) {
            double u = (x + 0.5 - 8) / half;
            if (std::fabs(u) > 1)
                continue;
            double a = std::asin(u) + turn;
            int facet = ((int)std::floor(a / (PI / 4) + 8)) & 3;
            double light = (y <= 5 ? 0.62 : 0.3) + (facet == 0 ? 0.3 : facet == 1 ? 0.12 : facet == 2 ? -0.1 : 0.02);
            light -= (u > 0 ? u * 0.12 : 0);
            if (y == 5)
                light += 0.25;   // the girdle catches the light
            c.set(x, y, w.shade("gem", light));
        }
    }
    outline(c, w.c("gem", 0));
    // A glint on the upper left facet, and a sparkle that comes round once a turn.
    c.set(6, 3, w.c("gem", 3));
    c.set(5, 4, w.c("gem", 3));
    if (frame == 2 || frame == 3) {
        Rgb s = {255, 255, 255};
        int sx = 11, sy = 4 - (frame == 3);
        c.set(sx, sy, s);
        c.set(sx - 1, sy, w.c("gem", 3));
        c.set(sx + 1, sy, w.c("gem", 3));
        c.set(sx, sy - 1, w.c("gem", 3));
        c.set(sx, sy + 1, w.c("gem", 3));
    }
    return c;
}

// A bevelled 24 x 16 block face in the given ramp (4 colours), drawn at (0, top).
static void bevelBlock(Canvas &c, const WorldLook &w, const std::string &ramp, int top, double glow)
{
    Rgb outlineC = w.c("outline", 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 24; x++) {
            int yy = y + top;
            bool edge = x == 0 || x == 23 || y == 0 || y == 15;
            bool corner = (x == 0 || x == 23) && (y == 0 || y == 15);
            if (corner)
                continue;
            Rgb col;
            if (edge)
                col = outlineC;
            else if (y == 1 || x == 1)
                col = w.c(ramp, 3);
            else if (y == 14 || x == 22)
                col = w.c(ramp, 0);
            else if (y == 13 || x == 21)
                col = w.c(ramp, 1);
            else
                col = mixRgb(w.c(ramp, 2), w.c(ramp, 1), (y - 2) / 22.0);
            if (!edge && glow > 0)
                col = mixRgb(col, {255, 255, 240}, glow);
            c.set(x, yy, col);
        }
    // Rivets in the corners.
    for (int cx : {3, 20})
        for (int cy : {3, 12}) {
            c.set(cx, cy + top, w.c(ramp, 3));
            c.set(cx + 1, cy + 1 + top, w.c(ramp, 0));
        }
}

// The gem mark on a bonus block: a small diamond with a dark rim.
static void blockMark(Canvas &c, const WorldLook &w, int top, double pulse)
{
    static const char *mark[] = {
        "...KK...",
        "..KWLK..",
        ".KWLLGK.",
        "KWLLGGDK",
        ".KLGGDK.",
        "..KGDK..",
        "...KK...",
    };
    Rgb white = mixRgb(w.c("gem", 3), {255, 255, 255}, pulse);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 8; x++) {
            char ch = mark[y][x];
            Rgb col;
            switch (ch) {
            case 'K': col = w.c("block", 0); break;
            case 'W': col = white; break;
            case 'L': col = mixRgb(w.c("gem", 2), white, pulse * 0.5); break;
            case 'G': col = w.c("gem", 1); break;
            case 'D': col = w.c("gem", 0); break;
            default: continue;
            }
            c.set(8 + x, 4 + y + top, col);
        }
}

// Frames 0-7 shimmer, 10-17 bump up and fade to spent, 18 spent; 8 and 9 stay empty.
Canvas bonusBlockFrame(const WorldLook &w, int frame)
{
    Canvas c(24, 16);
    if (frame == 8 || frame == 9)
        return c;
    if (frame >= 18) {
        // Emptied, the block turns to the world's own stone so that rows of
        // spent blocks read as masonry: no rivets, only the hollow where the
        // gem mark was.
        bevelBlock(c, w, "spent", 0, 0);
        for (int y = 2; y < 13; y++)
            for (int x = 2; x < 21; x++) {
                double grain = noise01(x / 2, y / 2, 53 + (int)w.name.size());
                Rgb col = mixRgb(w.c("stone", 1), w.c("stone", 2), grain);
                c.set(x, y, mixRgb(col, w.c("spent", 1), 0.35));
            }
        for (auto &p : {std::make_pair(21, 4), std::make_pair(4, 13), std::make_pair(21, 13)})
            c.set(p.first, p.second, w.c("spent", 1));   // the rivets go with the gold
        static const char *hollow[] = {"...dd...", "..d..l..", ".d....l.", "d......l",
                                       ".d....l.", "..d..l..", "...ll..."};
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 8; x++)
                if (hollow[y][x] != '.')
                    c.set(8 + x, 4 + y, hollow[y][x] == 'd' ? w.c("outline", 0) : w.c("stone", 3));
        return c;
    }
    if (frame >= 10) {
        static const int lift[8] = {3, 4, 3, 2, 1, 0, 0, 0};
        int k = frame - 10;
        Canvas face(24, 16);
        bevelBlock(face, w, "block", 0, k < 2 ? 0.45 - 0.2 * k : 0);
        if (k < 4)
            blockMark(face, w, 0, 1.0 - k * 0.25);
        Canvas spent = bonusBlockFrame(w, 18);
        double t = k / 7.0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 24; x++) {
                int32_t a = face.get(x, y), b = spent.get(x, y);
                if (a == CLEAR && b == CLEAR)
                    continue;
                Rgb col = mixRgb(a == CLEAR ? unpackRgb(b) : unpackRgb(a), b == CLEAR ? unpackRgb(a) : unpackRgb(b), t);
                c.set(x, y - lift[k], col);
            }
        return c;
    }
    bevelBlock(c, w, "block", 0, 0);
    // A shine band sweeps across the face once per cycle.
    for (int y = 2; y < 14; y++)
        for (int x = 2; x < 22; x++) {
            int d = x + y - frame * 5;
            if (d >= 0 && d < 3 && c.opaque(x, y))
                c.set(x, y, mixRgb(unpackRgb(c.get(x, y)), {255, 255, 230}, d == 1 ? 0.6 : 0.35));
        }
    blockMark(c, w, 0, 0.5 + 0.5 * std::sin(frame / 8.0 * 2 * PI));
    return c;
}

// The brick wall: four courses of half-bricks, offset every other course, so
// that the 8 x 8 pattern tiles repeat seamlessly.
static Canvas brickWall(const WorldLook &w)
{
    Canvas c(24, 16);
    for (int y = 0; y < 16; y++) {
        int course = y / 4, row = y % 4;
        int shift = course % 2 ? 0 : 6;
        for (int x = 0; x < 24; x++) {
            int bx = (x + 24 - shift) % 12;
            Rgb col;
            if (row == 3 || bx == 11)
                col = w.c("brick", 0);
            else if (row == 0 || bx == 0)
                col = w.c("brick", 3);
            else if (row == 2 || bx == 10)
                col = w.c("brick", 1);
            else
                col = w.c("brick", 2);
            if (row == 1 && noise01(x, y, 7) > 0.85)
                col = w.c("brick", 1);
            c.set(x, y, col);
        }
    }
    return c;
}

// Frame 0 whole; 1-4 the bricks burst apart and fall.
Canvas brickFrame(const WorldLook &w, int frame)
{
    Canvas wall = brickWall(w);
    if (frame == 0)
        return wall;
    Canvas c(24, 16);
    // Six chunks of 8 x 8 fly out sideways and drop, smaller each frame.
    int size = frame <= 2 ? 8 - frame * 2 : 4 - (frame - 2);
    for (int piece = 0; piece < 6; piece++) {
        int px = (piece % 3) * 8, py = (piece / 3) * 8;
        int dir = piece % 3 - 1;
        int dx = dir * frame * 2 + (dir == 0 ? (piece < 3 ? -frame : frame) : 0);
        int dy = (piece < 3 ? -3 : 0) * (frame <= 2) + frame * frame / 2;
        int off = (8 - size) / 2;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                int32_t v = wall.get(px + off + x, py + off + y);
                bool rim = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                c.set(px + off + x + dx, py + off + y + dy, rim ? packRgb(w.c("brick", frame > 2 ? 0 : 1)) : v);
            }
    }
    return c;
}

// A stone ledge; 1-4 it cracks and falls apart, 5 it is gone.
Canvas ledgeFrame(const WorldLook &w, int frame)
{
    Canvas c(16, 8);
    if (frame >= 5)
        return c;
    Canvas slab(16, 8);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 16; x++) {
            if (y >= 5 && (x < (y - 4) * 2 || x > 15 - (y - 4) * 2))
                continue;
            Rgb col = y == 0 ? w.c("top", 3) : y == 1 ? w.c("top", 2) : w.shade("stone", 0.75 - y * 0.1);
            if (y >= 2 && noise01(x, y, 11) > 0.8)
                col = w.c("stone", 1);
            slab.set(x, y, col);
        }
    // Underside shadow and the seams between its two stones.
    for (int x = 2; x < 14; x++)
        if (slab.opaque(x, 6))
            slab.set(x, 6, w.c("stone", 0));
    for (int y = 1; y < 6; y++)
        slab.set(8, y, w.c("stone", 0));
    if (frame == 0)
        return slab;
    // Cracks first, then the pieces drop out of the frame.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) {
            int32_t v = slab.get(x, y);
            if (v == CLEAR)
                continue;
            int piece = x / 4;
            int drop = frame <= 1 ? 0 : (frame - 1) * (1 + (piece * 3 + 1) % 3);
            bool crack = (x % 4 == 0 && frame >= 1) || (frame >= 2 && (x + y) % 5 == 0);
            c.set(x, y + drop, crack ? packRgb(w.c("outline", 0)) : v);
        }
    return c;
}

// The world's object sheet in the places the cut-outs take them from.
Canvas objectSheet(const WorldLook &w)
{
    Canvas sheet(320, 200);
    for (int f = 0; f < 10; f++)
        blit(sheet, gemFrame(w, f), 16 * f, 0);
    for (int f = 0; f < 8; f++)
        blit(sheet, bonusBlockFrame(w, f), 24 * f, 16);
    for (int f = 10; f < 19; f++)
        blit(sheet, bonusBlockFrame(w, f), 24 * (f - 10), 32);
    for (int f = 0; f < 5; f++)
        blit(sheet, brickFrame(w, f), 24 * f, 48);
    for (int f = 0; f < 6; f++)
        blit(sheet, ledgeFrame(w, f), 16 * f, 64);
    return sheet;
}
