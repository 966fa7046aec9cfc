// Loading a PSID tune file into the C64's main RAM.
#pragma once
#include <cstdint>

struct C64Memory;

struct PsidTune {
    uint16_t initAddress;
    uint16_t playAddress;
    uint16_t loadAddress;
    int length;  // program bytes placed in RAM
};

// Places the program in RAM from its load address up, wrapping past $FFFF.
// False when the file cannot be opened, is not a regular file, is larger than
// header plus 64 KB, or ends before its header and load address.
bool loadPsid(const char *path, PsidTune &tune, C64Memory &memory);
