// karvo-screen-text DUMP.TGA X Y COUNT: the game's text at play-field (X, Y)
// of a screenshot, read back with the game's own font, so a real-window test
// can see what the screen says. A cell no glyph fits reads as a space.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "display/font.h"

namespace {

struct Shot {
    std::vector<uint16_t> pixels;   // 320 x 240, top row first, 5-5-5
    bool ok = false;
};

Shot readShot(const std::string &path)
{
    Shot shot;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != 18 + 320 * 240 * 2 || bytes[2] != 2 || bytes[16] != 16)
        return shot;
    shot.pixels.resize(320 * 240);
    bool topFirst = (bytes[17] & 0x20) != 0;
    for (int row = 0; row < 240; row++)
        for (int col = 0; col < 320; col++) {
            size_t at = 18 + 2 * (size_t)(row * 320 + col);
            int y = topFirst ? row : 239 - row;
            shot.pixels[(size_t)(y * 320 + col)] = (uint16_t)(bytes[at] | bytes[at + 1] << 8);
        }
    shot.ok = true;
    return shot;
}

int brightest(uint16_t p)
{
    int r = p >> 10 & 31, g = p >> 5 & 31, b = p & 31;
    return r > g ? (r > b ? r : b) : (g > b ? g : b);
}

// The glyph drawn in the cell at (x, y): ink bright, its rim dark.
char readCell(const Shot &shot, int x, int y)
{
    auto at = [&](int cx, int cy) { return shot.pixels[(size_t)((y + cy) * 320 + x + cx)]; };
    char best = ' ';
    int bestInk = 0;
    for (int code = 33; code < 97; code++) {
        const char *const *rows = fontGlyphRows(code);
        int ink = 0;
        bool fits = true;
        for (int r = 0; r < 8 && fits; r++)
            for (int j = 0; j < 8 && fits; j++) {
                bool isInk = rows[r][j] == 'X', near = false;
                for (int dr = -1; dr <= 1; dr++)
                    for (int dj = -1; dj <= 1; dj++) {
                        int rr = r + dr, jj = j + dj;
                        near |= rr >= 0 && rr < 8 && jj >= 0 && jj < 8 && rows[rr][jj] == 'X';
                    }
                int light = brightest(at(j, r));
                if (isInk) {
                    fits = light >= 16;
                    ink++;
                } else if (near) {
                    fits = light <= 6;
                }
            }
        if (fits && ink > bestInk) {
            best = (char)code;
            bestInk = ink;
        }
    }
    return best;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: karvo-screen-text DUMP.TGA X Y COUNT\n");
        return 2;
    }
    Shot shot = readShot(argv[1]);
    int x = atoi(argv[2]), y = atoi(argv[3]), count = atoi(argv[4]);
    if (!shot.ok || x < 0 || y < 0 || y + 8 > 240 || count < 1 || x + 8 * count > 320) {
        fprintf(stderr, "karvo-screen-text: no 320 x 240 screenshot at %s, or the text is off it\n", argv[1]);
        return 1;
    }
    std::string text;
    for (int i = 0; i < count; i++)
        text += readCell(shot, x + 8 * i, y);
    printf("%s\n", text.c_str());
    return 0;
}
