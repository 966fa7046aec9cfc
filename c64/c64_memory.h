// The C64's 64 KB as the tune's code sees it: main RAM, three stores that
// take over $A000, $D000 and $E000, and the SID window at $D400-$D7FF.
// It is the bus the player's processor runs on.
#pragma once
#include <cstdint>
#include "c64/sid_output.h"

struct C64Memory {
    uint8_t ram[65536];
    uint8_t storeA000[8192];
    uint8_t storeD000[4096];  // the I/O store: only ever written
    uint8_t storeE000[8192];
    SidOutput sidOutput;      // the card's stand-in

    uint8_t read(uint16_t address);
    void write(uint16_t address, uint8_t value);
    void clearRam();
    void pokeRam(uint16_t address, uint8_t value);
    void writeSidRegister(int reg, uint8_t value);
};

// True for every address whose top six bits are those of $D400.
inline bool inSidWindow(uint16_t address)
{
    return (address & 0xFC00) == 0xD400;
}

// The SID chip is never read: every read of its registers is counted, and the
// count reported in one warning line on stdout when the tune stops.
[[gnu::cold]] void warnSidPeek();
uint64_t reportSidPeeks();   // prints the line when there were reads; the count starts again

// Processor read: the stores first, then the SID window, then main RAM.
inline uint8_t C64Memory::read(uint16_t address)
{
    if (address >= 0xA000) {
        if (address < 0xC000)
            return storeA000[address - 0xA000];
        if (address >= 0xE000)
            return storeE000[address - 0xE000];
        if (inSidWindow(address)) {
            warnSidPeek();
            return 0;
        }
    }
    return ram[address];
}

// Processor write: into the store that owns the address; SID window writes also reach the chip.
inline void C64Memory::write(uint16_t address, uint8_t value)
{
    if (address < 0xA000) {
        ram[address] = value;
    } else if (address < 0xC000) {
        storeA000[address - 0xA000] = value;
    } else if (address < 0xD000) {
        ram[address] = value;
    } else if (address < 0xE000) {
        storeD000[address - 0xD000] = value;
        if (inSidWindow(address))
            writeSidRegister(address & 0x1F, value);
    } else {
        storeE000[address - 0xE000] = value;
    }
}

// Hands one register write to the chip.
inline void C64Memory::writeSidRegister(int reg, uint8_t value)
{
    if (sidOutput.write)
        sidOutput.write(sidOutput.user, reg, value);
}
