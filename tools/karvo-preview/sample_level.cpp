// The sample level of the preview: a stretch of landscape with every kind
// of object and enemy, then a catalogue of all 256 tile codes.
#include "tools/karvo-preview/preview.h"

enum { COLUMNS = 100, ROWS = 25, HEADER = 129 };

struct SampleMap {
    std::vector<uint8_t> block = std::vector<uint8_t>(HEADER + COLUMNS * ROWS, 0);
    int entries = 0;
    void set(int col, int row, int code) { block[HEADER + col * ROWS + row] = (uint8_t)code; }
    // A picture of w x h tiles whose codes run like the tile sheet (code + 40 per row).
    void put(int col, int row, int code, int w, int h)
    {
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                set(col + i, row + j, code + i + 40 * j);
    }
    void enemy(int type, int col, int row)
    {
        uint8_t *e = &block[1 + 4 * entries++];
        e[0] = (uint8_t)type;
        e[1] = (uint8_t)(col >> 8);
        e[2] = (uint8_t)(col & 255);
        e[3] = (uint8_t)row;
    }
};

// Ground with rounded ends from column a to b (inclusive), top at row 21.
static void ground(SampleMap &m, int a, int b)
{
    for (int c = a; c <= b; c++) {
        int k = c == a ? 0 : c == b ? 2 : 1;
        static const int top[3] = {13, 12, 14}, middle[3] = {17, 15, 18}, bottom[3] = {20, 19, 21};
        m.set(c, 21, top[k]);
        m.set(c, 22, middle[k]);
        m.set(c, 23, middle[k]);
        m.set(c, 24, bottom[k]);
    }
    m.set(a + 2, 23, 22);   // a stone in the soil
}

// The block in the stage format, ready for loadLevel.
std::vector<uint8_t> sampleLevelBlock()
{
    SampleMap m;
    ground(m, 0, 13);
    ground(m, 20, 45);
    for (int c = 14; c <= 19; c++) {
        m.set(c, 21, 8 + c % 4);
        for (int r = 22; r <= 24; r++)
            m.set(c, r, 60 + c % 4);
    }
    // Scenery in front of which the player runs.
    m.put(2, 18, 139, 3, 3);      // tree
    m.set(8, 20, 177), m.set(9, 20, 136), m.set(10, 20, 178);   // bush
    m.set(6, 20, 134), m.set(7, 20, 134);                       // flowers
    m.set(11, 20, 135), m.set(12, 20, 137);                     // grass and pebbles
    m.put(22, 19, 147, 2, 2);     // sign
    m.put(30, 19, 144, 3, 2);     // fence
    m.put(40, 18, 142, 2, 3);     // tall bush
    m.put(42, 18, 154, 2, 3);     // crystals
    for (int r = 17; r <= 20; r++)
        m.set(44, r, 174);        // a tree of single tiles: trunk, crown, rounded top
    for (int r = 14; r <= 16; r++)
        for (int c = 43; c <= 45; c++)
            m.set(c, r, 175);
    for (int c = 43; c <= 45; c++)
        m.set(c, 13, 176);
    for (int r = 13; r <= 20; r++)
        m.set(19, r, 6);          // a veil of falling water over the pool
    // Solid pieces.
    m.put(14, 15, 23, 3, 1);      // floating platform
    m.set(18, 12, 26);
    m.put(20, 6, 74, 3, 1);       // a stone outcrop with roots below
    m.put(20, 7, 114, 3, 1);
    m.set(21, 8, 150);
    m.put(26, 20, 100, 4, 1);     // spikes on the ground
    for (int r = 18; r <= 20; r++)
        m.set(36, r, 255), m.set(37, r, 255);   // the exit
    // Object patterns: bonus block, power-up block, spent block, gems, bricks, ledges.
    m.put(5, 13, 45, 3, 2);
    m.put(9, 13, 45, 3, 2);
    m.set(9, 13, 254);
    m.put(30, 13, 40, 3, 2);
    for (int c : {5, 8, 11})
        m.put(c, 9, 43, 2, 2);
    m.put(24, 13, 1, 3, 1), m.put(24, 14, 1, 3, 1);
    m.put(27, 13, 1, 3, 1), m.put(27, 14, 1, 3, 1);
    m.put(33, 16, 4, 2, 1);
    m.put(35, 16, 4, 2, 1);
    // Enemies: the four walkers, the flyer, the spiny walker, the bouncer, a fast flyer.
    m.enemy(0, 1, 18);
    m.enemy(1, 25, 18);
    m.enemy(2, 33, 18);
    m.enemy(3, 39, 18);
    m.enemy(4, 13, 5);
    m.enemy(5, 21, 18);
    m.enemy(6, 29, 15);
    m.enemy(100, 34, 4);
    // The catalogue: codes 0-255, twenty to a row, with a gap around each.
    for (int code = 0; code < 256; code++)
        m.set(CATALOGUE_COLUMN + 1 + 2 * (code % 20), 2 * (code / 20), code);
    return m.block;
}
