// A SID voice's oscillator: phase accumulator, noise register, hard sync and
// the waveform outputs. Inline: the chip runs these a quarter million times a second.
#pragma once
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
