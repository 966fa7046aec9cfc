// The C64 memory instance, RAM clearing and the loader's direct path into RAM.
#include "c64/c64_memory.h"
#include <cstdio>
#include <cstring>

C64Memory c64Memory;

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

// Tells of a read from the SID window, once per read.
void warnSidPeek()
{
    fputs("WARNING: SID-PEEK!\n", stdout);
}
