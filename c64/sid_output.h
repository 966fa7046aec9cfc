// Where the C64's SID register writes go: the software chip, a recorder, or nowhere.
#pragma once
#include <cstdint>

// One receiver of (register, value) pairs; a null write function drops them.
struct SidOutput {
    void (*write)(void *user, int reg, uint8_t value);
    void *user;
};

// Keeps every pair in order, for tests and for listing a tune's writes.
struct SidWriteRecorder {
    enum { CAPACITY = 65536 };
    struct Pair {
        uint8_t reg, value;
    };
    Pair pairs[CAPACITY];
    int count;
};

SidOutput sidRecorderOutput(SidWriteRecorder *recorder);
