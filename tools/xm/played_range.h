// Which notes the patterns strike each instrument at, and how high each of
// them climbs while it sounds: what the synthesiser band-limits its samples for.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/xm/xm_module.h"

struct XmPlayedRange {
    uint8_t
        highest[XM_NOTES];   // for each struck note 1..96 (at note - 1): the highest note it reaches, 0 = never struck
    double vibrato;   // semitones the deepest vibrato effect sways its notes either way
};

// The played range of every instrument of the module, by instrument index.
std::vector<XmPlayedRange> findPlayedRanges(const XmModule &m);
