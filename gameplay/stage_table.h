// The built-in stage blocks and the title map, compiled from assets/levels.
#pragma once
#include <cstdint>

enum { STAGE_COUNT = 19 };

struct StageEntry {
    const uint8_t *block;   // nullptr only in the unused entry 0
    int32_t length;
    int32_t theme;   // world theme the stage is designed for
};

// Index 1..19; entry 0 is unused.
extern const StageEntry stageTable[STAGE_COUNT + 1];
extern const uint8_t *const titleMap;
extern const int32_t titleMapLength;
