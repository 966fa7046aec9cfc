// The painting kit of the picture generator: an RGB canvas with a
// transparent value, shading helpers, text-art stamps and the TGA writer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

const int32_t CLEAR = -1;   // a canvas pixel that shows what lies behind

inline int32_t packRgb(Rgb c) { return (c.r & 255) << 16 | (c.g & 255) << 8 | (c.b & 255); }
inline Rgb unpackRgb(int32_t v) { return {v >> 16 & 255, v >> 8 & 255, v & 255}; }
Rgb mixRgb(Rgb a, Rgb b, double t);                 // t = 0 gives a, 1 gives b
Rgb hexRgb(const std::string &hex);                 // "RRGGBB"
Rgb scaleRgb(Rgb c, double f);                      // brighter (> 1) or darker (< 1)

struct Canvas {
    int w = 0, h = 0;
    std::vector<int32_t> px;
    Canvas() = default;
    Canvas(int width, int height, int32_t fill = CLEAR) : w(width), h(height), px((size_t)width * height, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int32_t get(int x, int y) const { return inside(x, y) ? px[(size_t)y * w + x] : CLEAR; }
    void set(int x, int y, int32_t v) { if (inside(x, y)) px[(size_t)y * w + x] = v; }
    void set(int x, int y, Rgb c) { set(x, y, packRgb(c)); }
    bool opaque(int x, int y) const { return get(x, y) != CLEAR; }
};

// Deterministic noise: the same picture on every build.
uint32_t hashNoise(int x, int y, int seed);
double noise01(int x, int y, int seed);                            // 0..1 per pixel
double smoothNoise(double x, double y, int seed, int periodX = 0); // value noise, optionally periodic in x

void fillRect(Canvas &c, int x, int y, int w, int h, Rgb colour);
void fillEllipse(Canvas &c, double cx, double cy, double rx, double ry, Rgb colour);
void blit(Canvas &dst, const Canvas &src, int x, int y, bool mirrored = false);
void blitPart(Canvas &dst, int dx, int dy, const Canvas &src, int sx, int sy, int w, int h);
// A one-pixel outline in colour around every opaque pixel (8-neighbourhood when corners).
void outline(Canvas &c, Rgb colour, bool corners = false);

// Text art: each character is a colour from the legend, '.' or ' ' is clear.
typedef std::map<char, Rgb> Legend;
Canvas stampArt(const std::vector<std::string> &rows, const Legend &legend);

// Named blocks of text art from assets/pictures/*.art: "= name" starts a block,
// "legend X RRGGBB" lines define colours of the file, '#' starts a comment.
struct ArtBook {
    Legend legend;
    std::map<std::string, std::vector<std::string>> blocks;
    Canvas art(const std::string &name) const;
};
bool readArtBook(const std::string &path, ArtBook &book);

// Writes a 16-bit TGA, top row first. Clear pixels become `clearValue`; a
// colour that would collide with a reserved value is nudged off it.
bool writeTga(const std::string &path, const Canvas &c, uint16_t clearValue);

// The transparent colour of tile sheets (magenta) and of sprites (0).
const uint16_t TILE_KEY = 0x7C1F;
const uint16_t SPRITE_CLEAR = 0x0000;

// The game's 8 x 8 font, for lettering in pictures: ink of code c at (x, y).
bool fontInk(int c, int x, int y);
