// The flash meter: per pixel, the opposing changes of its light; per window,
// the frames where enough of its pixels change the same way at once.
#include "tools/flash/flash_meter.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

enum { GENERAL = 0, RED = 1, KINDS = 2, SECOND = 85 };

FlashArea quarterFieldArea()
{
    return {"quarter field", FIELD_WIDTH, FIELD_HEIGHT, 1, FIELD_WIDTH * FIELD_HEIGHT / 4};
}

FlashArea tenDegreeArea()
{
    int w = (FIELD_WIDTH + 2) / 3, h = FIELD_HEIGHT / 3;
    return {"ten-degree field", w, h, 4, w * h / 4};
}

// One value per pixel (light, or saturated red) and the extremes it reached
// since its last counted change.
struct PixelChannel {
    float change;        // the least change that counts
    float darkerBelow;   // the darker side must be below this
    std::vector<float> lo, hi;
    std::vector<int8_t> dir;   // +1 rose, -1 fell, 0 not yet changed
};

struct WindowHistory {
    int8_t dir = 0;
    std::deque<long> frames;   // its changes within the last second
};

struct AreaState {
    FlashArea area;
    std::vector<int> xs, ys;
    std::vector<WindowHistory> windows[KINDS];
    FlashWorst worst[KINDS];
};

struct FlashMeter {
    std::vector<float> light, red;   // by pixel value
    PixelChannel channels[KINDS];
    std::vector<uint16_t> last;   // the pixels of the frame before
    std::vector<uint8_t> rose, fell;
    std::vector<int32_t> roseSum, fellSum;   // summed-area tables, (w+1) x (h+1)
    std::vector<AreaState> areas;
    long frame = 0;
    bool fresh = true;
};

static double linear(int v8)
{
    double c = v8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance and saturated red value of every 16-bit pixel; the
// channels stretched to 0-255 as the screenshots do.
static void buildTables(FlashMeter &m, const PixelLayout &l)
{
    m.light.resize(65536);
    m.red.resize(65536);
    int rMax = (1 << l.redWidth) - 1, gMax = (1 << l.greenWidth) - 1, bMax = (1 << l.blueWidth) - 1;
    for (int p = 0; p < 65536; p++) {
        double r = linear((p >> l.redShift & rMax) * 255 / rMax);
        double g = linear((p >> l.greenShift & gMax) * 255 / gMax);
        double b = linear((p >> l.blueShift & bMax) * 255 / bMax);
        m.light[p] = (float)(0.2126 * r + 0.7152 * g + 0.0722 * b);
        double sum = r + g + b;
        m.red[p] = sum > 0 && r / sum >= 0.8 ? (float)((r - g - b) * 320) : 0.0f;
    }
}

// Window origins from 0 in steps, the far edge always among them.
static std::vector<int> origins(int field, int window, int step)
{
    std::vector<int> at;
    for (int o = 0; o + window <= field; o += std::max(1, step))
        at.push_back(o);
    if (at.empty() || at.back() != field - window)
        at.push_back(field - window);
    return at;
}

FlashMeter *newFlashMeter(const PixelLayout &layout, const std::vector<FlashArea> &areas)
{
    FlashMeter *m = new FlashMeter;
    buildTables(*m, layout);
    const int n = FIELD_WIDTH * FIELD_HEIGHT;
    m->channels[GENERAL] = {0.1f, 0.8f, {}, {}, {}};
    m->channels[RED] = {20.0f, HUGE_VALF, {}, {}, {}};
    for (PixelChannel &c : m->channels) {
        c.lo.resize(n);
        c.hi.resize(n);
        c.dir.resize(n);
    }
    m->last.resize(n);
    m->rose.resize(n);
    m->fell.resize(n);
    m->roseSum.resize((FIELD_WIDTH + 1) * (FIELD_HEIGHT + 1));
    m->fellSum.resize(m->roseSum.size());
    for (const FlashArea &a : areas) {
        AreaState s;
        s.area = a;
        s.xs = origins(FIELD_WIDTH, a.w, a.step);
        s.ys = origins(FIELD_HEIGHT, a.h, a.step);
        for (auto &w : s.windows)
            w.resize(s.xs.size() * s.ys.size());
        m->areas.push_back(s);
    }
    return m;
}

void deleteFlashMeter(FlashMeter *meter)
{
    delete meter;
}

void restartFlashHistory(FlashMeter &m)
{
    m.fresh = true;
    for (AreaState &a : m.areas)
        for (auto &windows : a.windows)
            for (WindowHistory &w : windows)
                w = WindowHistory{};
}

FlashWorst worstFlashes(const FlashMeter &m, size_t area, bool red)
{
    return m.areas.at(area).worst[red ? RED : GENERAL];
}

FlashWorst flashesNow(const FlashMeter &m, size_t area, bool red)
{
    const AreaState &a = m.areas.at(area);
    const std::vector<WindowHistory> &windows = a.windows[red ? RED : GENERAL];
    FlashWorst now;
    now.frame = m.frame - 1;
    for (size_t k = 0; k < windows.size(); k++) {
        const std::deque<long> &frames = windows[k].frames;
        int n = (int)(frames.end() - std::upper_bound(frames.begin(), frames.end(), now.frame - SECOND));
        if (n > now.transitions) {
            now.transitions = n;
            now.x = a.xs[k % a.xs.size()];
            now.y = a.ys[k / a.xs.size()];
        }
    }
    return now;
}

// A pixel's new value against its extremes; marks a counted rise or fall
// and counts the pixels that rose and fell.
static void changesOfChannel(FlashMeter &m, PixelChannel &c, const std::vector<float> &table, const uint16_t *field,
                             int pitchBytes, int &rose, int &fell)
{
    rose = fell = 0;
    for (int y = 0; y < FIELD_HEIGHT; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)field + (size_t)y * pitchBytes);
        for (int x = 0; x < FIELD_WIDTH; x++) {
            int i = y * FIELD_WIDTH + x;
            uint8_t up = 0, down = 0;
            // A pixel as it was cannot change now (most of a frame).
            if (!m.fresh && row[x] == m.last[i]) {
                m.rose[i] = m.fell[i] = 0;
                continue;
            }
            float v = table[row[x]];
            if (m.fresh) {
                c.lo[i] = c.hi[i] = v;
                c.dir[i] = 0;
            } else {
                c.lo[i] = std::min(c.lo[i], v);
                c.hi[i] = std::max(c.hi[i], v);
                if (c.dir[i] != 1 && v - c.lo[i] >= c.change && c.lo[i] < c.darkerBelow)
                    up = 1, c.dir[i] = 1;
                else if (c.dir[i] != -1 && c.hi[i] - v >= c.change && v < c.darkerBelow)
                    down = 1, c.dir[i] = -1;
                if (up || down)
                    c.lo[i] = c.hi[i] = v;
            }
            m.rose[i] = up;
            m.fell[i] = down;
            rose += up;
            fell += down;
        }
    }
}

static void sumTable(const std::vector<uint8_t> &mask, std::vector<int32_t> &sum)
{
    const int w = FIELD_WIDTH + 1;
    for (int y = 0; y < FIELD_HEIGHT; y++) {
        int32_t row = 0;
        for (int x = 0; x < FIELD_WIDTH; x++) {
            row += mask[y * FIELD_WIDTH + x];
            sum[(y + 1) * w + x + 1] = sum[y * w + x + 1] + row;
        }
    }
}

static int32_t sumIn(const std::vector<int32_t> &sum, int x, int y, int ww, int wh)
{
    const int w = FIELD_WIDTH + 1;
    return sum[(y + wh) * w + x + ww] - sum[y * w + x + ww] - sum[(y + wh) * w + x] + sum[y * w + x];
}

// A window's change in one direction; opposing changes only, each second's count kept.
static void countWindowChange(AreaState &a, int kind, size_t k, int dir, long frame)
{
    WindowHistory &w = a.windows[kind][k];
    if (w.dir == dir)
        return;
    w.dir = (int8_t)dir;
    w.frames.push_back(frame);
    while (w.frames.front() <= frame - SECOND)
        w.frames.pop_front();
    FlashWorst &worst = a.worst[kind];
    if ((int)w.frames.size() > worst.transitions) {
        worst.transitions = (int)w.frames.size();
        worst.frame = frame;
        worst.x = a.xs[k % a.xs.size()];
        worst.y = a.ys[k / a.xs.size()];
    }
}

void meterFrame(FlashMeter &m, const uint16_t *field, int pitchBytes)
{
    for (int kind = 0; kind < KINDS; kind++) {
        int rose, fell;
        changesOfChannel(m, m.channels[kind], kind == RED ? m.red : m.light, field, pitchBytes, rose, fell);
        bool tables = false;
        for (AreaState &a : m.areas) {
            if (rose < a.area.minPixels && fell < a.area.minPixels)
                continue;
            if (!tables) {
                sumTable(m.rose, m.roseSum);
                sumTable(m.fell, m.fellSum);
                tables = true;
            }
            for (size_t yi = 0; yi < a.ys.size(); yi++)
                for (size_t xi = 0; xi < a.xs.size(); xi++) {
                    int up = sumIn(m.roseSum, a.xs[xi], a.ys[yi], a.area.w, a.area.h);
                    int down = sumIn(m.fellSum, a.xs[xi], a.ys[yi], a.area.w, a.area.h);
                    // What rises where the rest falls is movement, not a flash.
                    int net = up - down;
                    if (std::abs(net) >= a.area.minPixels)
                        countWindowChange(a, kind, yi * a.xs.size() + xi, net > 0 ? 1 : -1, m.frame);
                }
        }
    }
    for (int y = 0; y < FIELD_HEIGHT; y++)
        std::copy_n((const uint16_t *)((const uint8_t *)field + (size_t)y * pitchBytes), FIELD_WIDTH,
                    &m.last[y * FIELD_WIDTH]);
    m.fresh = false;
    m.frame++;
}
