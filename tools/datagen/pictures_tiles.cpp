// Tile sheets: every tile code drawn in the world's colours, four phases for
// the animated ones. The code layout is the same in every world (see
// assets/pictures/tiles.txt for what each code is).
#include <cmath>
#include "tools/datagen/pictures.h"

static const double PI = 3.14159265358979;

// 8 x 8 texture patterns, digits index the ramp; they repeat seamlessly.
static const char *soilPattern[8] = {
    "22212222", "22222232", "21122222", "22223322",
    "12222221", "22322222", "22221122", "32222222",
};
static const char *stonePattern[8] = {
    "33332223", "32222221", "32222221", "22212211",
    "22221111", "21111011", "11111101", "10010000",
};
static const char *rockPattern[8] = {
    "22223222", "22232122", "12221112", "21111212",
    "22212222", "23222212", "22222211", "12211122",
};

// The colour of a repeating 8 x 8 pattern at (x, y), shifted along the ramp by bias.
static Rgb patternColour(const WorldLook &w, const char *ramp, const char **pattern, int x, int y, int bias = 0)
{
    int i = pattern[((y % 8) + 8) % 8][((x % 8) + 8) % 8] - '0' + bias;
    return w.c(ramp, i < 0 ? 0 : i > 3 ? 3 : i);
}

// Places a picture whose top-left lands on the given tile code.
static void putAt(Canvas &sheet, int code, const Canvas &img)
{
    blit(sheet, img, 8 * (code % 40), 8 * (code / 40));
}

// Replaces object transparency by clear and places it as tiles.
static void putObject(Canvas &sheet, int code, const Canvas &img, int sx, int sy, int w, int h)
{
    Canvas part(w, h);
    blitPart(part, 0, 0, img, sx, sy, w, h);
    putAt(sheet, code, part);
}

// Height at which the top layer starts in column x (0 = row 1 of the chunk).
static int topTip(const WorldLook &w, int x)
{
    static const int grass[8] = {1, 0, 1, 2, 0, 1, 0, 2};
    static const int snow[8] = {0, 0, 0, 1, 1, 0, 0, 0};
    static const int crust[8] = {1, 1, 0, 0, 1, 1, 1, 0};
    int i = ((x % 8) + 8) % 8;
    if (w.name == "snow")
        return snow[i];
    if (w.name == "lava" || w.name == "cave")
        return crust[i];
    return grass[i];
}

// Colour of the top layer at depth d (0 = first row) in column x.
static Rgb topLayer(const WorldLook &w, int x, int d)
{
    int i = ((x % 8) + 8) % 8;
    if (w.name == "snow")
        return d == 0 ? w.c("top", 3) : d == 1 ? w.c("top", 2) : d == 2 ? w.c("top", 1) : w.c("top", 0);
    if (w.name == "lava") {
        bool glow = (i == 2 || i == 6) && d >= 1;
        return glow ? w.c("top", 3 - (d > 2)) : d == 0 ? w.c("top", 1) : w.c("top", 0);
    }
    return d == 0 ? w.c("top", 3) : d == 1 ? w.c("top", 2) : d == 2 ? w.c("top", 1) : w.c("top", 0);
}

// How deep the top layer hangs into the body in column x (drips, icicles).
static int topDepth(const WorldLook &w, int x)
{
    static const int grass[8] = {4, 3, 4, 5, 3, 4, 4, 3};
    static const int snow[8] = {4, 6, 4, 4, 5, 4, 7, 4};
    int i = ((x % 8) + 8) % 8;
    return w.name == "snow" ? snow[i] : grass[i];
}

// A ground island of w x h pixels: top layer, soil body, outline and round
// corners. Cut into 8 x 8 tiles it gives the corner, edge and fill pieces.
static Canvas groundChunk(const WorldLook &w, int cw, int ch, bool topLayerOn, const char *bodyRamp,
                          const char **bodyPattern)
{
    Canvas c(cw, ch);
    for (int y = 0; y < ch; y++)
        for (int x = 1; x < cw - 1; x++) {
            if (y == ch - 1)
                continue;
            int tip = topLayerOn ? 1 + topTip(w, x) : 1;
            if (y < tip)
                continue;
            Rgb col = patternColour(w, bodyRamp, bodyPattern, x, y);
            if (topLayerOn && y < 1 + topDepth(w, x))
                col = topLayer(w, x, y - tip);
            if (x == 1 || y == ch - 2)
                col = mixRgb(col, w.c(bodyRamp, 0), 0.55);
            else if (x == cw - 2)
                col = mixRgb(col, w.c(bodyRamp, 0), 0.35);
            c.set(x, y, col);
        }
    // Round the four corners before the outline goes round.
    c.set(1, 1 + (topLayerOn ? topTip(w, 1) : 0), CLEAR);
    c.set(cw - 2, 1 + (topLayerOn ? topTip(w, cw - 2) : 0), CLEAR);
    c.set(1, ch - 2, CLEAR);
    c.set(cw - 2, ch - 2, CLEAR);
    outline(c, w.c("outline", 0));
    return c;
}

// A bevelled 8 x 8 block in a ramp, with an optional inner motif.
enum BlockMotif { MOTIF_PLAIN, MOTIF_RIVETS, MOTIF_CRACK, MOTIF_PLANKS, MOTIF_GRATE, MOTIF_SKULL, MOTIF_SHINE };
// A block lit from the top left.
static Canvas bevelTile(const WorldLook &w, const char *ramp, BlockMotif motif)
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            Rgb col = w.c(ramp, 2);
            if (x == 0 || y == 0)
                col = w.c(ramp, 3);
            if (x == 7 || y == 7)
                col = w.c(ramp, 0);
            else if (x == 6 || y == 6)
                col = w.c(ramp, 1);
            c.set(x, y, col);
        }
    switch (motif) {
    case MOTIF_RIVETS:
        for (int p : {2, 5})
            for (int q : {2, 5})
                c.set(p, q, w.c(ramp, 3)), c.set(p, q + 1 > 6 ? 6 : q + 1, w.c(ramp, 0));
        break;
    case MOTIF_CRACK:
        for (auto [x, y] : {std::pair{2, 1}, {3, 2}, {3, 3}, {4, 4}, {5, 4}, {4, 5}})
            c.set(x, y, w.c(ramp, 0));
        break;
    case MOTIF_PLANKS:
        for (int x = 0; x < 8; x++)
            c.set(x, 3, w.c(ramp, 0)), c.set(x, 4, w.c(ramp, 3));
        c.set(2, 1, w.c(ramp, 1));
        c.set(5, 5, w.c(ramp, 1));
        break;
    case MOTIF_GRATE:
        for (int y = 1; y < 7; y++)
            for (int x = 1; x < 7; x++)
                if (x % 2 == 1 || y % 3 == 0)
                    c.set(x, y, x % 2 ? w.c("outline", 0) : w.c(ramp, 1));
        break;
    case MOTIF_SKULL:
        for (int x = 2; x <= 5; x++)
            for (int y = 2; y <= 4; y++)
                c.set(x, y, w.c(ramp, 3));
        c.set(3, 5, w.c(ramp, 3));
        c.set(4, 5, w.c(ramp, 3));
        c.set(2, 3, w.c("outline", 0));
        c.set(5, 3, w.c("outline", 0));
        break;
    case MOTIF_SHINE:
        c.set(2, 2, {255, 255, 255});
        c.set(3, 2, w.c(ramp, 3));
        c.set(2, 3, w.c(ramp, 3));
        break;
    default:
        break;
    }
    return c;
}

// The liquid's surface: a wave crest that rolls one quarter of its length
// per phase, clear above the crest. Every code of 8-11 repeats seamlessly
// on its own and beside the others; they differ only in where the crest is.
static Canvas liquidSurface(const WorldLook &w, int phase, int variant)
{
    Canvas c(8, 8);
    for (int x = 0; x < 8; x++) {
        double s = std::sin((x + phase * 2 + variant * 2) / 8.0 * 2 * PI);
        int crest = 2 + (int)std::lround(s * 1.1);
        for (int y = crest; y < 8; y++) {
            Rgb col = y == crest ? w.c("liquid", 3) : y == crest + 1 ? w.c("liquid", 2) : w.shade("liquid", 0.55 - y * 0.03);
            if (y > crest + 2 && ((x + y * 3 + phase * 2) % 7) == 0)
                col = w.c("liquid", 2);
            c.set(x, y, col);
        }
    }
    return c;
}

// The deep liquid under the surface: slow bands and a drifting glint; each
// tile of 60-63 repeats seamlessly in both directions.
static Canvas liquidBody(const WorldLook &w, int phase, int variant)
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            double v = 0.32 + 0.12 * std::sin((x + y + phase * 2 + variant * 2) / 8.0 * 2 * PI) +
                       0.06 * std::sin((x - y) / 8.0 * 2 * PI * 2);
            if (w.name == "lava")
                v += 0.25;
            c.set(x, y, w.shade("liquid", v));
        }
    int gx = (phase * 2 + variant * 3) % 8, gy = (variant * 3 + 2) % 8;
    c.set(gx, gy, w.c("liquid", 3));
    c.set((gx + 1) % 8, gy, w.c("liquid", 2));
    return c;
}

// Tile 6: a veil of falling water (mist, snow, dripping light, smoke) drawn at half strength.
static Canvas veilTile(const WorldLook &w, int phase)
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int stream = (y + phase * 2 + (x % 3) * 3) % 8;
            Rgb base = w.name == "lava" ? w.c("spent", 2) : w.c("liquid", 2);
            Rgb col = stream < 2 ? w.c("liquid", 3) : x % 3 == 1 ? mixRgb(base, w.c("liquid", 3), 0.3) : base;
            if (w.name == "lava")
                col = stream < 2 ? w.c("spent", 2) : w.c("spent", 1);
            c.set(x, y, col);
        }
    return c;
}

// Spikes along an 8-pixel edge: up or down, in the spike ramp.
static Canvas spikeTile(const WorldLook &w, bool up, int variant)
{
    Canvas c(8, 8);
    for (int k = 0; k < 2; k++) {
        int cx = 2 + 4 * k;
        int height = 7 - ((variant + k) % 3 == 0);
        for (int d = 0; d < height; d++) {
            int half = d * 2 / height + (d >= height - 2 ? 1 : 0);
            for (int x = cx - half; x <= cx + half - 1 + (half == 0); x++) {
                int y = up ? 7 - (height - 1 - d) + 0 : (height - 1 - d);
                Rgb col = x < cx ? w.c("spike", 2) : w.c("spike", 1);
                if (d < 2)
                    col = w.c("spike", 2);
                c.set(x, up ? 8 - height + d : 7 - (8 - height + d), col);
                (void)y;
            }
        }
    }
    outline(c, w.c("outline", 0));
    return c;
}

// The exit of each world, a gate of light in the world's own matter. Every
// pattern repeats in 8 x 8 so that any group shape of exit tiles reads as
// one opening; the four phases move it on.
static double wave(double v)
{
    return 0.5 + 0.5 * std::sin(v / 8.0 * 2 * PI);
}

// Meadows: a curtain of light falling in streaks, like a waterfall.
static double exitCurtain(int x, int y, int phase)
{
    static const double streak[8] = {0.35, 0.7, 1.0, 0.6, 0.3, 0.65, 0.95, 0.5};
    return 0.1 + 0.55 * streak[x] + 0.3 * wave(y - 2 * phase + x * 3);
}

// Snow: the bands of an aurora, waving sideways.
static double exitAurora(int x, int y, int phase)
{
    double bend = 1.5 * std::sin((x + 2 * phase) / 8.0 * 2 * PI);
    return 0.15 + 0.75 * wave(y * 2 + bend * 2);
}

// Cave: a wall of glowing crystals, each lit on its upper left facets, with
// a shimmer rising through them.
static double exitGeode(int x, int y, int phase)
{
    double d = (std::fabs(x - 3.5) + std::fabs(y - 3.5)) / 7.0;
    if (d > 0.8)
        return 0.15;
    double facet = x < 4 ? (y < 4 ? 0.8 : 0.5) : (y < 4 ? 0.62 : 0.32);
    return facet + 0.2 * wave(y + 2 * phase) - 0.05;
}

// Harbour: rays of a beacon climbing to the right.
static double exitBeacon(int x, int y, int phase)
{
    return 0.15 + 0.75 * wave(x - y + 2 * phase) * (0.8 + 0.2 * wave(x + y));
}

// Lava: cold flames licking upwards.
static double exitFlames(int x, int y, int phase)
{
    static const int offset[8] = {0, 3, 5, 2, 6, 1, 4, 7};
    static const double tongue[8] = {0.7, 1.0, 0.8, 0.55, 0.9, 1.0, 0.6, 0.85};
    double v = ((y + 2 * phase + offset[x]) % 8) / 7.0;
    return 0.15 + 0.8 * (1 - v) * tongue[x];
}

static Canvas exitTile(const WorldLook &w, int phase)
{
    double (*light)(int, int, int) = w.name == "snow"    ? exitAurora
                                     : w.name == "cave"  ? exitGeode
                                     : w.name == "title" ? exitBeacon
                                     : w.name == "lava"  ? exitFlames
                                                         : exitCurtain;
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            c.set(x, y, w.shade("exit", light(x, y, phase)));
    // a spark drifting through the light
    c.set((phase * 3 + 1) % 8, 7 - (phase * 2) % 8, {255, 255, 255});
    c.set((phase * 3 + 5) % 8, (11 - phase * 2) % 8, w.c("exit", 3));
    return c;
}

// A round spiked ball (code 157).
static Canvas spikeBall(const WorldLook &w)
{
    Canvas c(8, 8);
    fillEllipse(c, 4, 4, 2.6, 2.6, w.c("spike", 1));
    c.set(3, 3, w.c("spike", 2));
    for (auto [x, y] : {std::pair{4, 0}, {0, 4}, {7, 3}, {3, 7}, {1, 1}, {6, 6}, {6, 1}, {1, 6}})
        c.set(x, y, w.c("spike", 2));
    outline(c, w.c("outline", 0));
    return c;
}

// A thorny bramble (196-198): dark stems with light thorns.
static Canvas brambleTile(const WorldLook &w, int variant)
{
    Canvas c(8, 8);
    for (int x = 0; x < 8; x++) {
        int y = 4 + (int)std::lround(1.5 * std::sin((x + variant * 8) / 24.0 * 2 * PI * 2));
        c.set(x, y, w.c("leaf", 1));
        c.set(x, y + 1, w.c("leaf", 0));
        if ((x + variant) % 3 == 0) {
            c.set(x, y - 1, w.c("spike", 2));
            c.set(x, y - 2, w.c("spike", 1));
        }
        if ((x + variant) % 3 == 1)
            c.set(x, y + 2, w.c("spike", 2));
    }
    for (int x = 0; x < 8; x++)
        for (int y = 6; y < 8; y++)
            if ((x + y + variant) % 2 == 0)
                c.set(x, y, w.c("leaf", 1));
    return c;
}

// A leafy crown (trees and bushes) filling an ellipse, lit from the top left.
static void foliage(Canvas &c, double cx, double cy, double rx, double ry, const WorldLook &w, int seed)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double r = dx * dx + dy * dy;
            double edge = 1.0 + 0.25 * (smoothNoise(x * 0.6, y * 0.6, seed) - 0.5);
            if (r > edge)
                continue;
            double light = 0.55 - dx * 0.25 - dy * 0.35 + (noise01(x, y, seed) - 0.5) * 0.25;
            int i = light > 0.75 ? 3 : light > 0.5 ? 2 : light > 0.28 ? 1 : 0;
            c.set(x, y, w.c("leaf", i));
        }
}

// A trunk or post of width wd from row y0 to the bottom.
static void trunk(Canvas &c, int x0, int wd, int y0, const WorldLook &w)
{
    for (int y = y0; y < c.h; y++)
        for (int x = x0; x < x0 + wd; x++)
            c.set(x, y, x == x0 ? w.c("wood", 2) : x == x0 + wd - 1 ? w.c("wood", 0) : w.c("wood", 1));
}

// Free scenery: a tree of 3 x 3 tiles (a pine in snow, a dead tree in lava).
static Canvas sceneryTree(const WorldLook &w)
{
    Canvas c(24, 24);
    if (w.name == "snow") {
        trunk(c, 11, 3, 18, w);
        for (int layer = 0; layer < 3; layer++) {
            int top = 2 + layer * 5, bottom = top + 8;
            for (int y = top; y < bottom; y++) {
                int half = 1 + (y - top) * (4 + layer) / 8;
                for (int x = 12 - half; x <= 12 + half; x++)
                    c.set(x, y, x < 12 ? w.c("leaf", 2) : w.c("leaf", 1));
                c.set(12 - half, y, w.c("top", 3));   // snow on the left of each bough
            }
        }
    } else if (w.name == "lava") {
        trunk(c, 10, 3, 8, w);
        for (int k = 0; k < 6; k++) {
            c.set(9 - k / 2, 10 - k, w.c("wood", 1));
            c.set(13 + k / 2, 8 - k, w.c("wood", 1));
        }
        for (int k = 0; k < 4; k++)
            c.set(11 - k, 4 + k / 2, w.c("wood", 1));
    } else if (w.name == "cave") {
        // Glowing mushroom cluster.
        trunk(c, 10, 3, 12, w);
        fillEllipse(c, 11.5, 10, 8, 4.5, w.c("accent", 1));
        fillEllipse(c, 10.5, 8.5, 6, 2.5, w.c("accent", 2));
        for (int x : {6, 10, 14, 17})
            c.set(x, 9, {255, 255, 255});
        trunk(c, 19, 2, 18, w);
        fillEllipse(c, 20, 17, 3.5, 2, w.c("accent", 1));
    } else {
        trunk(c, 10, 4, 14, w);
        foliage(c, 12, 9, 10, 8.5, w, w.name == "title" ? 5 : 3);
        if (w.name == "green")
            for (auto [x, y] : {std::pair{7, 7}, {15, 5}, {13, 11}})
                c.set(x, y, w.c("accent", 1));   // apples
    }
    outline(c, w.c("outline", 0));
    return c;
}

// A bush of 2 x 2 tiles (scenery in front of which the player runs).
static Canvas sceneryBush(const WorldLook &w, int cw, int ch, int seed)
{
    Canvas c(cw, ch);
    if (w.name == "snow") {
        fillEllipse(c, cw / 2.0, ch - 5, cw / 2.0 - 1, ch / 2.0 - 1, w.c("top", 2));
        fillEllipse(c, cw / 2.0 - 2, ch - 7, cw / 2.0 - 4, ch / 2.0 - 3, w.c("top", 3));
    } else if (w.name == "lava") {
        // Smoking vent rocks.
        fillEllipse(c, cw / 2.0, ch - 4, cw / 2.0 - 1, ch / 3.0, w.c("stone", 1));
        fillEllipse(c, cw / 2.0 - 1, ch - 5, cw / 2.0 - 4, ch / 3.0 - 2, w.c("stone", 2));
        c.set(cw / 2, ch - 6, w.c("liquid", 3));
        c.set(cw / 2 + 1, ch - 6, w.c("liquid", 2));
    } else {
        foliage(c, cw / 2.0, ch - ch / 2.5, cw / 2.0 - 0.5, ch / 2.5, w, seed);
    }
    outline(c, w.c("outline", 0));
    return c;
}

// Grass tufts, flowers and pebbles for ground level (one tile each).
static Canvas sceneryTuft(const WorldLook &w, int kind)
{
    Canvas c(8, 8);
    if (kind == 0) {   // tall grass / frost / embers
        for (int x = 1; x < 7; x++) {
            int hgt = 3 + (x * 5 % 4);
            for (int y = 8 - hgt; y < 8; y++)
                c.set(x, y, y == 8 - hgt ? w.c("top", 3) : w.c("top", x % 2 ? 2 : 1));
        }
    } else if (kind == 1) {   // flower
        for (int y = 3; y < 8; y++)
            c.set(4, y, w.c("leaf", 2));
        c.set(3, 6, w.c("leaf", 3));
        c.set(5, 5, w.c("leaf", 3));
        fillEllipse(c, 4.5, 2.5, 2, 2, w.c("accent", 1));
        c.set(4, 2, w.c("accent", 2));
    } else {   // pebbles
        fillEllipse(c, 3, 6, 2.5, 1.8, w.c("stone", 2));
        fillEllipse(c, 6, 7, 1.5, 1.2, w.c("stone", 1));
        c.set(2, 5, w.c("stone", 3));
    }
    outline(c, w.c("outline", 0));
    return c;
}

// A wooden arrow sign of 2 x 2 tiles.
static Canvas scenerySign(const WorldLook &w)
{
    Canvas c(16, 16);
    trunk(c, 7, 2, 6, w);
    for (int y = 2; y < 7; y++)
        for (int x = 2; x < 13 + (y == 4 ? 1 : 0) - std::abs(y - 4) / 2; x++)
            c.set(x, y, y == 2 ? w.c("wood", 3) : y == 6 ? w.c("wood", 1) : w.c("wood", 2));
    for (int x = 4; x < 10; x++)
        c.set(x, 4, w.c("wood", 0));
    c.set(9, 3, w.c("wood", 0));
    c.set(9, 5, w.c("wood", 0));
    outline(c, w.c("outline", 0));
    return c;
}

// A fence of 3 x 2 tiles.
static Canvas sceneryFence(const WorldLook &w)
{
    Canvas c(24, 16);
    for (int p : {1, 11, 21}) {
        for (int y = 3; y < 16; y++)
            c.set(p, y, w.c("wood", 3)), c.set(p + 1, y, w.c("wood", 1));
        c.set(p, 2, w.c("wood", 3));
    }
    for (int x = 0; x < 24; x++)
        for (int y : {6, 11}) {
            if (c.opaque(x, y))
                continue;
            c.set(x, y, w.c("wood", 2));
            c.set(x, y + 1, w.c("wood", 0));
        }
    outline(c, w.c("outline", 0));
    return c;
}

// Things that hang from a ceiling: vines, roots, icicles, stalactites (1 x 1).
static Canvas sceneryHanging(const WorldLook &w, int variant)
{
    Canvas c(8, 8);
    bool ice = w.name == "snow";
    bool rock = w.name == "cave" || w.name == "lava";
    for (int k = 0; k < 2; k++) {
        int x = 2 + 3 * k + variant % 2;
        int len = 4 + (variant + k * 2) % 4;
        for (int y = 0; y < len; y++) {
            if (ice || rock) {
                int wdt = y < len / 2 ? 1 : 0;
                c.set(x, y, ice ? w.c("top", 3 - (y > 2)) : w.c("stone", 2));
                if (wdt)
                    c.set(x + 1, y, ice ? w.c("top", 1) : w.c("stone", 1));
            } else {
                c.set(x + (y % 3 == 2), y, w.c("leaf", 2 - (y % 2)));
                if (y % 3 == 1)
                    c.set(x + 1, y, w.c("leaf", 3));
            }
        }
    }
    outline(c, w.c("outline", 0));
    return c;
}

// A lantern (free) hanging from its hook.
static Canvas sceneryLantern(const WorldLook &w)
{
    Canvas c(8, 8);
    c.set(3, 0, w.c("metal", 2));
    c.set(3, 1, w.c("metal", 2));
    fillRect(c, 2, 2, 4, 5, w.c("metal", 1));
    fillRect(c, 3, 3, 2, 3, w.c("accent", 2));
    c.set(3, 3, {255, 255, 230});
    outline(c, w.c("outline", 0));
    return c;
}

// Sparkles in the air (free), one of several shapes.
static Canvas scenerySparkle(const WorldLook &w, int variant)
{
    Canvas c(8, 8);
    int x = 3 + variant % 2, y = 3 + variant % 3 / 2;
    Rgb hi = w.c("accent", 2);
    c.set(x, y, {255, 255, 255});
    c.set(x - 1, y, hi);
    c.set(x + 1, y, hi);
    c.set(x, y - 1, hi);
    c.set(x, y + 1, hi);
    return c;
}

// A background column or stalagmite, 1 x 3 tiles, for caves and castles.
static Canvas sceneryColumn(const WorldLook &w)
{
    Canvas c(8, 24);
    for (int y = 0; y < 24; y++)
        for (int x = 1; x < 7; x++) {
            bool cap = y < 3 || y > 20;
            if (!cap && (x == 1 || x == 6))
                continue;
            Rgb col = x <= 2 ? w.c("stone", 3) : x >= 5 ? w.c("stone", 1) : w.c("stone", 2);
            if (!cap && y % 4 == 0)
                col = w.c("stone", 1);
            c.set(x, y, col);
        }
    outline(c, w.c("outline", 0));
    return c;
}

// A crystal cluster (free), 2 x 3 tiles, in the world's gem colours.
static Canvas sceneryCrystals(const WorldLook &w)
{
    Canvas c(16, 24);
    struct Shard { int x, top, wd; };
    for (Shard s : {Shard{3, 10, 3}, Shard{7, 4, 4}, Shard{11, 13, 3}}) {
        for (int y = s.top; y < 24; y++) {
            int half = std::min(s.wd, 1 + (y - s.top) / 2);
            for (int x = s.x - half + 1; x <= s.x + half - 1 + 1; x++)
                c.set(x, y, x <= s.x ? w.c("gem", 2) : w.c("gem", 1));
            c.set(s.x, y, w.c("gem", 3));
        }
    }
    outline(c, w.c("outline", 0));
    return c;
}

// A bush that repeats side by side (part 1), with rounded ends (0 left, 2 right).
static Canvas bushTile(const WorldLook &w, int part)
{
    Canvas wide(24, 8);
    foliage(wide, 12, 5, part == 1 ? 40 : 11.5, 4.5, w, 17);
    if (w.name == "snow")
        for (int x = 0; x < 24; x++)
            for (int y = 0; y < 3; y++)
                if (wide.opaque(x, y))
                    wide.set(x, y, w.c("top", 3 - y / 2));
    Canvas c(8, 8);
    blitPart(c, 0, 0, wide, 8 * part, 0, 8, 8);
    // Outline only along the top and the rounded ends, so repeats join up.
    Canvas lined = c;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            if (!c.opaque(x, y) && (c.opaque(x, y + 1) || (part != 1 && (c.opaque(x - 1, y) || c.opaque(x + 1, y)))))
                lined.set(x, y, w.c("outline", 0));
    return lined;
}

// A tree trunk tile that stacks upwards.
static Canvas trunkTile(const WorldLook &w)
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++) {
        c.set(1, y, w.c("outline", 0));
        c.set(2, y, w.c("wood", 3));
        c.set(3, y, w.c("wood", 2));
        c.set(4, y, w.c("wood", (y % 4 == 1) ? 0 : 2));
        c.set(5, y, w.c("wood", 1));
        c.set(6, y, w.c("outline", 0));
    }
    return c;
}

// Leaves that fill a tree crown in any shape; the top tile has a rounded rim.
static Canvas crownTile(const WorldLook &w, bool top)
{
    Canvas c(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            if (top && y < 3 && (x < 2 - y || x > 5 + y || y == 0))
                continue;
            double n = noise01(x % 8, y % 8, 41);
            int i = ((x + 2 * y) % 5 == 0) ? 3 : n > 0.7 ? 1 : 2;
            if ((x * 3 + y * 5) % 7 == 0)
                i = 0;
            c.set(x, y, w.c("leaf", i));
        }
    if (top) {
        Canvas lined = c;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (!c.opaque(x, y) && (c.opaque(x, y + 1) || c.opaque(x - 1, y) || c.opaque(x + 1, y)))
                    lined.set(x, y, w.c("outline", 0));
        for (int x = 2; x < 6; x++)
            lined.set(x, 1, w.c("leaf", 3));
        return lined;
    }
    return c;
}

// A little mushroom (a glowing one in the caves, a cinder cone in the lava world).
static Canvas mushroomTile(const WorldLook &w)
{
    Canvas c(8, 8);
    for (int y = 5; y < 8; y++)
        c.set(3, y, Rgb{240, 232, 216}), c.set(4, y, Rgb{200, 188, 168});
    fillEllipse(c, 4, 4, 3.5, 2.2, w.c("accent", 0));
    fillEllipse(c, 3.5, 3.5, 2.5, 1.5, w.c("accent", 1));
    c.set(2, 3, {255, 255, 255});
    c.set(5, 3, w.c("accent", 2));
    outline(c, w.c("outline", 0));
    return c;
}

// The solid rock of each world, for the plain stone block and every solid
// code without a picture of its own: it must read as that world's own
// ground when a whole tower or wall is built of it.
static Canvas rockTile(const WorldLook &w)
{
    Canvas c(8, 8);
    if (w.name == "cave") {
        // rough rock without joints, so a wall of it reads as one mass
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                c.set(x, y, patternColour(w, "stone", rockPattern, x, y, -1));
        for (int k = 0; k < 4; k++)
            c.set(1 + k, 5 - k / 2, w.c("outline", 0));   // a crevice
        c.set(5, 1, w.c("stone", 3));
        c.set(6, 6, w.c("gem", 1));   // a speck of crystal
        return c;
    }
    if (w.name == "lava") {
        // basalt columns; an ember glows in a joint
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                int col = x % 4;
                Rgb k = col == 3 ? w.c("outline", 0) : col == 0 ? w.c("stone", 2) : w.c("stone", 1);
                if (col != 3 && y == (x < 4 ? 2 : 6))
                    k = w.c("outline", 0);
                c.set(x, y, k);
            }
        c.set(3, 5, w.c("accent", 0));
        c.set(7, 1, w.c("accent", 1));
        return c;
    }
    if (w.name == "title") {
        // sandstone in strata with a joint per course
        static const int band[8] = {3, 2, 2, 1, 3, 2, 2, 1};
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                bool joint = (y < 4 && x == 7) || (y >= 4 && x == 3) || y == 3 || y == 7;
                Rgb k = joint ? w.c("soil", 0) : w.c("soil", band[y] - (noise01(x, y, 31) > 0.8));
                c.set(x, y, k);
            }
        return c;
    }
    c = bevelTile(w, "stone", MOTIF_PLAIN);
    if (w.name == "snow") {
        // packed snow on the top and a glint of ice
        for (int x = 0; x < 7; x++)
            c.set(x, 0, w.c("top", 3)), c.set(x, 1, x % 3 ? w.c("top", 2) : w.c("stone", 3));
        c.set(4, 4, w.c("top", 3));
        c.set(5, 3, w.c("top", 2));
    } else {
        // moss in the corner of a meadow stone
        c.set(0, 0, w.c("leaf", 2));
        c.set(1, 0, w.c("leaf", 3));
        c.set(0, 1, w.c("leaf", 1));
        c.set(5, 4, w.c("stone", 1));
    }
    return c;
}

// Codes that have no drawing of their own still look like what they do:
// a solid code shows a plain block so no wall is ever invisible.
static void fillUndrawnSolids(Canvas &sheet, const WorldLook &w)
{
    static const int freeOrSpecial[][2] = {{0, 11}, {40, 53}, {60, 63}, {80, 93}, {98, 103}, {106, 109},
                                           {134, 157}, {174, 198}, {214, 238}, {254, 255}};
    for (int t = 0; t < 256; t++) {
        bool skip = false;
        for (auto &r : freeOrSpecial)
            skip = skip || (t >= r[0] && t <= r[1]);
        bool empty = true;
        for (int y = 0; y < 8 && empty; y++)
            for (int x = 0; x < 8 && empty; x++)
                empty = !sheet.opaque(8 * (t % 40) + x, 8 * (t / 40) + y);
        if (!skip && empty)
            putAt(sheet, t, rockTile(w));
    }
}

// The pieces several groups share: a course of wall stones, a battlement cut
// from it, a plank and a vertical pipe with and without its cap. Each world
// lays its courses in its own stone: grey ashlar in the meadows, snow on
// every course, rough-hewn rock in the cave, warm brick at the harbour and
// basalt with embers in the joints by the lava.
static Canvas wallTile(const WorldLook &w)
{
    Canvas wall(8, 8);
    bool cave = w.name == "cave", lava = w.name == "lava", snow = w.name == "snow";
    const char *ramp = w.name == "title" ? "brick" : "stone";
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int course = y / 4, bx = (x + (course % 2) * 4 + (cave && course ? 1 : 0)) % 8;
            Rgb k = y % 4 == 3 || bx == 7 ? w.c(ramp, 0) : y % 4 == 0 ? w.c(ramp, 3) : w.c(ramp, 2);
            if (cave && y % 4 != 3 && bx != 7)
                k = patternColour(w, "stone", rockPattern, x, y, y % 4 == 0 ? 0 : -1);
            if (snow && y % 4 == 0)
                k = w.c("top", 3);
            if (lava && (y % 4 == 3 || bx == 7))
                k = noise01(x, y, 41) > 0.7 ? w.c("accent", 0) : w.c("outline", 0);
            wall.set(x, y, k);
        }
    return wall;
}

static Canvas battlementTile(const WorldLook &w)
{
    Canvas battlement = wallTile(w);
    for (int y = 0; y < 3; y++)
        for (int x = 2; x <= 5; x++)
            battlement.set(x, y, CLEAR);
    outline(battlement, w.c("outline", 0));
    return battlement;
}

static Canvas plankTile(const WorldLook &w)
{
    Canvas plank(8, 8);
    for (int x = 0; x < 8; x++) {
        plank.set(x, 0, w.c("wood", 3));
        plank.set(x, 1, w.c("wood", 2));
        plank.set(x, 2, w.c("wood", x == 7 ? 0 : 1));
        plank.set(x, 3, w.c("outline", 0));
    }
    plank.set(1, 4, w.c("wood", 0));
    plank.set(6, 4, w.c("wood", 0));
    return plank;
}

static Canvas verticalPipeTile(const WorldLook &w)
{
    Canvas vpipe(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 1; x < 7; x++)
            vpipe.set(x, y, x <= 2 ? w.c("metal", 3) : x >= 5 ? w.c("metal", 0) : w.c("metal", 1));
    outline(vpipe, w.c("outline", 0));
    return vpipe;
}

static Canvas cappedPipeTile(const WorldLook &w)
{
    Canvas capPipe = verticalPipeTile(w);
    fillRect(capPipe, 0, 0, 8, 3, w.c("metal", 2));
    for (int x = 0; x < 8; x++)
        capPipe.set(x, 0, w.c("metal", 3)), capPipe.set(x, 3, w.c("outline", 0));
    return capPipe;
}

// Pattern tiles look like the objects they turn into.
static void putPatternTiles(Canvas &sheet, const WorldLook &w, int)
{
    putObject(sheet, 1, brickFrame(w, 0), 0, 0, 24, 8);
    putObject(sheet, 4, ledgeFrame(w, 0), 0, 0, 16, 8);
    putObject(sheet, 40, bonusBlockFrame(w, 18), 0, 0, 24, 8);
    putObject(sheet, 80, bonusBlockFrame(w, 18), 0, 8, 24, 8);
    putObject(sheet, 43, gemFrame(w, 0), 0, 0, 16, 8);
    putObject(sheet, 83, gemFrame(w, 0), 0, 8, 16, 8);
    Canvas block = bonusBlockFrame(w, 0);
    putObject(sheet, 45, block, 0, 0, 24, 8);
    putObject(sheet, 85, block, 0, 8, 24, 8);
    putObject(sheet, 254, block, 0, 0, 8, 8);
    sheet.set(8 * 14 + 3, 8 * 6 + 3, {255, 255, 255});   // the power-up block's tell-tale glint
    sheet.set(8 * 14 + 4, 8 * 6 + 4, w.c("accent", 2));
}

// Animated: the veil, the liquid surface and body, the exit.
static void putAnimatedTiles(Canvas &sheet, const WorldLook &w, int phase)
{
    putAt(sheet, 6, veilTile(w, phase));
    for (int k = 0; k < 4; k++) {
        putAt(sheet, 8 + k, liquidSurface(w, phase, k));
        putAt(sheet, 60 + k, liquidBody(w, phase, k));
    }
    putAt(sheet, 255, exitTile(w, phase));
}

// Ground, cut from one island: 12 top (repeats), 13/14 its ends, 15 fill,
// 17/18 the sides, 19 the bottom, 20/21 the bottom corners; stony and dark
// soil; the floating platform (23-25 left, middle and right, 26 on its own).
static void putGroundTiles(Canvas &sheet, const WorldLook &w, int)
{
    Canvas ground = groundChunk(w, 24, 24, true, "soil", soilPattern);
    static const int groundCodes[3][3] = {{13, 12, 14}, {17, 15, 18}, {20, 19, 21}};
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++)
            putObject(sheet, groundCodes[r][k], ground, 8 * k, 8 * r, 8, 8);
    putAt(sheet, 16, rockTile(w));
    Canvas stony(8, 8), darkSoil(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            stony.set(x, y, patternColour(w, "soil", soilPattern, x, y));
            darkSoil.set(x, y, patternColour(w, "soil", soilPattern, x + 3, y + 5, -1));
        }
    fillEllipse(stony, 3, 4, 2, 1.5, w.c("stone", 2));
    stony.set(2, 3, w.c("stone", 3));
    stony.set(4, 5, w.c("stone", 1));
    if (w.name == "lava") {   // embers glow in the basalt
        darkSoil.set(2, 6, w.c("accent", 0));
        darkSoil.set(6, 2, w.c("accent", 0));
    }
    putAt(sheet, 22, stony);
    putAt(sheet, 54, darkSoil);
    putObject(sheet, 23, groundChunk(w, 24, 8, true, "soil", soilPattern), 0, 0, 24, 8);
    putAt(sheet, 26, groundChunk(w, 8, 8, true, "soil", soilPattern));
}

// Pillar top, shaft (repeats) and base; big 2 x 2 blocks: stone (30/31 over
// 70/71) and crate (32/33 over 72/73).
static void putPillarAndBigBlocks(Canvas &sheet, const WorldLook &w, int)
{
    Canvas pillar = sceneryColumn(w);
    for (int k = 0; k < 3; k++) {
        Canvas p(8, 8);
        blitPart(p, 0, 0, pillar, 0, k == 0 ? 0 : k == 1 ? 8 : 16, 8, 8);
        for (int y = 0; y < 8; y++)   // solid pillars are drawn full width
            for (int x = 0; x < 8; x++)
                if (!p.opaque(x, y))
                    p.set(x, y, w.c("outline", 0));
        putAt(sheet, 27 + k, p);
    }
    Canvas bigStone(16, 16), crate(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            Rgb s = patternColour(w, "stone", rockPattern, x, y);
            if (x == 0 || y == 0) s = w.c("stone", 3);
            if (x == 15 || y == 15) s = w.c("outline", 0);
            else if (x == 14 || y == 14) s = w.c("stone", 0);
            bigStone.set(x, y, s);
            bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            bool frameBoard = x <= 2 || y <= 2 || x >= 13 || y >= 13;
            bool brace = x == y || x + 1 == y || x == y + 1;
            Rgb k = rim ? w.c("outline", 0) : frameBoard || brace ? w.c("wood", (x == 1 || y == 1) ? 3 : 2)
                                                               : w.c("wood", (x + y) % 5 == 0 ? 0 : 1);
            crate.set(x, y, k);
        }
    putObject(sheet, 30, bigStone, 0, 0, 16, 8);
    putObject(sheet, 70, bigStone, 0, 8, 16, 8);
    putObject(sheet, 32, crate, 0, 0, 16, 8);
    putObject(sheet, 72, crate, 0, 8, 16, 8);
}

// Single solid pieces of row 0.
static void putRowZeroSolids(Canvas &sheet, const WorldLook &w, int)
{
    putAt(sheet, 7, bevelTile(w, "metal", MOTIF_RIVETS));
    putAt(sheet, 34, wallTile(w));
    putAt(sheet, 35, bevelTile(w, "stone", MOTIF_CRACK));
    Canvas dark(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            dark.set(x, y, patternColour(w, "soil", rockPattern, x, y, -2));
    putAt(sheet, 36, dark);
    putAt(sheet, 37, bevelTile(w, "stone", MOTIF_SHINE));
    putAt(sheet, 38, plankTile(w));
    putAt(sheet, 39, bevelTile(w, "metal", MOTIF_GRATE));
}

// Row 1: free scenery (tall grass over grass, flower, bush, sign), then the
// solids (grass-capped stone, crystal block, cracked stone, log).
static void putRowOne(Canvas &sheet, const WorldLook &w, int)
{
    putAt(sheet, 48, sceneryTuft(w, 0));
    putAt(sheet, 88, sceneryTuft(w, 0));
    putAt(sheet, 49, scenerySparkle(w, 1));
    putAt(sheet, 89, sceneryTuft(w, 1));
    putAt(sheet, 50, sceneryBush(w, 16, 16, 9));
    putAt(sheet, 52, scenerySign(w));
    putAt(sheet, 98, sceneryHanging(w, 0));
    putAt(sheet, 99, scenerySparkle(w, 0));

    Canvas capped = bevelTile(w, "stone", MOTIF_PLAIN);
    for (int x = 0; x < 8; x++) {
        int tip = topTip(w, x);
        for (int y = 0; y < 3; y++)
            capped.set(x, y, y < tip ? w.c("outline", 0) : topLayer(w, x, y - tip));
    }
    putAt(sheet, 55, capped);
    putAt(sheet, 56, bevelTile(w, "gem", MOTIF_SHINE));
    putAt(sheet, 57, bevelTile(w, "stone", MOTIF_CRACK));
    Canvas log(16, 8);
    for (int y = 1; y < 7; y++)
        for (int x = 0; x < 16; x++)
            log.set(x, y, y == 1 ? w.c("wood", 3) : y == 6 ? w.c("wood", 0) : w.c("wood", (x + y) % 6 == 0 ? 1 : 2));
    fillEllipse(log, 14, 4, 2, 3, w.c("wood", 3));
    log.set(14, 4, w.c("wood", 1));
    outline(log, w.c("outline", 0));
    putAt(sheet, 58, log);
}

// Castle pieces 64-69 (battlement, wall, window, dark wall, a door), a stone
// outcrop of 3 x 2 tiles (74-76 over 114-116) and a pipe (77-79).
static void putCastleAndOutcrop(Canvas &sheet, const WorldLook &w, int)
{
    Canvas wall = wallTile(w);
    putAt(sheet, 64, battlementTile(w));
    putAt(sheet, 65, wall);
    Canvas window = wall;
    fillRect(window, 2, 1, 4, 6, w.c("outline", 0));
    fillRect(window, 3, 3, 1, 3, w.c("accent", 2));
    putAt(sheet, 66, window);
    Canvas darkWall = wall;
    for (int32_t &v : darkWall.px)
        v = packRgb(scaleRgb(unpackRgb(v), 0.6));
    putAt(sheet, 67, darkWall);
    Canvas door(16, 8);
    fillRect(door, 0, 0, 16, 8, w.c("wood", 1));
    for (int x = 0; x < 16; x += 4)
        for (int y = 0; y < 8; y++)
            door.set(x, y, w.c("wood", 0));
    door.set(12, 4, w.c("metal", 3));
    putAt(sheet, 68, door);

    Canvas outcrop = groundChunk(w, 24, 16, false, "stone", rockPattern);
    for (int x = 2; x < 22; x++)
        outcrop.set(x, 1, w.c("stone", 3));
    putObject(sheet, 74, outcrop, 0, 0, 24, 8);
    putObject(sheet, 114, outcrop, 0, 8, 24, 8);
    Canvas pipe(24, 8);
    for (int x = 0; x < 24; x++)
        for (int y = 0; y < 8; y++) {
            bool rim = x < 3 || x > 20;
            if (!rim && (y == 0 || y == 7))
                continue;
            pipe.set(x, y, y <= 2 ? w.c("metal", 3 - (y == 2)) : y >= 6 ? w.c("metal", 0) : w.c("metal", 1));
        }
    outline(pipe, w.c("outline", 0));
    putObject(sheet, 77, pipe, 0, 0, 24, 8);
}

// Row 2: vertical pipe, ice and crystal blocks, spikes and their plates.
static void putRowTwo(Canvas &sheet, const WorldLook &w, int)
{
    putAt(sheet, 94, verticalPipeTile(w));
    putAt(sheet, 95, cappedPipeTile(w));
    putAt(sheet, 96, bevelTile(w, "liquid", MOTIF_SHINE));
    putAt(sheet, 97, bevelTile(w, "gem", MOTIF_CRACK));
    for (int k = 0; k < 4; k++) {
        putAt(sheet, 100 + k, spikeTile(w, true, k));
        putAt(sheet, 106 + k, spikeTile(w, false, k));
    }
    putAt(sheet, 104, bevelTile(w, "metal", MOTIF_PLAIN));
    putAt(sheet, 105, bevelTile(w, "metal", MOTIF_RIVETS));
    putAt(sheet, 110, bevelTile(w, "wood", MOTIF_PLANKS));
    putAt(sheet, 111, plankTile(w));
    putAt(sheet, 112, bevelTile(w, "brick", MOTIF_PLAIN));
    putAt(sheet, 113, bevelTile(w, "stone", MOTIF_SKULL));
    Canvas vlog(8, 24);
    trunk(vlog, 1, 6, 0, w);
    outline(vlog, w.c("outline", 0));
    for (int k = 0; k < 3; k++)
        putObject(sheet, 117 + k, vlog, 0, 8 * k, 8, 8);
}

// Rows 3-5, solid: rock island (120-122 / 160-162 / 200-202), capped stone
// island (123-125 ...), castle wall island (126-128 ...), boulder, pipe, trunk.
static void putSolidIslands(Canvas &sheet, const WorldLook &w, int)
{
    Canvas wall = wallTile(w);
    Canvas rockIsland = groundChunk(w, 24, 24, false, "stone", rockPattern);
    Canvas cappedIsland = groundChunk(w, 24, 24, true, "stone", stonePattern);
    Canvas wallIsland(24, 24);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
            wallIsland.set(x, y, wall.get(x % 8, y % 8));
    for (int x = 0; x < 24; x++)
        wallIsland.set(x, 0, w.c("stone", 3)), wallIsland.set(x, 23, w.c("outline", 0));
    for (int y = 0; y < 24; y++)
        wallIsland.set(0, y, w.c("outline", 0)), wallIsland.set(23, y, w.c("outline", 0));
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) {
            putObject(sheet, 120 + 40 * r + k, rockIsland, 8 * k, 8 * r, 8, 8);
            putObject(sheet, 123 + 40 * r + k, cappedIsland, 8 * k, 8 * r, 8, 8);
            putObject(sheet, 126 + 40 * r + k, wallIsland, 8 * k, 8 * r, 8, 8);
        }
    Canvas boulder(16, 24);
    fillEllipse(boulder, 8, 14, 7.5, 9.5, w.c("stone", 2));
    fillEllipse(boulder, 6, 11, 4.5, 5.5, w.c("stone", 3));
    fillEllipse(boulder, 10, 19, 5, 4, w.c("stone", 1));
    outline(boulder, w.c("outline", 0));
    putAt(sheet, 129, boulder);
    putAt(sheet, 131, cappedPipeTile(w));
    putAt(sheet, 171, verticalPipeTile(w));
    putAt(sheet, 211, verticalPipeTile(w));
    Canvas bigTrunk(16, 24);
    trunk(bigTrunk, 1, 14, 0, w);
    for (int y = 0; y < 24; y += 5)
        bigTrunk.set(5 + y % 7, y, w.c("wood", 0));
    putAt(sheet, 132, bigTrunk);
}

// Rows 3-5, free scenery. Single tiles first (they repeat side by side).
static void putFreeScenery(Canvas &sheet, const WorldLook &w, int)
{
    putAt(sheet, 134, sceneryTuft(w, 1));              // flowers
    putAt(sheet, 135, sceneryTuft(w, 0));              // tall grass
    putAt(sheet, 136, bushTile(w, 1));                 // bush, repeats
    putAt(sheet, 137, sceneryTuft(w, 2));              // pebbles
    putAt(sheet, 138, mushroomTile(w));
    putAt(sheet, 174, trunkTile(w));                   // tree trunk, repeats upwards
    putAt(sheet, 175, crownTile(w, false));            // tree crown, repeats both ways
    putAt(sheet, 176, crownTile(w, true));             // the crown's rounded top
    putAt(sheet, 177, bushTile(w, 0));                 // bush left end
    putAt(sheet, 178, bushTile(w, 2));                 // bush right end
    // Pictures of several tiles.
    putAt(sheet, 139, sceneryTree(w));                 // 139-141 / 179-181 / 219-221
    putAt(sheet, 142, sceneryBush(w, 16, 24, 21));     // 142-143 / 182-183 / 222-223
    putAt(sheet, 144, sceneryFence(w));                // 144-146 / 184-186
    putAt(sheet, 147, scenerySign(w));                 // 147-148 / 187-188
    putAt(sheet, 149, sceneryLantern(w));
    for (int k = 0; k < 3; k++)
        putAt(sheet, 150 + k, sceneryHanging(w, k + 1));
    putAt(sheet, 153, sceneryColumn(w));               // 153 / 193 / 233
    putAt(sheet, 154, sceneryCrystals(w));             // 154-155 / 194-195 / 234-235
    putAt(sheet, 156, scenerySparkle(w, 0));
    putAt(sheet, 189, sceneryTuft(w, 1));
    putAt(sheet, 190, sceneryTuft(w, 0));
    putAt(sheet, 191, sceneryTuft(w, 2));
    putAt(sheet, 192, sceneryHanging(w, 0));
    putAt(sheet, 214, sceneryBush(w, 16, 8, 5));       // a low bush of two tiles, 214-215
    putAt(sheet, 216, mushroomTile(w));
    putAt(sheet, 217, scenerySparkle(w, 1));
    putAt(sheet, 218, scenerySparkle(w, 2));
    for (int k = 0; k < 3; k++)
        putAt(sheet, 224 + k, sceneryTuft(w, k));
    for (int k = 0; k < 3; k++)
        putAt(sheet, 227 + k, sceneryHanging(w, k));
    putAt(sheet, 230, sceneryTuft(w, 0));
    putAt(sheet, 231, sceneryTuft(w, 1));
    putAt(sheet, 232, sceneryLantern(w));
}

// Deadly: spiked ball, brambles, a second spike set.
static void putDeadlyTiles(Canvas &sheet, const WorldLook &w, int)
{
    putAt(sheet, 157, spikeBall(w));
    for (int k = 0; k < 3; k++) {
        putAt(sheet, 196 + k, brambleTile(w, k));
        putAt(sheet, 236 + k, spikeTile(w, true, k + 1));
    }
}

// The cloud platform (247-249) of each world: a puffy cloud with a flat
// underside in the meadows, a snow cloud with icicles, a sunset cloud at the
// harbour, a slab of rock with crystals in the cave and a cloud of ash with
// embers by the lava. Bumps on its top keep it from reading as a pipe.
static Canvas floatingPlatform(const WorldLook &w)
{
    Rgb top = {255, 255, 255}, body = {232, 236, 246}, under = {176, 190, 222};
    if (w.name == "snow")
        top = w.c("top", 3), body = w.c("top", 2), under = w.c("top", 0);
    else if (w.name == "title")
        top = {255, 224, 196}, body = w.c("sky", 2), under = w.c("sky", 1);
    else if (w.name == "cave")
        top = w.c("stone", 3), body = w.c("stone", 2), under = w.c("stone", 1);
    else if (w.name == "lava")
        top = w.c("spent", 2), body = w.c("spent", 1), under = w.c("accent", 0);
    // One puff every 8 pixels, so that the middle (248) repeats in a long
    // run; the ends round it off.
    static const int puffTop[8] = {3, 2, 1, 1, 1, 2, 2, 3};
    static const int puffBottom[8] = {5, 6, 6, 6, 6, 6, 6, 5};
    Canvas c(24, 8);
    for (int x = 0; x < 24; x++) {
        int top0 = puffTop[x % 8], bottom = puffBottom[x % 8];
        if (x == 0 || x == 23)
            top0 = 3, bottom = 5;
        for (int y = top0; y <= bottom; y++) {
            Rgb k = y == top0 ? top : y >= bottom - 1 ? under : body;
            if (x % 8 == 2 && y == top0 + 1)
                k = top;   // the light on the puff
            if (x % 8 == 6 && y == top0 + 1)
                k = under;   // the shade where two puffs meet
            c.set(x, y, k);
        }
    }
    if (w.name == "cave")
        for (int x : {5, 12, 19})
            c.set(x, 2 + (x % 3 == 1), w.c("gem", 2)), c.set(x, 3 + (x % 3 == 1), w.c("gem", 1));
    if (w.name == "snow")
        for (int x : {4, 11, 20})
            c.set(x, 7, w.c("liquid", 3));
    outline(c, w.c("outline", 0));
    return c;
}

// Row 6 solids: battlements, walls, gold, cloud platform, odds and ends.
static void putRowSixSolids(Canvas &sheet, const WorldLook &w, int)
{
    for (int k = 0; k < 3; k++) {
        putAt(sheet, 240 + k, battlementTile(w));
        putAt(sheet, 243 + k, wallTile(w));
    }
    putAt(sheet, 246, bevelTile(w, "block", MOTIF_SHINE));
    putAt(sheet, 247, floatingPlatform(w));
    putAt(sheet, 250, bevelTile(w, "wood", MOTIF_PLANKS));
    putAt(sheet, 251, bevelTile(w, "stone", MOTIF_SKULL));
    putAt(sheet, 252, bevelTile(w, "liquid", MOTIF_SHINE));
    putAt(sheet, 253, bevelTile(w, "metal", MOTIF_GRATE));
    putAt(sheet, 199, bevelTile(w, "metal", MOTIF_RIVETS));
    putAt(sheet, 239, rockTile(w));
}

// The groups in the order they are drawn: a later group may draw over an earlier one.
static void (*const tileSheetSteps[])(Canvas &, const WorldLook &, int) = {
    putPatternTiles, putAnimatedTiles,  putGroundTiles, putPillarAndBigBlocks, putRowZeroSolids, putRowOne,
    putCastleAndOutcrop, putRowTwo, putSolidIslands, putFreeScenery, putDeadlyTiles, putRowSixSolids,
};

// All 256 codes of one animation phase.
Canvas tileSheet(const WorldLook &w, int phase)
{
    Canvas sheet(320, 80);
    for (auto step : tileSheetSteps)
        step(sheet, w, phase);
    fillUndrawnSolids(sheet, w);
    return sheet;
}
