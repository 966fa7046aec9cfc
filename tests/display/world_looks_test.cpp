// One sprite sheet serves every world, so its creatures must stand out on
// every world's background; the worlds' own pieces (the exit above all) must
// differ in their pattern, not only in their colours.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "tests/display/contrast.h"

namespace {

// A generated picture, top row first, as 8-bit RGB.
struct Sheet {
    int w = 0;
    std::vector<uint16_t> raw;
    RgbPixel at(int x, int y) const
    {
        uint16_t p = raw[(size_t)y * w + x];
        return {(p >> 10 & 31) * 255 / 31, (p >> 5 & 31) * 255 / 31, (p & 31) * 255 / 31};
    }
    bool clear(int x, int y) const { return raw[(size_t)y * w + x] == 0; }
};

Sheet readSheet(const std::string &name, int width)
{
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Sheet s;
    s.w = width;
    for (size_t i = 18; i + 1 < bytes.size(); i += 2)
        s.raw.push_back((uint16_t)(bytes[i] | bytes[i + 1] << 8));
    return s;
}

// The far background of each world the stages use, where the creatures walk.
struct Backdrop {
    const char *world, *file;
};
const Backdrop backdrops[] = {
    {"meadows", "MountainsWater1.tga"}, {"snow hills", "MountainsSnow.tga"}, {"rock cave", "Cave2.tga"},
    {"harbour", "MountainsWater2.tga"}, {"ice cave", "Cave3.tga"},           {"lava", "MountainsLava.tga"},
};

// How far the quarter of a figure that stands out most stands out: the
// contrast ratio at its 75th percentile against the mean colour of the
// background behind its box.
double standOut(const Sheet &sprites, int sx, int sy, const Sheet &back, int bx, int by)
{
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < 18; y++)
        for (int x = 0; x < 24; x++) {
            RgbPixel p = back.at(bx + x, by + y);
            r += p.r, g += p.g, b += p.b;
        }
    RgbPixel mean = {(int)(r / 432), (int)(g / 432), (int)(b / 432)};
    std::vector<double> ratios;
    for (int y = 0; y < 18; y++)
        for (int x = 0; x < 24; x++)
            if (!sprites.clear(sx + x, sy + y))
                ratios.push_back(contrastRatio(sprites.at(sx + x, sy + y), mean));
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() * 3 / 4];
}

}   // namespace

TEST(WorldLooks, EveryCreatureStandsOutOnEveryWorld)
{
    // The dark outline carries a figure over light backgrounds and its body
    // over dark ones; the mid-tone mountains of the harbour and the ice cave
    // are the hardest places (about 2.2 : 1 there). A creature drawn dark on
    // dark, or pale on pale, falls well below 2 : 1 somewhere.
    Sheet sprites = readSheet("Sprites1.tga", 320);
    ASSERT_EQ(sprites.raw.size(), 64000u);
    for (const Backdrop &d : backdrops) {
        Sheet back = readSheet(d.file, 960);
        ASSERT_GE(back.raw.size(), 960u * 185) << d.file;
        // kinds 0-6 in their first walking, flying or bouncing frame, and the power-up
        for (int k = 0; k < 8; k++) {
            int sx = k == 7 ? 120 : 0, sy = 32 + 18 * (k == 7 ? 0 : k);
            for (int bx = 0; bx + 24 <= 960; bx += 96)
                for (int by : {60, 120, 160})
                    EXPECT_GE(standOut(sprites, sx, sy, back, bx, by), 2.0)
                        << "kind " << k << " on the " << d.world << " at " << bx << "," << by;
        }
    }
}

TEST(WorldLooks, TheFlyingGemHasNoHueOfItsOwn)
{
    // Its worlds' gems are blue, violet, green and red: a clear stone clashes with none.
    Sheet sprites = readSheet("Sprites1.tga", 320);
    int shown = 0;
    for (int y = 24; y < 32; y++)
        for (int x = 0; x < 8; x++)
            if (!sprites.clear(x, y)) {
                RgbPixel p = sprites.at(x, y);
                int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                EXPECT_LE(spread, 60) << x << "," << y;
                shown++;
            }
    EXPECT_GT(shown, 20);
}

TEST(WorldLooks, EveryWorldHasAnExitOfItsOwnPattern)
{
    // Which pixels of the exit tile (code 255) are brighter than the tile's
    // middle brightness: a recoloured copy of another world's exit gives the
    // same mask.
    const char *sheets[] = {"Pexel", "Snow", "CavePex", "TitlePex", "LavaPex"};
    for (int phase = 1; phase <= 4; phase++) {
        std::vector<std::vector<bool>> masks;
        for (const char *stem : sheets) {
            Sheet s = readSheet(stem + std::to_string(phase) + ".tga", 320);
            ASSERT_EQ(s.raw.size(), 25600u) << stem;
            std::vector<double> light;
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    light.push_back(relativeLuminance(s.at(8 * 15 + x, 8 * 6 + y)));
            std::vector<double> sorted = light;
            std::sort(sorted.begin(), sorted.end());
            std::vector<bool> mask;
            for (double l : light)
                mask.push_back(l > sorted[32]);
            masks.push_back(mask);
        }
        for (size_t a = 0; a < masks.size(); a++)
            for (size_t b = a + 1; b < masks.size(); b++) {
                int differ = 0;
                for (int i = 0; i < 64; i++)
                    differ += masks[a][i] != masks[b][i];
                EXPECT_GE(differ, 12) << sheets[a] << " and " << sheets[b] << ", phase " << phase;
            }
    }
}
