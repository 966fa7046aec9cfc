// A SID voice's oscillator: phase accumulator, noise register, hard sync and
// the waveform outputs. Inline: the chip runs these a quarter million times a second.
#pragma once
#include <cmath>
#include "c64/sid_chip.h"

enum : uint8_t {
    CONTROL_GATE = 0x01, CONTROL_SYNC = 0x02, CONTROL_RING = 0x04, CONTROL_TEST = 0x08,
    CONTROL_TRIANGLE = 0x10, CONTROL_SAWTOOTH = 0x20, CONTROL_PULSE = 0x40, CONTROL_NOISE = 0x80
};

// Advances the phase by a number of cycles; the noise register shifts on every rise of bit 19.
inline void sidVoiceClock(SidVoice &voice, uint32_t cycles)
{
    if (voice.control & CONTROL_TEST) {
        // The test bit holds the oscillator at zero and fills the noise register.
        voice.accumulator = 0;
        voice.noiseShift = 0x7FFFFF;
        voice.msbRose = false;
        return;
    }
    uint32_t before = voice.accumulator;
    uint32_t after = before + voice.frequency * cycles;
    voice.msbRose = ((after + 0x800000) >> 24) != ((before + 0x800000) >> 24);
    uint32_t noiseSteps = ((after + 0x80000) >> 20) - ((before + 0x80000) >> 20);
    for (uint32_t i = 0; i < noiseSteps; i++) {
        uint32_t bit = ((voice.noiseShift >> 22) ^ (voice.noiseShift >> 17)) & 1;
        voice.noiseShift = ((voice.noiseShift << 1) | bit) & 0x7FFFFF;
    }
    voice.accumulator = after & 0xFFFFFF;
}

// Hard sync: a voice restarts its phase when the voice before it rolls over.
inline void sidVoiceSync(SidVoice voices[3])
{
    bool rose[3] = {voices[0].msbRose, voices[1].msbRose, voices[2].msbRose};
    for (int i = 0; i < 3; i++)
        if ((voices[i].control & CONTROL_SYNC) && rose[(i + 2) % 3])
            voices[i].accumulator = 0;
}

// The 12-bit waveform output; several selected waveforms combine by AND.
inline int sidVoiceWaveform(const SidVoice &voice, const SidVoice &ringSource)
{
    uint8_t selected = voice.control & 0xF0;
    if (selected == 0)
        return 0x800;  // no waveform: the DAC rests at its middle
    uint32_t phase = voice.accumulator;
    int output = 0xFFF;
    if (selected & CONTROL_TRIANGLE) {
        uint32_t msb = phase & 0x800000;
        if (voice.control & CONTROL_RING)
            msb ^= ringSource.accumulator & 0x800000;
        output &= (int)(((msb ? ~phase : phase) >> 11) & 0xFFE);
    }
    if (selected & CONTROL_SAWTOOTH)
        output &= (int)(phase >> 12);
    if (selected & CONTROL_PULSE)
        output &= ((voice.control & CONTROL_TEST) || (phase >> 12) >= voice.pulseWidth) ? 0xFFF : 0;
    if (selected & CONTROL_NOISE) {
        uint32_t n = voice.noiseShift;
        output &= (int)(((n >> 20) & 1) << 11 | ((n >> 18) & 1) << 10 | ((n >> 14) & 1) << 9 |
                        ((n >> 11) & 1) << 8 | ((n >> 9) & 1) << 7 | ((n >> 5) & 1) << 6 |
                        ((n >> 2) & 1) << 5 | (n & 1) << 4);
    }
    return output;
}

// Band-limited edges: the point-sampled waveform plus the residual of a
// two-step polynomial step (saw and pulse jumps) or ramp (triangle corners),
// placed where the edge fell between two steps. `distance` is in steps from
// the edge (negative before it), within one step of it.
inline double sidEdgeStep(double distance)
{
    return distance < 0 ? (distance + 1) * (distance + 1) : distance * (2 - distance) - 1;
}
inline double sidEdgeRamp(double distance)
{
    if (distance < 0)
        return (distance + 1) * (distance + 1) * (distance + 1) / 3;
    return 1.0 / 3 - distance + distance * distance - distance * distance * distance / 3;
}

// Residual for an edge at phase `edge` (0..1) of a waveform at phase `t`
// moving `dt` a step: `shape` is sidEdgeStep or sidEdgeRamp; 0 away from it.
inline double sidEdgeResidual(double t, double edge, double dt, double (*shape)(double))
{
    double d = t - edge;
    if (d < 0) d += 1;
    if (d < dt) return shape(d / dt);
    if (d > 1 - dt) return shape((d - 1) / dt);
    return 0;
}

// The waveform output at a moment `lag` cycles after the voice's last step
// (the chip is clocked in whole cycles, the output wants evenly spaced
// moments: sampling at the clocked moments instead jitters the phase by up to
// a cycle, a noise that grows with pitch), steps `spacing` cycles apart. The
// jumps of a lone saw or pulse and the corners of a lone triangle are band-
// limited; combined waveforms, noise, ring modulation and sync resets stay
// point-sampled at the clocked moment.
inline double sidVoiceOutput(const SidVoice &voice, const SidVoice &ringSource, double lag, double spacing)
{
    uint8_t selected = voice.control & 0xF8;  // waveforms and test
    double dt = voice.frequency * spacing / 16777216.0;
    if (dt <= 0 || dt >= 0.5 || (selected != CONTROL_SAWTOOTH && selected != CONTROL_PULSE &&
                                 (selected != CONTROL_TRIANGLE || (voice.control & CONTROL_RING))))
        return sidVoiceWaveform(voice, ringSource);
    double t = (voice.accumulator + voice.frequency * lag) / 16777216.0;
    t -= std::floor(t);
    switch (selected) {
    case CONTROL_SAWTOOTH:
        return std::floor(t * 4096) - 2048 * sidEdgeResidual(t, 0, dt, sidEdgeStep);
    case CONTROL_PULSE: {
        double rise = voice.pulseWidth / 4096.0;
        double naive = t >= rise ? 4095 : 0;
        if (voice.pulseWidth == 0)
            return naive;
        return naive + 2047.5 * (sidEdgeResidual(t, rise, dt, sidEdgeStep) - sidEdgeResidual(t, 0, dt, sidEdgeStep));
    }
    default: {
        double naive = t < 0.5 ? t * 8192 : (1 - t) * 8192;
        double bend = 8192 * dt;  // half the change of slope at each corner, per step
        return naive + bend * (sidEdgeResidual(t, 0, dt, sidEdgeRamp) - sidEdgeResidual(t, 0.5, dt, sidEdgeRamp));
    }
    }
}
