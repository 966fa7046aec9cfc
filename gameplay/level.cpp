// Level set-up: the block into the buffer, enemy records from the header,
// the object scan over the map.
#include "gameplay/level.h"
#include <algorithm>
#include <cstring>

// The set-up's random numbers: a linear congruential generator.
int32_t nextLevelRandom(uint32_t &state)
{
    state = state * 214013u + 2531011u;
    return (int32_t)((state >> 16) & 0x7FFF);
}

// Turns the 32 header entries into enemy records; empty entries leave no trace.
static void loadEnemies(Level &level, uint32_t &random)
{
    level.numEnemies = 0;
    for (int k = 0; k < LEVEL_ENTRY_COUNT; k++) {
        const uint8_t *entry = level.levelBuffer + 1 + 4 * k;
        int32_t code = entry[0];
        int32_t column = entry[1] * 256 + entry[2];
        int32_t row = entry[3];
        EnemyRecord &e = level.enemies[level.numEnemies];
        e = EnemyRecord{};
        e.x = column * 8 - 1;
        e.y = row * 8 + 6;
        e.dx = -0.6;
        e.dy = 0;
        e.frame = e.x > 0 ? 20 : 255;
        e.width = 24;
        e.height = 18;
        e.airTime = 0;
        e.alive = 1;
        e.type = code;
        if (code <= 3) {
            e.mode = MODE_WALKER;
        } else if (code == 4) {
            e.mode = MODE_FLYER;
        } else if (code == 6) {
            e.mode = MODE_BOUNCER;
            e.stompable = 2;
            e.dx = 0;
            e.phase = nextLevelRandom(random) % 320;
            e.baseY = (int32_t)e.y;
        } else if (code == 100) {
            e.type = 4;
            e.mode = MODE_FLYER;
            e.dx = -2.0;
        } else {
            // 5, and any unknown code: a walker that cannot be stomped
            e.mode = MODE_WALKER;
            e.stompable = 1;
        }
        if (e.frame < 255)
            level.numEnemies++;
    }
}

struct PatternRule {
    int16_t thisRow[3];   // bytes at p, p+25, p+50; -1 = not tested
    int16_t rowBelow[3];   // bytes at p+1, p+26, p+51
    int32_t state;
    uint8_t flag;
};

static const PatternRule patternRules[] = {
    {{43, 44, -1}, {83, 84, -1}, 0, 0},   // gem
    {{45, 46, 47}, {85, 86, 87}, 0, 0},   // bonus block
    {{40, 41, 42}, {80, 81, 82}, 18, 0},   // spent-looking bonus block
    {{254, 46, 47}, {85, 86, 87}, 0, 1},   // bonus block with a power-up
    {{1, 2, 3}, {1, 2, 3}, 0, 0},   // brick
    {{4, 5, -1}, {-1, -1, -1}, 0, 0},   // crumbling ledge
};

// The list a pattern fills, with its count and capacity.
static MapObject *patternList(Level &level, ScanPattern pattern, int32_t **count, int32_t *capacity)
{
    switch (pattern) {
    case SCAN_GEMS:
        *count = &level.numGems;
        *capacity = MAX_GEMS;
        return level.gems;
    case SCAN_BRICKS:
        *count = &level.numBricks;
        *capacity = MAX_BRICKS;
        return level.bricks;
    case SCAN_LEDGES:
        *count = &level.numLedges;
        *capacity = MAX_LEDGES;
        return level.crumblingLedges;
    default:
        *count = &level.numBonusBlocks;
        *capacity = MAX_BONUS_BLOCKS;
        return level.bonusBlocks;
    }
}

// One pass over map offsets 0..10000: matched bytes become 0 at once, so
// overlapping patterns go to the first match. A full list drops the rest.
void scanPattern(Level &level, ScanPattern pattern)
{
    const PatternRule &rule = patternRules[pattern];
    int32_t *count;
    int32_t capacity;
    MapObject *list = patternList(level, pattern, &count, &capacity);
    uint8_t *map = level.levelBuffer + LEVEL_HEADER_SIZE;
    for (int32_t p = 0; p <= PATTERN_SCAN_END; p++) {
        bool match = true;
        for (int i = 0; i < 3 && match; i++) {
            if (rule.thisRow[i] >= 0 && map[p + 25 * i] != rule.thisRow[i])
                match = false;
            if (rule.rowBelow[i] >= 0 && map[p + 1 + 25 * i] != rule.rowBelow[i])
                match = false;
        }
        if (!match || *count >= capacity)
            continue;
        for (int i = 0; i < 3; i++) {
            if (rule.thisRow[i] >= 0)
                map[p + 25 * i] = 0;
            if (rule.rowBelow[i] >= 0)
                map[p + 1 + 25 * i] = 0;
        }
        MapObject &o = list[(*count)++];
        o.x = 8 * (p / 25);
        o.y = 8 * (p % 25);
        o.state = rule.state;
        o.flag = rule.flag;
    }
    if (list == level.bonusBlocks && level.numBonusRuns < 3)
        level.bonusRunEnds[level.numBonusRuns++] = *count;
}

// Indices, counted from list, of the objects in [from, to) whose x lies within
// reach of x; that stretch must run left to right.
static IndexRange sortedRunNear(const MapObject *list, int32_t from, int32_t to, double x, double reach)
{
    auto leftOf = [](const MapObject &o, double v) { return o.x < v; };
    auto notRightOf = [](double v, const MapObject &o) { return v < o.x; };
    const MapObject *first = std::lower_bound(list + from, list + to, x - reach, leftOf);
    const MapObject *last = std::upper_bound(first, list + to, x + reach, notRightOf);
    return IndexRange{(int32_t)(first - list), (int32_t)(last - list)};
}

IndexRange searchBricksNear(const Level &level, double x, double reach)
{
    return sortedRunNear(level.bricks, 0, level.numBricks, x, reach);
}

BonusRanges searchBonusBlocksNear(const Level &level, double x, double reach)
{
    BonusRanges r{};
    int32_t from = 0;
    for (int32_t k = 0; k < level.numBonusRuns && k < 3; k++) {
        int32_t to = std::min(std::max(level.bonusRunEnds[k], from), level.numBonusBlocks);
        r.runs[r.count++] = sortedRunNear(level.bonusBlocks, from, to, x, reach);
        from = to;
    }
    r.runs[r.count++] = IndexRange{from, std::max(from, level.numBonusBlocks)};
    return r;
}

// Every flying-gem slot free.
void clearFlyingGems(Level &level)
{
    for (FlyingGem &g : level.flyingGems)
        g = FlyingGem{0, 300, 0};
}

// Stage set-up: buffer, enemies, the six pattern passes, flying gems.
void loadLevel(Level &level, uint32_t &random, const uint8_t *block, int32_t length)
{
    if (length < 0)
        length = 0;
    if (length > LEVEL_BUFFER_SIZE)
        length = LEVEL_BUFFER_SIZE;
    if (length > 0)
        memcpy(level.levelBuffer, block, length);
    memset(level.levelBuffer + length, 0, LEVEL_BUFFER_SIZE - length);
    level.blockLength = length;
    loadEnemies(level, random);
    level.numGems = level.numBonusBlocks = level.numBricks = level.numLedges = 0;
    level.numBonusRuns = 0;
    for (int pass = SCAN_GEMS; pass <= SCAN_LEDGES; pass++)
        scanPattern(level, (ScanPattern)pass);
    clearFlyingGems(level);
}
