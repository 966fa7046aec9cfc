// One step of the SID's filter, inline for the chip's inner loop.
#pragma once
#include "c64/sid_chip.h"

// Filters one step of the routed voices and gives the selected outputs' sum.
// A state-variable filter solved over each step with the trapezoidal rule, so
// its corner and its resonance hold up to the top of the range.
inline double sidFilterStep(SidFilter &filter, double input)
{
    double fromLow = input - filter.lowPass;
    double band = filter.gains[0] * filter.bandPass + filter.gains[1] * fromLow;
    double low = filter.lowPass + filter.gains[1] * filter.bandPass + filter.gains[2] * fromLow;
    filter.bandPass = 2 * band - filter.bandPass;
    filter.lowPass = 2 * low - filter.lowPass;
    double output = 0;
    if (filter.modeVolume & 0x10) output += low;
    if (filter.modeVolume & 0x20) output += band;
    // The chip's high pass never quite cancels its input: far below the corner it
    // levels out some 34 dB down instead of falling on.
    if (filter.modeVolume & 0x40) output += input - filter.damping * band - low + 0.019 * input;
    return output;
}
