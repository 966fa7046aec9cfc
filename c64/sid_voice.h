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
    for (int i = 0; i < 3; i++) {
        const SidVoice &source = voices[(i + 2) % 3];
        if ((voices[i].control & CONTROL_SYNC) && rose[(i + 2) % 3] && !(voices[i].control & CONTROL_TEST)) {
            // Restarted on the very cycle the source's top bit rose, and counting on since.
            uint32_t cycles = ((source.accumulator - 0x800000) & 0xFFFFFF) / source.frequency;
            voices[i].accumulator = (voices[i].frequency * cycles) & 0xFFFFFF;
        }
    }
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
// two-step polynomial step (jumps) or ramp (corners), placed where the edge
// fell between two steps. `distance` is in steps from the edge (negative
// before it), within one step of it.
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

// Steps from phase `phase` to the nearest edge that falls at `edge` in each
// period, for a phase moving `dt` a step (below half a period); the edge
// counts only between `from` and `to` (a synced voice restarts at those).
// Outside one step of it: 2.
inline double sidEdgeDistance(double phase, double edge, double dt, double from = -HUGE_VAL, double to = HUGE_VAL)
{
    double d = phase - edge;  // from the nearest occurrence of the edge, within half a period
    if (d >= 0.5)
        d -= 1;
    else if (d < -0.5)
        d += 1;
    if (d >= 0.5 || d < -0.5)  // only a synced voice's phase runs past one period
        d -= std::floor(d + 0.5);
    if (d <= -dt || d >= dt || phase - d <= from || phase - d >= to)
        return 2;
    return d / dt;
}
inline double sidEdgeResidual(double distance, double (*shape)(double))
{
    return distance < 1 ? shape(distance) : 0;
}

// The point-sampled level of a lone saw, pulse or triangle at phase t (0..1).
inline double sidLoneLevel(uint8_t selected, double t, uint32_t pulseWidth)
{
    switch (selected) {
    case CONTROL_SAWTOOTH: return (double)(int)(t * 4096);
    case CONTROL_PULSE: return t >= pulseWidth / 4096.0 ? 4095 : 0;
    default: return t < 0.5 ? t * 8192 : (1 - t) * 8192;
    }
}

// A lone saw, pulse or triangle at a phase counted on over whole periods,
// its jumps and corners band-limited; only edges between `from` and `to` count.
inline double sidLoneWaveform(uint8_t selected, double phase, double dt, uint32_t pulseWidth,
                              double from = -HUGE_VAL, double to = HUGE_VAL)
{
    double level = sidLoneLevel(selected, phase >= 0 && phase < 1 ? phase : phase - std::floor(phase), pulseWidth);
    switch (selected) {
    case CONTROL_SAWTOOTH:
        return level - 2048 * sidEdgeResidual(sidEdgeDistance(phase, 0, dt, from, to), sidEdgeStep);
    case CONTROL_PULSE: {
        if (pulseWidth == 0)
            return level;
        double rise = sidEdgeDistance(phase, pulseWidth / 4096.0, dt, from, to), fall = sidEdgeDistance(phase, 0, dt, from, to);
        return level + 2047.5 * (sidEdgeResidual(rise, sidEdgeStep) - sidEdgeResidual(fall, sidEdgeStep));
    }
    default: {
        double bend = 8192 * dt;  // half the change of slope at each corner, per step
        double low = sidEdgeDistance(phase, 0, dt, from, to), high = sidEdgeDistance(phase, 0.5, dt, from, to);
        return level + bend * (sidEdgeResidual(low, sidEdgeRamp) - sidEdgeResidual(high, sidEdgeRamp));
    }
    }
}

// A triangle ring-modulated by the other voice's top bit, which turns it
// over (about its middle) while that bit is set: each flip is a jump of twice
// the triangle's level at that moment. `source` and `ds` are the other
// voice's phase and phase per step.
inline double sidRingTriangle(double phase, double dt, double source, double ds)
{
    double centred = sidLoneWaveform(CONTROL_TRIANGLE, phase, dt, 0) - 2048;
    double output = 2048 + (source < 0.5 ? centred : -centred);
    for (double edge : {0.0, 0.5}) {
        double distance = sidEdgeDistance(source, edge, ds);
        if (distance < 1) {
            double then = phase - distance * dt;
            double level = sidLoneLevel(CONTROL_TRIANGLE, then - std::floor(then), 0) - 2048;
            output += (edge == 0 ? level : -level) * sidEdgeStep(distance);
        }
    }
    return output;
}

// A lone waveform restarted by the other voice each time its top bit rises:
// its phase is the other voice's phase since then times their frequency ratio,
// and each restart is a jump from where the waveform had got to back to its start.
inline double sidSyncedWaveform(uint8_t selected, double dt, uint32_t pulseWidth, double source, double ds, double ratio)
{
    double since = source - 0.5;
    if (since < 0)
        since += 1;
    double output = sidLoneWaveform(selected, since * ratio, dt, pulseWidth, 0, ratio);
    double distance = sidEdgeDistance(source, 0.5, ds);
    if (distance < 1) {
        double reached = ratio - std::ceil(ratio) + 1;  // the phase just before the restart, in (0, 1]
        double jump = sidLoneLevel(selected, 0, pulseWidth) - sidLoneLevel(selected, reached, pulseWidth);
        output += jump / 2 * sidEdgeStep(distance);
        if (selected == CONTROL_TRIANGLE && reached > 0.5)  // falling before, rising after: a corner too
            output += 8192 * dt * sidEdgeRamp(distance);
    }
    return output;
}

// The phase (0..1) of a voice `lag` cycles after its last step.
inline double sidVoicePhase(const SidVoice &voice, double lag)
{
    double t = (voice.accumulator + voice.frequency * lag) / 16777216.0;
    while (t >= 1)
        t -= 1;
    return t;
}

// The waveform output at a moment `lag` cycles after the voice's last step
// (the chip is clocked in whole cycles, the output wants evenly spaced
// moments: sampling at the clocked moments instead jitters the phase by up to
// a cycle, a noise that grows with pitch), steps `spacing` cycles apart. The
// jumps and corners of a lone saw, pulse or triangle are band-limited, also
// when the voice is synced, and so are the flips of a ring-modulated
// triangle; combined waveforms and noise stay point-sampled at the clocked moment.
inline double sidVoiceOutput(const SidVoice &voice, const SidVoice &source, double lag, double spacing)
{
    uint8_t selected = voice.control & 0xF8;  // waveforms and test
    bool lone = selected == CONTROL_SAWTOOTH || selected == CONTROL_PULSE || selected == CONTROL_TRIANGLE;
    double dt = voice.frequency * spacing / 16777216.0, ds = source.frequency * spacing / 16777216.0;
    bool ring = selected == CONTROL_TRIANGLE && (voice.control & CONTROL_RING);
    // A source that is itself synced or held has no steady phase to follow.
    bool sourceSteady = ds > 0 && ds < 0.5 && !(source.control & (CONTROL_SYNC | CONTROL_TEST));
    if (!lone || dt <= 0 || dt >= 0.5 || ((ring || (voice.control & CONTROL_SYNC)) && !sourceSteady))
        return sidVoiceWaveform(voice, source);
    if (ring && (voice.control & CONTROL_SYNC))
        return sidVoiceWaveform(voice, source);
    if (voice.control & CONTROL_SYNC)
        return sidSyncedWaveform(selected, dt, voice.pulseWidth, sidVoicePhase(source, lag), ds,
                                 (double)voice.frequency / source.frequency);
    if (ring)
        return sidRingTriangle(sidVoicePhase(voice, lag), dt, sidVoicePhase(source, lag), ds);
    return sidLoneWaveform(selected, sidVoicePhase(voice, lag), dt, voice.pulseWidth);
}
