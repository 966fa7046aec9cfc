// Effects through libsoxr: linear-phase and with its delay taken out, so an
// effect starts on the frame it always did.
#include "sound/effect_resample.h"
#include <soxr.h>
#include <cmath>

// Resamples an effect in double precision and rounds to 8.16 fixed point only at the end, in
// resampleEffect, which widens the bytes and leaves the conversion to resampleEffectPoints.
std::vector<double> resampleEffectPoints(const std::vector<double> &points, int rate, int outputRate)
{
    if (points.empty() || rate <= 0 || outputRate <= 0)
        return {};
    if (rate == outputRate)
        return points;
    // 1000 points at 22050 become 2000 frames at 44100; the product is formed in double, so it
    // can't overflow an integer.
    size_t frames = (size_t)std::llround((double)points.size() * outputRate / rate);
    std::vector<double> out(frames);
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t used = 0, made = 0;
    // soxr_oneshot returns null on success; an error gives an empty result.
    if (soxr_oneshot(rate, outputRate, 1, points.data(), points.size(), &used, out.data(), frames, &made, &io,
                     &quality, nullptr))
        made = 0;
    out.resize(made);
    return out;
}

std::vector<int32_t> resampleEffect(const int8_t *points, int length, int rate, int outputRate)
{
    // A negative length counts as zero and yields an empty effect.
    std::vector<double> in(points, points + (length > 0 ? length : 0));
    std::vector<double> resampled = resampleEffectPoints(in, rate, outputRate);
    std::vector<int32_t> out(resampled.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = (int32_t)std::lround(resampled[i] * 65536.0);
    return out;
}
