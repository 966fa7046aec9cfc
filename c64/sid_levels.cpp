// Reading and writing the per-subtune gains kept beside a tune.
#include "c64/sid_levels.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Keeps per-subtune gains in a text file named after the tune and tied to the tune's bytes by a
// checksum. Saving writes the checksum and one dB line per subtune. Loading recomputes the
// checksum, turns dB into linear factors and hands them over only on a match; lookups then need no
// file access.
std::string sidLevelsPathOf(const std::string &tunePath)
{
    return tunePath + ".levels";
}

// FNV-1a over the whole file.
uint32_t sidTuneChecksum(const std::string &tunePath)
{
    std::ifstream in(tunePath, std::ios::binary);
    if (!in)
        return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t hash = 2166136261u;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

bool saveSidLevels(const std::string &tunePath, const std::vector<double> &gainsDb)
{
    uint32_t checksum = sidTuneChecksum(tunePath);
    if (checksum == 0)
        return false;
    // The text goes to a side file that replaces the real one by rename, so a failed write leaves
    // the earlier levels in place.
    std::string path = sidLevelsPathOf(tunePath), partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        char line[64];
        snprintf(line, sizeof line, "tune %08x\n", checksum);
        out << "# Gain of each subtune in dB, measured by the build for this tune.\n" << line;
        for (size_t i = 0; i < gainsDb.size(); i++) {
            snprintf(line, sizeof line, "subtune %zu %+.2f\n", i, gainsDb[i]);
            out << line;
        }
        // Buffered write errors may show only at the flush, so it must succeed before the rename.
        if (!out.flush())
            return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

SidTuneLevels loadSidLevels(const std::string &tunePath)
{
    // Stays empty until the whole file is read, so one bad subtune line discards the gains before
    // it too.
    SidTuneLevels levels;
    std::ifstream in(sidLevelsPathOf(tunePath));
    if (!in)
        return levels;
    std::string line, word;
    std::vector<double> gains;
    bool matches = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (!(fields >> word) || word[0] == '#')
            continue;
        if (word == "tune") {
            std::string hex;
            fields >> hex;
            matches = std::strtoul(hex.c_str(), nullptr, 16) == sidTuneChecksum(tunePath);
        } else if (word == "subtune") {
            int subtune = -1;
            double db = 0;
            // Gains beyond 20 dB either way are no levelling but a damaged file.
            if (!(fields >> subtune >> db) || subtune < 0 || subtune > 255 || !(std::fabs(db) <= 20))
                return levels;
            // Subtunes may come in any order: a first line for subtune 3 makes four entries, with
            // 0 to 2 at unity.
            if ((size_t)subtune >= gains.size())
                gains.resize((size_t)subtune + 1, 1.0);
            // +20 dB becomes 10, -6 dB about 0.5.
            gains[(size_t)subtune] = std::pow(10.0, db / 20);
        }
    }
    // Tested after the loop, so the tune line may stand before or after the gains.
    if (matches)
        levels.gains = gains;
    return levels;
}

double sidSubtuneGain(const SidTuneLevels &levels, int subtune)
{
    if (subtune < 0 || (size_t)subtune >= levels.gains.size())
        return 1.0;
    return levels.gains[(size_t)subtune];
}
