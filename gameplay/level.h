// The level model: the stage block copied into the level buffer, the tile map
// inside it, the enemy records and the object lists cut out of the map.
#pragma once
#include <cstdint>
#include "gameplay/tile_classes.h"

enum : int32_t {
    LEVEL_BUFFER_SIZE = 20000,
    LEVEL_HEADER_SIZE = 129,   // reserved byte + 32 enemy entries of 4 bytes
    LEVEL_ENTRY_COUNT = 32,
    MAP_ROWS = 25,
    MAX_ENEMIES = 64,
    MAX_GEMS = 512,
    MAX_BONUS_BLOCKS = 1024,
    MAX_BRICKS = 1024,
    MAX_LEDGES = 512,
    FLYING_GEM_SLOTS = 16,
    PATTERN_SCAN_END = 10000,   // the object scan looks at map offsets 0..10000
};

// Movement rule of an enemy record.
enum { MODE_BOUNCER = 0, MODE_WALKER = 1, MODE_FLYER = 2, MODE_POWER_UP = 3 };

// A gem, bonus block, brick or crumbling ledge cut out of the map.
struct MapObject {
    int32_t x;   // world x of the left edge, a multiple of 8
    double y;   // top edge in map-area pixels
    int32_t state;   // animation frame and condition
    uint8_t flag;   // bonus blocks: 1 = holds a power-up
};

struct EnemyRecord {
    double x, y;   // world position of the top-left corner
    double dx, dy;   // pixels per frame
    int32_t frame;   // 0-4 one facing, 20-24 the other; 255 = empty header entry
    int32_t width;
    int32_t height;
    int32_t stompable;   // 0 = can be stomped; otherwise touching it kills
    int32_t mode;
    int32_t type;   // sprite row
    int32_t airTime;   // frames without ground; 6 after a flyer is stomped
    int32_t baseY;   // bouncer: lowest point of its hop
    int32_t phase;   // bouncer: index into bounceTable
    uint8_t alive;
};

// A gem knocked out of a bonus block; the slot is free once y passes 200.
struct FlyingGem {
    int32_t x;
    double y;
    double dy;
};

struct Level {
    uint8_t levelBuffer[LEVEL_BUFFER_SIZE];   // the block; zero beyond it
    int32_t blockLength;
    EnemyRecord enemies[MAX_ENEMIES];
    int32_t numEnemies;
    MapObject gems[MAX_GEMS];
    int32_t numGems;
    MapObject bonusBlocks[MAX_BONUS_BLOCKS];
    int32_t numBonusBlocks;
    // Where each bonus-block pass (plain, spent, power-up) stopped; blocks past
    // the last recorded end were added by hand and are in no order.
    int32_t bonusRunEnds[3];
    int32_t numBonusRuns;
    MapObject bricks[MAX_BRICKS];
    int32_t numBricks;
    MapObject crumblingLedges[MAX_LEDGES];
    int32_t numLedges;
    FlyingGem flyingGems[FLYING_GEM_SLOTS];
};

// Next number of the level set-up's generator (0..32767). The generator is never
// seeded: it starts at 1 with the program and runs on across the title and the stages.
int32_t nextLevelRandom(uint32_t &state);

// Copies a stage block into the level buffer and builds enemies and objects from it.
void loadLevel(Level &level, uint32_t &random, const uint8_t *block, int32_t length);
// Cuts one pattern kind out of the map; the title screen runs four of them itself.
enum ScanPattern { SCAN_GEMS, SCAN_BONUS_BLOCKS, SCAN_SPENT_BLOCKS, SCAN_POWER_UP_BLOCKS, SCAN_BRICKS, SCAN_LEDGES };
void scanPattern(Level &level, ScanPattern pattern);
// Empties every flying-gem slot.
void clearFlyingGems(Level &level);

// Map byte at an offset from the start of the map (25 per column); the probes
// compute the offset as one number, so a row outside 0-24 lands in the
// neighbouring column. Anything outside the level buffer reads as empty.
inline uint8_t mapByte(const Level &level, int32_t offset)
{
    int32_t at = LEVEL_HEADER_SIZE + offset;
    return (at >= 0 && at < LEVEL_BUFFER_SIZE) ? level.levelBuffer[at] : 0;
}
inline uint8_t tileAt(const Level &level, int32_t column, int32_t row)
{
    return mapByte(level, MAP_ROWS * column + row);
}
inline TileClass tileClassAt(const Level &level, int32_t column, int32_t row)
{
    return tileClassTable[tileAt(level, column, row)];
}
// The bricks are cut out of the map column by column, so their list runs
// left to right and the movement need look only at those near a body: an
// index range holding every brick whose left edge lies within `reach` of x.
// A short list is handed out whole: walking it costs less than searching it,
// and the callers test every object they are given anyway.
struct IndexRange {
    int32_t first, end;
};
enum { SHORT_OBJECT_LIST = 48 };
IndexRange searchBricksNear(const Level &level, double x, double reach);
inline IndexRange bricksNear(const Level &level, double x, double reach)
{
    if (level.numBricks <= SHORT_OBJECT_LIST)
        return IndexRange{0, level.numBricks};
    return searchBricksNear(level, x, reach);
}
// The same for the bonus blocks: each pass of the scan runs left to right on its
// own, so there is one range per pass, then any blocks added after the scan.
struct BonusRanges {
    IndexRange runs[4];
    int32_t count;
};
BonusRanges searchBonusBlocksNear(const Level &level, double x, double reach);
inline BonusRanges bonusBlocksNear(const Level &level, double x, double reach)
{
    if (level.numBonusBlocks <= SHORT_OBJECT_LIST)
        return BonusRanges{{IndexRange{0, level.numBonusBlocks}}, 1};
    return searchBonusBlocksNear(level, x, reach);
}
// Pointer to the map for the renderer: byte 25c + r is column c, row r.
inline const uint8_t *levelMap(const Level &level)
{
    return level.levelBuffer + LEVEL_HEADER_SIZE;
}
