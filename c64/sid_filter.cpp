// The SID's multimode filter as a state-variable filter: low, band and high pass from one cut-off and resonance.
#include "c64/sid_chip.h"
#include <cmath>

// Works out the coefficients from the cut-off and resonance registers.
void sidFilterSetup(SidFilter &filter, double stepRate)
{
    // Cut-off runs roughly linearly from 30 Hz to 12 kHz over its 11 bits.
    double hertz = 30.0 + filter.cutoff * (12000.0 - 30.0) / 2047.0;
    filter.coefficient = 2.0 * std::sin(M_PI * std::fmin(hertz, stepRate / 6.0) / stepRate);
    double q = 0.707 + (filter.resonanceRouting >> 4) / 15.0 * 1.5;
    filter.damping = 1.0 / q;
}
