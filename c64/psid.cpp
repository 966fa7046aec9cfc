// The PSID loader: the header words the game needs, then the program bytes straight into RAM.
#include "c64/psid.h"
#include <cstdio>
#include <vector>
#include "c64/c64_memory.h"

// Reads the whole file; false when it cannot be opened.
static bool readFile(const char *path, std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    uint8_t buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(file);
    return true;
}

// Loads a PSID file: data offset at 7, init and play big-endian at 10 and 12,
// the load address in the first two data bytes.
bool loadPsid(const char *path, PsidTune &tune)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes) || bytes.size() < 14)
        return false;
    size_t dataOffset = bytes[7];
    if (bytes.size() < dataOffset + 2)
        return false;
    tune.initAddress = (uint16_t)(bytes[10] << 8 | bytes[11]);
    tune.playAddress = (uint16_t)(bytes[12] << 8 | bytes[13]);
    tune.loadAddress = (uint16_t)(bytes[dataOffset] | bytes[dataOffset + 1] << 8);
    tune.length = (int)(bytes.size() - dataOffset - 2);
    for (int i = 0; i < tune.length; i++)
        c64Memory.pokeRam((uint16_t)(tune.loadAddress + i), bytes[dataOffset + 2 + i]);
    return true;
}
