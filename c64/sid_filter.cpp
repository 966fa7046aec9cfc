// The SID's multimode filter as a state-variable filter: low, band and high pass from one cut-off and resonance.
#include "c64/sid_chip.h"
#include <cmath>

// The 8580's cut-off rises in a straight line with the 11-bit register, about
// 6.96 Hz a step from fully closed at 0 to 14.2 kHz at the top (measured
// against reSIDfp's 8580 at its default curve). The filter runs two passes
// a step, so that even the top corner stays well below a sixth of its rate,
// where a state-variable filter holds its shape; the square term makes up
// what stepping it costs at the highest corners.
void sidFilterSetup(SidFilter &filter, double stepRate)
{
    double passRate = 2 * stepRate;
    double hertz = 6.96 * filter.cutoff;
    double warp = hertz / stepRate;  // what the stepped filter loses near its top corners
    double top = std::fmax(0.0, warp - 0.12);
    hertz *= 1.0 + 4.5 * warp * warp + 50 * top * top;
    filter.coefficient = 2.0 * std::sin(M_PI * std::fmin(hertz, passRate / 6.0) / passRate);
    double q = 0.707 + (filter.resonanceRouting >> 4) / 15.0 * 1.9;
    filter.damping = 1.0 / q;
}
