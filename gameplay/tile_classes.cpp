// The tile class and bounce tables, built whenever a world is loaded.
#include "gameplay/level.h"
#include <cmath>

TileClass tileClassTable[256];
int32_t bounceTable[320];

struct CodeRange {
    int first, last;
};

static const CodeRange freeCodes[] = {
    {0, 0}, {6, 6}, {43, 44}, {48, 53}, {83, 84}, {88, 93}, {98, 99}, {134, 156}, {174, 195}, {214, 235},
};
static const CodeRange deadlyCodes[] = {
    {8, 11}, {60, 63}, {100, 103}, {106, 109}, {157, 157}, {196, 198}, {236, 238},
};

// Every code solid, then the free, deadly and exit codes over it.
void buildTileClassTable()
{
    for (TileClass &c : tileClassTable)
        c = TileClass::Solid;
    for (const CodeRange &r : freeCodes)
        for (int t = r.first; t <= r.last; t++)
            tileClassTable[t] = TileClass::Free;
    for (const CodeRange &r : deadlyCodes)
        for (int t = r.first; t <= r.last; t++)
            tileClassTable[t] = TileClass::Deadly;
    tileClassTable[END_MARKER_TILE] = TileClass::Exit;
}

// The bouncers' hop: four humps of up to 55 pixels over 320 frames.
void buildBounceTable()
{
    for (int i = 0; i < 320; i++)
        bounceTable[i] = (int32_t)(std::fabs(std::sin(i * 0.0392699095)) * 56);
}
