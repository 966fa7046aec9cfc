// What each map code means to movement, and the bouncers' hop curve: constant
// tables, the same for every world, ready before anything is loaded.
#pragma once
#include <array>
#include <cstdint>

enum : int32_t { END_MARKER_TILE = 255 };   // in row 0: scrolling stops; anywhere: an exit tile

// What a tile means to movement; the values are the stored ones.
enum class TileClass : int32_t { Solid = 1, Free = 2, Deadly = 3, Exit = 5 };

struct TileCodeRange {
    int first, last;
};

inline constexpr TileCodeRange freeTileCodes[] = {
    {0, 0}, {6, 6}, {43, 44}, {48, 53}, {83, 84}, {88, 93}, {98, 99}, {134, 156}, {174, 195}, {214, 235},
};
inline constexpr TileCodeRange deadlyTileCodes[] = {
    {8, 11}, {60, 63}, {100, 103}, {106, 109}, {157, 157}, {196, 198}, {236, 238},
};

// Every code solid, then the free, deadly and exit codes over it.
constexpr std::array<TileClass, 256> makeTileClassTable()
{
    std::array<TileClass, 256> table{};
    table.fill(TileClass::Solid);
    for (const TileCodeRange &r : freeTileCodes)
        for (int t = r.first; t <= r.last; t++)
            table[t] = TileClass::Free;
    for (const TileCodeRange &r : deadlyTileCodes)
        for (int t = r.first; t <= r.last; t++)
            table[t] = TileClass::Deadly;
    table[END_MARKER_TILE] = TileClass::Exit;
    return table;
}

inline constexpr std::array<TileClass, 256> tileClassTable = makeTileClassTable();

// |sin x| for 0 <= x <= 4 pi, at compile time and as close as the C library's
// sine: the hop heights below are truncated, and the tops of the humps lie a
// hair under a whole pixel. The argument is brought to within pi/4 of a
// multiple of pi/2 and the nearer of the sine and cosine series taken.
constexpr double absoluteSine(double x)
{
    constexpr double pi = 3.14159265358979323846;
    int halfTurns = (int)(x / pi + 0.5);
    double r = x - halfTurns * pi;
    if (r < 0)
        r = -r;
    bool nearTop = r > pi / 4;
    if (nearTop)
        r = pi / 2 - r;
    // sin r = r - r^3/3! + ...; cos r = 1 - r^2/2! + ...
    double term = nearTop ? 1 : r, sum = term;
    for (int n = nearTop ? 1 : 2; n < 40; n += 2) {
        term *= -r * r / (n * (n + 1));
        sum += term;
    }
    return sum < 0 ? -sum : sum;
}

// The bouncers' hop: four humps of up to 55 pixels over 320 frames.
constexpr std::array<int32_t, 320> makeBounceTable()
{
    std::array<int32_t, 320> table{};
    for (int i = 0; i < 320; i++)
        table[i] = (int32_t)(absoluteSine(i * 0.0392699095) * 56);
    return table;
}

inline constexpr std::array<int32_t, 320> bounceTable = makeBounceTable();
