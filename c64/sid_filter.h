// One step of the SID's filter, inline for the chip's inner loop.
#pragma once
#include "c64/sid_chip.h"

// Filters one step of the routed voices and gives the selected outputs' sum.
inline double sidFilterStep(SidFilter &filter, double input)
{
    double highPass = 0;
    for (int pass = 0; pass < 2; pass++) {
        filter.lowPass += filter.coefficient * filter.bandPass;
        highPass = input - filter.lowPass - filter.damping * filter.bandPass;
        filter.bandPass += filter.coefficient * highPass;
    }
    double output = 0;
    if (filter.modeVolume & 0x10) output += filter.lowPass;
    if (filter.modeVolume & 0x20) output += filter.bandPass;
    // The chip's high pass never quite cancels its input: far below the corner it
    // levels out some 34 dB down instead of falling on.
    if (filter.modeVolume & 0x40) output += highPass + 0.019 * input;
    return output;
}
