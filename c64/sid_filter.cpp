// The SID's multimode filter as a state-variable filter: low, band and high pass from one cut-off and resonance.
#include "c64/sid_chip.h"
#include <cmath>

// The 8580's cut-off rises in a straight line with the 11-bit register, about
// 6.98 Hz a step from fully closed at 0 to 14.3 kHz at the top, and its
// resonance doubles the Q every eight steps, from 0.71 at 0 to 2.6 at 15
// (measured against reSIDfp's 8580 at its default curve). The cut-off is
// prewarped for the step rate, so the stepped filter's corner lands where
// the chip's does.
void sidFilterSetup(SidFilter &filter, double stepRate)
{
    double hertz = 6.98 * filter.cutoff;
    double g = std::tan(M_PI * std::fmin(hertz, 0.45 * stepRate) / stepRate);
    double q = std::pow(2.0, ((filter.resonanceRouting >> 4) - 4) / 8.0);
    filter.damping = 1.0 / q;
    filter.gains[0] = 1.0 / (1.0 + g * (g + filter.damping));
    filter.gains[1] = g * filter.gains[0];
    filter.gains[2] = g * filter.gains[1];
}
