// RAM clearing, the loader's direct path into RAM and the count of SID reads.
#include "c64/c64_memory.h"
#include <atomic>
#include <cstdio>
#include <cstring>

// Zeroes main RAM; what routines left in the three stores stays.
void C64Memory::clearRam()
{
    memset(ram, 0, sizeof ram);
}

// Writes main RAM directly, past the stores and the SID window.
void C64Memory::pokeRam(uint16_t address, uint8_t value)
{
    ram[address] = value;
}

// Reads of the SID window since the last report. A tune that polls the chip
// reads it thousands of times a second: one line per tune says enough.
static std::atomic<uint64_t> sidPeeks;

void warnSidPeek()
{
    sidPeeks.fetch_add(1, std::memory_order_relaxed);
}

uint64_t reportSidPeeks()
{
    uint64_t reads = sidPeeks.exchange(0, std::memory_order_relaxed);
    if (reads > 0) {
        printf("WARNING: SID-PEEK! (%llu %s)\n", (unsigned long long)reads, reads == 1 ? "read" : "reads");
        fflush(stdout);
    }
    return reads;
}
