// The SID's ADSR envelope: a linear attack, and decay and release that slow
// down at fixed levels the way the chip's exponential counter does.
#pragma once
#include "c64/sid_chip.h"

// Steps of the rate counter per envelope step while falling, by envelope level.
inline uint32_t exponentialPeriod(uint8_t level)
{
    if (level > 0x5D) return 1;
    if (level > 0x36) return 2;
    if (level > 0x1A) return 4;
    if (level > 0x0E) return 8;
    if (level > 0x06) return 16;
    return 30;
}

// The gate bit: rising starts the attack from the current level, falling starts the release.
inline void sidEnvelopeGate(SidVoice &voice, uint8_t newControl)
{
    bool wasOn = voice.control & 1, isOn = newControl & 1;
    if (!wasOn && isOn) {
        voice.envelopeState = ENVELOPE_ATTACK;
    } else if (wasOn && !isOn) {
        voice.envelopeState = ENVELOPE_RELEASE;
    }
}

// Runs the envelope for a number of cycles.
inline void sidEnvelopeClock(SidVoice &voice, uint32_t cycles)
{
    int rate;
    switch (voice.envelopeState) {
    case ENVELOPE_ATTACK: rate = voice.attackDecay >> 4; break;
    case ENVELOPE_DECAY_SUSTAIN: rate = voice.attackDecay & 15; break;
    default: rate = voice.sustainRelease & 15; break;
    }
    uint32_t period = envelopeRatePeriods[rate];
    voice.rateCounter += cycles;
    while (voice.rateCounter >= period) {
        voice.rateCounter -= period;
        if (voice.envelopeState == ENVELOPE_ATTACK) {
            voice.exponentialCounter = 0;
            if (voice.envelope == 0xFF || ++voice.envelope == 0xFF)
                voice.envelopeState = ENVELOPE_DECAY_SUSTAIN;
            continue;
        }
        if (++voice.exponentialCounter < exponentialPeriod(voice.envelope))
            continue;
        voice.exponentialCounter = 0;
        if (voice.envelopeState == ENVELOPE_DECAY_SUSTAIN) {
            if (voice.envelope > (voice.sustainRelease >> 4) * 0x11)
                voice.envelope--;
        } else if (voice.envelope > 0) {
            voice.envelope--;
        }
    }
}
