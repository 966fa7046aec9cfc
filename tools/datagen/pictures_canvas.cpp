// The painting kit: colours, noise, shapes, text art and the TGA writer.
#include "tools/datagen/pictures_canvas.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "display/font.h"

// Blends two colours.
Rgb mixRgb(Rgb a, Rgb b, double t)
{
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return {(int)std::lround(a.r + (b.r - a.r) * t), (int)std::lround(a.g + (b.g - a.g) * t),
            (int)std::lround(a.b + (b.b - a.b) * t)};
}

// "RRGGBB" to a colour.
Rgb hexRgb(const std::string &hex)
{
    unsigned v = (unsigned)std::stoul(hex, nullptr, 16);
    return {(int)(v >> 16 & 255), (int)(v >> 8 & 255), (int)(v & 255)};
}

// Brightens or darkens a colour, clamped.
Rgb scaleRgb(Rgb c, double f)
{
    auto ch = [f](int v) { int r = (int)std::lround(v * f); return r < 0 ? 0 : r > 255 ? 255 : r; };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// A well-stirred hash of a position and a seed.
uint32_t hashNoise(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Per-pixel noise between 0 and 1.
double noise01(int x, int y, int seed)
{
    return (hashNoise(x, y, seed) & 0xFFFF) / 65535.0;
}

// Bilinear value noise with smooth steps; periodX > 0 wraps x so strips tile.
double smoothNoise(double x, double y, int seed, int periodX)
{
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int xi, int yi) {
        if (periodX > 0)
            xi = ((xi % periodX) + periodX) % periodX;
        return noise01(xi, yi, seed);
    };
    double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// A filled rectangle.
void fillRect(Canvas &c, int x, int y, int w, int h, Rgb colour)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            c.set(i, j, colour);
}

// A filled ellipse around a centre.
void fillEllipse(Canvas &c, double cx, double cy, double rx, double ry, Rgb colour)
{
    for (int y = (int)(cy - ry - 1); y <= (int)(cy + ry + 1); y++)
        for (int x = (int)(cx - rx - 1); x <= (int)(cx + rx + 1); x++) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                c.set(x, y, colour);
        }
}

// The opaque pixels of src onto dst, optionally mirrored.
void blit(Canvas &dst, const Canvas &src, int x, int y, bool mirrored)
{
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            int32_t v = src.px[(size_t)j * src.w + (mirrored ? src.w - 1 - i : i)];
            if (v != CLEAR)
                dst.set(x + i, y + j, v);
        }
}

// A rectangle of src copied as it is, clear pixels included.
void blitPart(Canvas &dst, int dx, int dy, const Canvas &src, int sx, int sy, int w, int h)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            dst.set(dx + i, dy + j, src.get(sx + i, sy + j));
}

// The dark rim that makes figures read against any background.
void outline(Canvas &c, Rgb colour, bool corners)
{
    Canvas out = c;
    int32_t v = packRgb(colour);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (c.opaque(x, y))
                continue;
            bool edge = c.opaque(x - 1, y) || c.opaque(x + 1, y) || c.opaque(x, y - 1) || c.opaque(x, y + 1);
            if (corners)
                edge = edge || c.opaque(x - 1, y - 1) || c.opaque(x + 1, y - 1) || c.opaque(x - 1, y + 1) ||
                       c.opaque(x + 1, y + 1);
            if (edge)
                out.set(x, y, v);
        }
    c = out;
}

// Text art to a canvas.
Canvas stampArt(const std::vector<std::string> &rows, const Legend &legend)
{
    int w = 0;
    for (const std::string &r : rows)
        w = std::max(w, (int)r.size());
    Canvas c(w, (int)rows.size());
    for (int y = 0; y < (int)rows.size(); y++)
        for (int x = 0; x < (int)rows[y].size(); x++) {
            char ch = rows[y][x];
            auto it = legend.find(ch);
            if (ch != '.' && ch != ' ' && it != legend.end())
                c.set(x, y, it->second);
        }
    return c;
}

Canvas ArtBook::art(const std::string &name) const
{
    auto it = blocks.find(name);
    if (it == blocks.end()) {
        fprintf(stderr, "karvo-datagen: no art named '%s'\n", name.c_str());
        return Canvas(1, 1);
    }
    return stampArt(it->second, legend);
}

// Reads the legend and the named blocks of an .art file.
bool readArtBook(const std::string &path, ArtBook &book)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "karvo-datagen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("legend ", 0) == 0) {
            std::istringstream ls(line.substr(7));
            std::string ch, hex;
            ls >> ch >> hex;
            book.legend[ch[0]] = hexRgb(hex);
        } else if (line.rfind("= ", 0) == 0) {
            current = line.substr(2);
            book.blocks[current].clear();
        } else if (!current.empty()) {
            book.blocks[current].push_back(line);
        }
    }
    return true;
}

// 1-5-5-5 with the attribute bit clear; reserved values are nudged by one blue step.
static uint16_t toTga(int32_t v, uint16_t clearValue)
{
    if (v == CLEAR)
        return clearValue;
    Rgb c = unpackRgb(v);
    uint16_t p = (uint16_t)((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    if (p == SPRITE_CLEAR)
        p = 0x0421;   // real black stays visible: near-black
    if (p == TILE_KEY)
        p = 0x7C1E;
    return p;
}

// Written to a temporary name and renamed, like every file of the game.
bool writeTga(const std::string &path, const Canvas &c, uint16_t clearValue)
{
    std::vector<uint8_t> bytes(18 + (size_t)c.w * c.h * 2, 0);
    bytes[2] = 2;
    bytes[12] = (uint8_t)(c.w & 255);
    bytes[13] = (uint8_t)(c.w >> 8);
    bytes[14] = (uint8_t)(c.h & 255);
    bytes[15] = (uint8_t)(c.h >> 8);
    bytes[16] = 16;
    bytes[17] = 0x20;   // top row first
    for (size_t i = 0; i < c.px.size(); i++) {
        uint16_t p = toTga(c.px[i], clearValue);
        bytes[18 + 2 * i] = (uint8_t)(p & 255);
        bytes[19 + 2 * i] = (uint8_t)(p >> 8);
    }
    std::string tmp = path + ".tmp";
    FILE *f = fopen(tmp.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "karvo-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        fprintf(stderr, "karvo-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The font table of the game itself, for lettering.
bool fontInk(int c, int x, int y)
{
    if (c < 32 || c > 111 || x < 0 || x > 7 || y < 0 || y > 7)
        return false;
    return fontGlyphRows(c)[y][x] == 'X';
}
