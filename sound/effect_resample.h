// An effect sample as heard at the mixing rate: its points played at rate,
// resampled once to outputRate with everything outside the sample's own band
// removed (no images above it, no aliases folded into it).
#pragma once
#include <cstdint>
#include <vector>

// Points in 8.16 fixed point (the sample's 8-bit scale with 16 bits below it),
// one per output frame. Equal rates keep the points exactly.
std::vector<int32_t> resampleEffect(const int8_t *points, int length, int rate, int outputRate);

// The same for points of any scale (the build levels effects on what the kit plays).
std::vector<double> resampleEffectPoints(const std::vector<double> &points, int rate, int outputRate);
