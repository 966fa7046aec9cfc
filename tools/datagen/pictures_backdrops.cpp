// Far backgrounds: skies, mountain ranges, water and lava strips, the still
// backgrounds of the snow and cave worlds, and the two cloud bands.
#include <cmath>
#include "tools/datagen/pictures.h"

static const double PI = 3.14159265358979;

// 4 x 4 ordered dither threshold, 0..1: the 16-bit look of smooth gradients.
static double bayer(int x, int y)
{
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// A ramp position t (0..1) turned into one of the ramp's colours by dithering between neighbours.
static Rgb ditherRamp(const WorldLook &w, const char *ramp, double t, int x, int y)
{
    const std::vector<Rgb> &r = w.ramp(ramp);
    double p = (t < 0 ? 0 : t > 1 ? 1 : t) * (r.size() - 1);
    int i = (int)p;
    if (i >= (int)r.size() - 1)
        return r.back();
    return (p - i) > bayer(x, y) ? r[i + 1] : r[i];
}

// A ridge line that repeats every 960 columns: sums of whole-period waves and noise.
static double ridge(int x, int seed, double base, double amplitude, int waves)
{
    double t = x / 960.0 * 2 * PI;
    double h = 0;
    for (int k = 1; k <= waves; k++)
        h += std::sin(t * k * 2 + seed * 1.7 + k * 2.1) / k;
    h += (smoothNoise(x / 12.0, seed, seed, 80) - 0.5) * 0.35;
    return base - h * amplitude;
}

// The sky: a dithered gradient from the top colour to the horizon, a sun for the sunset world.
static void paintSky(Canvas &c, const WorldLook &w, int horizon)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            c.set(x, y, ditherRamp(w, "sky", (double)y / horizon, x, y));
    if (w.name == "title") {
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                double d = std::hypot(x - 230.0, (y - 112.0) * 1.1);
                if (d < 30)
                    c.set(x, y, y % 4 == 0 && y > 112 ? w.c("sky", 2) : Rgb{252, 232, 160});
                else if (d < 36 && bayer(x, y) > (d - 30) / 6)
                    c.set(x, y, Rgb{250, 200, 130});
            }
    }
    if (w.name == "lava")   // glowing smoke banks
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                double n = smoothNoise(x / 40.0, y / 14.0, 5, 24);
                if (n > 0.62 && y < horizon)
                    c.set(x, y, n > 0.75 ? w.c("sky", 2) : w.c("sky", 1));
            }
}

// A mountain range lit from the left, with snow caps when asked.
static void paintRange(Canvas &c, const WorldLook &w, const char *ramp, int seed, double base, double amplitude,
                       int waves, bool snowCaps, double capLine)
{
    for (int x = 0; x < c.w; x++) {
        double top = ridge(x, seed, base, amplitude, waves);
        double slope = (ridge(x + 6, seed, base, amplitude, waves) - ridge(x - 6, seed, base, amplitude, waves)) / 12;
        for (int y = (int)std::max(0.0, top); y < c.h; y++) {
            // Sunlit faces left, shadowed faces right, a little haze towards the foot.
            double light = 0.5 - slope * 1.4 - (y - top) / 260.0 + 0.08 * (smoothNoise(x / 9.0, y / 3.0, seed, 107) - 0.5);
            Rgb col = ditherRamp(w, ramp, light, x, y);
            if (snowCaps && y < capLine + 6 * smoothNoise(x / 6.0, 1, seed, 160) && y - top < 30)
                col = slope < 0 ? Rgb{240, 244, 252} : Rgb{184, 196, 224};
            c.set(x, y, col);
        }
    }
}

// A range of pointed peaks, repeating every 960 columns: each column belongs
// to the highest peak over it; faces towards the left are sunlit, the others
// in shadow, with snow below the tips when asked.
static std::vector<double> paintPeaks(Canvas &c, const WorldLook &w, const char *ramp, int seed, double base, int count,
                                      bool snowCaps, double haze = 0)
{
    std::vector<double> tops(c.w);
    struct Peak { double x, height, steep; };
    std::vector<Peak> peaks;
    for (int k = 0; k < count; k++)
        peaks.push_back({k * 960.0 / count + (hashNoise(k, 1, seed) % 60), 40.0 + (hashNoise(k, 2, seed) % 55),
                         0.55 + (hashNoise(k, 3, seed) % 40) / 100.0});
    for (int x = 0; x < c.w; x++) {
        double top = 1e9;
        const Peak *owner = nullptr;
        double ownerDx = 0;
        for (const Peak &p : peaks) {
            double dx = x - p.x;
            if (dx > 480) dx -= 960;
            if (dx < -480) dx += 960;
            double y = base - p.height + std::fabs(dx) * p.steep;
            if (y < top) {
                top = y;
                owner = &p;
                ownerDx = dx;
            }
        }
        top += (smoothNoise(x / 4.0, 0, seed, 240) - 0.5) * 4;
        tops[x] = top;
        double peakTop = base - owner->height;
        for (int y = (int)std::max(0.0, top); y < c.h; y++) {
            bool lit = ownerDx < 0;
            // Ridges of rock run down the faces.
            double gully = 0.06 * std::sin((x + y * (lit ? 1 : -1) * 0.8) * 0.35 + seed);
            double light = (lit ? 0.8 : 0.28) - (y - peakTop) / 400.0 + gully;
            Rgb col = ditherRamp(w, ramp, light, x, y);
            double capLine = peakTop + 16 + 6 * smoothNoise(x / 5.0, 3, seed, 192);
            if (snowCaps && y < capLine && owner->height > 60)
                col = lit ? Rgb{240, 244, 252} : Rgb{176, 188, 220};
            if (haze > 0)   // distant ranges fade into the sky
                col = mixRgb(col, w.c("sky", 1), haze > bayer(x, y) * 0.2 + 0.4 ? 0.55 : 0.45);
            c.set(x, y, col);
        }
    }
    return tops;
}

// Rounded hills with a row of tree tops (or pines, rocks, cinder cones) on them.
static void paintHills(Canvas &c, const WorldLook &w, int seed, double base)
{
    for (int x = 0; x < c.w; x++) {
        double top = ridge(x, seed, base, 14, 3);
        // Tree crowns bump the silhouette up.
        int tree = x % 24;
        double bump = w.name == "lava" ? 0 : std::max(0.0, 5 - std::fabs(tree - 12) * 0.7) * (noise01(x / 24, 3, seed) > 0.3);
        if (w.name == "snow")
            bump = std::max(0.0, 9 - std::fabs(tree - 12) * 1.5) * (noise01(x / 24, 3, seed) > 0.4);
        top -= bump;
        for (int y = (int)std::max(0.0, top); y < c.h; y++) {
            double light = 0.7 - (y - top) / 40.0 - (x % 24 > 12 && bump > 0 ? 0.2 : 0);
            c.set(x, y, ditherRamp(w, "near", light, x, y));
        }
    }
}

// Sky, mountain ranges and hills above the water or lava of worlds 0, 3 and 7.
Canvas mountains(const WorldLook &w)
{
    Canvas c(960, 185);
    paintSky(c, w, 150);
    if (w.name == "lava") {
        paintPeaks(c, w, "far", 9, 128, 11, false, 0.4);
        std::vector<double> tops = paintPeaks(c, w, "far", 3, 150, 6, false);
        // Glowing streams run down from every summit of the near range.
        for (int x = 0; x < 960; x++) {
            bool summit = true;
            for (int d = -15; d <= 15 && summit; d++)
                summit = d == 0 || tops[(x + d + 960) % 960] > tops[x];
            if (!summit)
                continue;
            for (int y = (int)tops[x] + 2; y < 185; y++) {
                int sx = x + (int)(3 * std::sin(y / 6.0 + x));
                c.set(sx, y, w.c("liquid", y % 5 == 0 ? 3 : 2));
                c.set(sx + 1, y, w.c("liquid", 1));
            }
        }
        paintRange(c, w, "near", 8, 166, 10, 4, false, 0);
        return c;
    }
    if (w.name == "title") {   // low hills, so the setting sun stays in view
        paintPeaks(c, w, "far", 5, 172, 13, false, 0.5);
    } else {
        paintPeaks(c, w, "far", 5, 132, 13, true, 0.5);
        paintPeaks(c, w, "far", 1, 150, 9, true);
    }
    paintHills(c, w, 4, 160);
    // The shore: a band of near colour fading into the water line.
    for (int x = 0; x < 960; x++)
        for (int y = 180; y < 185; y++)
            c.set(x, y, ditherRamp(w, "near", 0.3 - (y - 180) * 0.06, x, y));
    return c;
}

// One of the 20 frames of water or lava below the mountains; frame 19 leads back to 0.
Canvas waterStrip(const WorldLook &w, int frame)
{
    Canvas c(960, 45);
    double phase = frame / 20.0 * 2 * PI;
    bool lava = w.name == "lava";
    for (int y = 0; y < 45; y++)
        for (int x = 0; x < 960; x++) {
            double depth = y / 44.0;
            double wave = std::sin(x / 960.0 * 2 * PI * 24 + phase + y * 0.9) * 0.5 +
                          std::sin(x / 960.0 * 2 * PI * 60 - phase * 2 + y * 0.3) * 0.3;
            double t = lava ? 0.35 + 0.35 * (1 - depth) + wave * 0.15 : 0.62 - depth * 0.5 + wave * 0.06;
            Rgb col = ditherRamp(w, "liquid", t, x, y);
            // Highlights on the wave crests, longer near the horizon.
            double crest = std::sin(x / 960.0 * 2 * PI * (30 + y) + phase * (y % 3 + 1) + y * 1.3);
            if (crest > 0.985 - depth * 0.02 && y % 3 != 2)
                col = lava ? w.c("liquid", 3) : w.c("liquid", 3);
            if (y == 0)
                col = lava ? w.c("liquid", 3) : mixRgb(w.c("liquid", 3), {255, 255, 255}, 0.3);
            c.set(x, y, col);
        }
    if (w.name == "title")   // the sun's path on the water
        for (int y = 1; y < 45; y++)
            for (int x = 200; x < 260; x++)
                if (std::abs(x - 230) < 10 + y / 2 && std::sin(x * 0.7 + phase * 2 + y * 1.7) > 0.55 + std::abs(x - 230) * 0.02)
                    c.set(x, y, Rgb{252, 220, 150});
    return c;
}

// Stalactites hanging from the top edge and stalagmites standing on the floor.
static void paintCaveTeeth(Canvas &c, const WorldLook &w, const char *ramp, int seed, bool fromTop, int reach)
{
    for (int x = 0; x < c.w; x++) {
        double n = smoothNoise(x / 7.0, 2, seed, 960 / 7 + 1);
        double spike = std::pow(std::max(0.0, std::sin(x / 960.0 * 2 * PI * 23 + seed)), 6);
        int len = (int)(reach * (0.25 + 0.35 * n + 0.6 * spike));
        for (int k = 0; k < len; k++) {
            int y = fromTop ? k : c.h - 1 - k;
            double light = 0.55 - (double)k / len * 0.3 + (std::sin(x * 0.9) > 0.6 ? 0.15 : 0);
            c.set(x, y, ditherRamp(w, ramp, light, x, y));
        }
    }
}

// The unmoving backgrounds: snowy hills, the rock cave, the ice cave.
Canvas stillBackground(const WorldLook &w, int kind)
{
    Canvas c(960, 230);
    if (kind == 0) {   // snowy hills under a pale sky
        paintSky(c, w, 150);
        paintPeaks(c, w, "far", 7, 132, 12, true, 0.5);
        paintPeaks(c, w, "far", 2, 150, 8, true);
        paintHills(c, w, 6, 165);
        for (int y = 185; y < 230; y++)
            for (int x = 0; x < 960; x++)
                c.set(x, y, ditherRamp(w, "top", 0.9 - (y - 185) / 90.0 + 0.05 * std::sin(x / 30.0 + y / 5.0), x, y));
        return c;
    }
    // Caves: depth fades to the darkest colour in the middle; teeth above and below.
    for (int y = 0; y < 230; y++)
        for (int x = 0; x < 960; x++) {
            double n = smoothNoise(x / 24.0, y / 16.0, 9, 40);
            c.set(x, y, ditherRamp(w, "sky", 0.2 + n * 0.7, x, y));
        }
    paintCaveTeeth(c, w, "far", 3, true, 70);
    paintCaveTeeth(c, w, "far", 5, false, 60);
    paintCaveTeeth(c, w, "near", 7, true, 36);
    paintCaveTeeth(c, w, "near", 11, false, 30);
    if (kind == 2)   // the ice cave lies deep under the snow: darker, bluer
        for (int32_t &v : c.px) {
            Rgb p = scaleRgb(unpackRgb(v), 0.5);
            v = packRgb({p.r, p.g, std::min(255, p.b + 24)});
        }
    // Crystals glinting in the walls.
    for (int k = 0; k < 40; k++) {
        int x = (int)(hashNoise(k, 1, kind) % 960), y = 40 + (int)(hashNoise(k, 2, kind) % 150);
        Rgb g = kind == 2 ? w.c("gem", 2) : w.c("accent", 2);
        c.set(x, y, g);
        c.set(x + 1, y, scaleRgb(g, 0.7));
        c.set(x, y + 1, scaleRgb(g, 0.7));
        if (k % 4 == 0)
            c.set(x, y - 1, {255, 255, 255});
    }
    return c;
}

// Fluffy clouds made of overlapping puffs on a flat base: light tops, a
// mid tone and a shaded belly. The band repeats every 320 columns.
Canvas cloudBand(int band)
{
    int h = band == 0 ? 23 : 42;
    Canvas c(640, h);
    const Rgb light = {252, 252, 255}, mid = {224, 232, 248}, shade = {184, 198, 228}, rim = {150, 166, 208};
    struct Puff { double x, y, r; };
    std::vector<Puff> puffs;
    // The upper band lies behind the status texts: small, thin clouds keep them readable.
    int clouds = band == 0 ? 2 : 2;
    for (int k = 0; k < clouds; k++) {
        double cx = 40 + k * 320.0 / clouds + (hashNoise(k, band, 5) % 40);
        double size = band == 0 ? 0.7 + 0.2 * (k % 2) : 1.6 + 0.4 * (k % 2);
        double baseY = band == 0 ? 19 : 36;
        static const double shape[][3] = {{-14, 0, 5}, {-7, -3, 7}, {1, -5, 8}, {9, -3, 6.5}, {15, 0, 5}, {4, 1, 6}};
        for (auto &p : shape)
            puffs.push_back({cx + p[0] * size, baseY - 5 * size + p[1] * size, p[2] * size});
        (void)baseY;
    }
    double baseY = band == 0 ? 14 : 37;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < 320; x++) {
            if (y > baseY)
                continue;
            // Nearest puff surface: inside when any puff covers the pixel.
            double best = -1, lightness = 0;
            for (const Puff &p : puffs) {
                double dx = x + 0.5 - p.x;
                if (dx > 160) dx -= 320;
                if (dx < -160) dx += 320;
                double dy = y + 0.5 - p.y;
                double d = std::sqrt(dx * dx + dy * dy) / p.r;
                if (d <= 1 && (best < 0 || 1 - d > best)) {
                    best = 1 - d;
                    lightness = (-dx * 0.4 - dy) / p.r;   // lit from the upper left
                }
            }
            if (best < 0)
                continue;
            double belly = (y - (baseY - 4)) / 4.0;
            Rgb col = lightness > 0.35 ? light : lightness > -0.25 ? mid : shade;
            if (belly > 0)
                col = belly > 0.75 ? rim : shade;
            if (best < 0.08 && lightness < -0.4)
                col = rim;
            c.set(x, y, col);
            c.set(x + 320, y, col);
        }
    return c;
}
