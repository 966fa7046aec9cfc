// One step of the SID's filter, inline for the chip's inner loop.
#pragma once
#include "c64/sid_chip.h"

// Filters one step of the routed voices and gives the selected outputs' sum.
inline double sidFilterStep(SidFilter &filter, double input)
{
    filter.lowPass += filter.coefficient * filter.bandPass;
    double highPass = input - filter.lowPass - filter.damping * filter.bandPass;
    filter.bandPass += filter.coefficient * highPass;
    double output = 0;
    if (filter.modeVolume & 0x10) output += filter.lowPass;
    if (filter.modeVolume & 0x20) output += filter.bandPass;
    if (filter.modeVolume & 0x40) output += highPass;
    return output;
}
