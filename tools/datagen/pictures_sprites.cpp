// The sprite sheet: the player in both forms, eight enemy kinds and the
// flying gem, assembled from the text art of assets/pictures/sprites.art.
#include <cmath>
#include "tools/datagen/pictures.h"

static const Rgb outlineColour = {26, 28, 44};

// One pose of the player: which legs and arm, and how far the body bobs.
struct Pose {
    const char *legs;
    const char *arm;
    int armX, armY;
    int bob;
};

// Stand, three walking steps and in the air, facing right.
static const Pose smallPoses[5] = {
    {"legs-stand", "arm-down", 11, 15, 0},
    {"legs-walk1", "arm-forward", 10, 16, 0},
    {"legs-walk2", "arm-down", 11, 15, -1},
    {"legs-walk3", "arm-back", 9, 15, 0},
    {"legs-air", "arm-up", 16, 10, 0},
};

// The small form: head, torso, legs and the near arm on top; dark outline round it all.
static Canvas smallPlayer(const ArtBook &book, int pose)
{
    const Pose &p = smallPoses[pose];
    Canvas c(24, 24);
    Canvas legs = book.art(p.legs);
    blit(c, legs, 11 - legs.w / 2 + 1, 23 - legs.h);
    blit(c, book.art("torso"), 5, 14 + p.bob);
    blit(c, book.art("head"), 5, 3 + p.bob);
    blit(c, book.art(p.arm), p.armX, p.armY + p.bob);
    outline(c, outlineColour);
    return c;
}

static const Pose bigPoses[5] = {
    {"legs-big-stand", "arm-down", 11, 13, 0},
    {"legs-big-walk1", "arm-forward", 10, 14, 0},
    {"legs-big-walk2", "arm-down", 11, 13, -1},
    {"legs-big-walk3", "arm-back", 9, 13, 0},
    {"legs-big-air", "arm-up", 16, 7, 0},
};

// The powered form: a helmet, a cape and longer legs, filling the whole cell.
static Canvas bigPlayer(const ArtBook &book, int pose)
{
    const Pose &p = bigPoses[pose];
    Canvas c(24, 24);
    Canvas legs = book.art(p.legs);
    blit(c, legs, 11 - legs.w / 2 + 1, 18);
    blit(c, book.art("head-big"), 5, 1 + p.bob);
    blit(c, book.art("torso-big"), 4, 11 + p.bob);
    blit(c, book.art(p.arm), p.armX, p.armY + p.bob);
    outline(c, outlineColour);
    return c;
}

// The frame shown while a life is lost, standing on the cell's floor.
static Canvas dyingPlayer(const ArtBook &book, const char *name)
{
    Canvas c(24, 24);
    Canvas art = book.art(name);
    blit(c, art, 4, 23 - art.h);
    outline(c, outlineColour);
    return c;
}

// A foot: a small dark oval two rows high.
static void foot(Canvas &c, int x, int y, Rgb colour)
{
    Rgb light = scaleRgb(colour, 1.4);
    c.set(x, y, light);
    c.set(x + 1, y, colour);
    c.set(x + 2, y, colour);
    c.set(x, y + 1, colour);
    c.set(x + 1, y + 1, colour);
    c.set(x + 2, y + 1, colour);
    c.set(x + 3, y + 1, colour);
}

// Squashes a body to the given height by sampling its rows (the flattened frame).
static Canvas squash(const Canvas &body, int height, int extraWidth)
{
    Canvas out(body.w + extraWidth, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < out.w; x++) {
            int sy = (int)((y + 0.5) * body.h / height);
            int sx = (int)((x + 0.5) * body.w / out.w);
            out.set(x, y, body.get(sx, sy));
        }
    return out;
}

// Walking enemies: the body bobs on two stepping feet; frame 4 is flattened.
static Canvas walkerFrame(const ArtBook &book, const char *bodyName, Rgb feet, int frame)
{
    Canvas c(24, 18);
    Canvas body = book.art(bodyName);
    int bx = (24 - body.w) / 2;
    if (frame == 4) {
        Canvas flat = squash(body, 6, 2);
        blit(c, flat, (24 - flat.w) / 2, 16 - flat.h);
        outline(c, outlineColour);
        return c;
    }
    static const int backX[4] = {6, 4, 6, 8}, frontX[4] = {13, 15, 13, 11};
    static const int backLift[4] = {0, 1, 0, 0}, frontLift[4] = {0, 0, 0, 1};
    int bob = frame % 2;
    foot(c, bx + backX[frame] - 3, 15 - backLift[frame], scaleRgb(feet, 0.8));
    blit(c, body, bx, 16 - body.h + bob - 1);
    foot(c, bx + frontX[frame] - 3, 15 - frontLift[frame], feet);
    outline(c, outlineColour);
    return c;
}

// The winged imp: body with flapping wings, rising and sinking a little.
static Canvas flyerFrame(const ArtBook &book, int frame)
{
    static const char *wings[4] = {"wings-up", "wings-mid", "wings-down", "wings-mid"};
    static const int lift[4] = {0, 1, 2, 1};
    Canvas c(24, 18);
    Canvas body = book.art("enemy4");
    if (frame == 4) {
        Canvas flat = squash(body, 5, 2);
        blit(c, flat, (24 - flat.w) / 2, 16 - flat.h);
        blit(c, squash(book.art("wings-mid"), 3, 4), 3, 11);
        outline(c, outlineColour);
        return c;
    }
    Canvas w = book.art(wings[frame]);
    int y = 3 + lift[frame];
    blit(c, w, 2, y - 2);
    blit(c, w, 8, y - 2);
    blit(c, body, 3, y);
    outline(c, outlineColour);
    return c;
}

// The spiked iron ball squashes on landing and stretches in the air.
static Canvas bouncerFrame(const ArtBook &book, int frame)
{
    static const int heights[5] = {14, 15, 14, 12, 6};
    static const int widths[5] = {0, -2, 0, 2, 4};
    Canvas c(24, 18);
    Canvas body = book.art("enemy6");
    Canvas shaped = squash(body, heights[frame], widths[frame]);
    blit(c, shaped, (24 - shaped.w) / 2, 17 - shaped.h);
    outline(c, outlineColour);
    return c;
}

// The power-up: a star fruit that pulses and sparkles as it walks.
static Canvas powerUpFrame(const ArtBook &book, int frame)
{
    Canvas c(24, 18);
    Canvas star = book.art("powerup");
    double glow = frame % 2 ? 0.25 : 0.0;
    for (int32_t &v : star.px)
        if (v != CLEAR)
            v = packRgb(mixRgb(unpackRgb(v), {255, 255, 255}, glow));
    blit(c, star, 3, 17 - star.h - (frame == 1 || frame == 2 ? 1 : 0) - 1);
    outline(c, outlineColour);
    static const int sx[4] = {2, 20, 19, 3}, sy[4] = {3, 2, 12, 11};
    c.set(sx[frame], sy[frame], {255, 255, 255});
    c.set(sx[frame] + 1, sy[frame], {248, 208, 72});
    c.set(sx[frame], sy[frame] + 1, {248, 208, 72});
    return c;
}

// The gem knocked out of a bonus block, 8 x 8: a clear, colourless stone,
// since one sprite sheet serves worlds whose own gems are blue, violet,
// green or red.
static Canvas flyingGem()
{
    Canvas c(8, 8);
    static const char *art[] = {".WWcb.", "WWccbb", ".Wcbb.", "..cb.."};
    Legend l = {{'W', {252, 252, 255}}, {'c', {200, 212, 232}}, {'b', {136, 148, 184}}};
    std::vector<std::string> rows(art, art + 4);
    blit(c, stampArt(rows, l), 1, 2);
    outline(c, outlineColour);
    return c;
}

// Every frame at the place the cut-outs take it from.
Canvas spriteSheet(const ArtBook &book)
{
    Canvas sheet(320, 200);
    for (int f = 0; f < 5; f++) {
        blit(sheet, smallPlayer(book, f), 24 * f, 0);
        blit(sheet, bigPlayer(book, f), 24 * f, 158);
    }
    blit(sheet, dyingPlayer(book, "dying"), 118, 0);
    blit(sheet, dyingPlayer(book, "dying-big"), 118, 158);
    blit(sheet, flyingGem(), 0, 24);

    struct Walker { const char *body; Rgb feet; };
    const Walker walkers[4] = {
        {"enemy0", {92, 40, 32}}, {"enemy1", {44, 28, 72}}, {"enemy2", {156, 40, 56}}, {"enemy3", {60, 68, 88}}};
    for (int k = 0; k < 4; k++)
        for (int f = 0; f < 5; f++)
            blit(sheet, walkerFrame(book, walkers[k].body, walkers[k].feet, f), 24 * f, 32 + 18 * k);
    for (int f = 0; f < 5; f++) {
        blit(sheet, flyerFrame(book, f), 24 * f, 32 + 18 * 4);
        blit(sheet, walkerFrame(book, "enemy5", {52, 60, 80}, f), 24 * f, 32 + 18 * 5);
        blit(sheet, bouncerFrame(book, f), 24 * f, 32 + 18 * 6);
    }
    for (int f = 0; f < 4; f++)
        blit(sheet, powerUpFrame(book, f), 120 + 24 * f, 32);
    return sheet;
}
