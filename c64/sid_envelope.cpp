// The SID's ADSR envelope: a linear attack, and decay and release that slow
// down at fixed levels the way the chip's exponential counter does.
#include "c64/sid_chip.h"

// Cycles per envelope step for each of the 16 rate settings (attack; decay and release use the same).
const uint32_t envelopeRatePeriods[16] = {
    9, 32, 63, 95, 149, 220, 267, 313, 392, 977, 1954, 3126, 3907, 11720, 19532, 31251,
};
