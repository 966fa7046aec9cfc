// The loudness of each subtune of a tune, levelled in the player: the build
// measures every subtune and keeps the gain that brings it to the music's
// loudness in a small text file beside the tune, with the tune's checksum,
// so another tune (or a changed one) plays as it is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SidTuneLevels {
    std::vector<double> gains;  // linear, by subtune; none when the tune has no levels
};

std::string sidLevelsPathOf(const std::string &tunePath);
// Checksum of the tune file's bytes; 0 when it cannot be read.
uint32_t sidTuneChecksum(const std::string &tunePath);
// Writes the gains (dB, by subtune) for the tune as it is now.
bool saveSidLevels(const std::string &tunePath, const std::vector<double> &gainsDb);
// The levels beside the tune when they were measured for this very tune; otherwise none.
SidTuneLevels loadSidLevels(const std::string &tunePath);
// The gain for a subtune: 1 where nothing was measured.
double sidSubtuneGain(const SidTuneLevels &levels, int subtune);
