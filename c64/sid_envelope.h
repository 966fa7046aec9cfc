// The SID's ADSR envelope. The rate counter runs freely and steps the
// envelope when it reaches the period of the current rate; it is 15 bits
// wide, so when a note changes to a shorter period than the counter already
// stands at (a release after a slow decay, an attack struck again at once),
// the counter first runs round through all 32767 states: up to 33 ms in
// which the envelope holds. Players rely on this when they strike a note
// again right after its gate-off. Attack is linear; decay and release slow
// down at fixed levels the way the chip's exponential counter does.
#pragma once
#include "c64/sid_chip.h"

enum { RATE_COUNTER_STATES = 0x7FFF };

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
// The rate counter goes on counting either way.
inline void sidEnvelopeGate(SidVoice &voice, uint8_t newControl)
{
    bool wasOn = voice.control & 1, isOn = newControl & 1;
    if (!wasOn && isOn) {
        voice.envelopeState = ENVELOPE_ATTACK;
    } else if (wasOn && !isOn) {
        voice.envelopeState = ENVELOPE_RELEASE;
    }
}

// The rate register that applies in the envelope's state.
inline uint32_t envelopePeriod(const SidVoice &voice)
{
    switch (voice.envelopeState) {
    case ENVELOPE_ATTACK: return envelopeRatePeriods[voice.attackDecay >> 4];
    case ENVELOPE_DECAY_SUSTAIN: return envelopeRatePeriods[voice.attackDecay & 15];
    default: return envelopeRatePeriods[voice.sustainRelease & 15];
    }
}

// One match of the rate counter: an attack step, or a count of the exponential counter.
inline void sidEnvelopeStep(SidVoice &voice)
{
    if (voice.envelopeState == ENVELOPE_ATTACK) {
        voice.exponentialCounter = 0;
        if (voice.envelope == 0xFF || ++voice.envelope == 0xFF)
            voice.envelopeState = ENVELOPE_DECAY_SUSTAIN;
        return;
    }
    if (++voice.exponentialCounter < exponentialPeriod(voice.envelope))
        return;
    voice.exponentialCounter = 0;
    if (voice.envelopeState == ENVELOPE_DECAY_SUSTAIN) {
        if (voice.envelope > (voice.sustainRelease >> 4) * 0x11)
            voice.envelope--;
    } else if (voice.envelope > 0) {
        voice.envelope--;
    }
}

// Runs the envelope for a number of cycles.
inline void sidEnvelopeClock(SidVoice &voice, uint32_t cycles)
{
    for (;;) {
        uint32_t period = envelopePeriod(voice), counter = voice.rateCounter;
        uint32_t toMatch = counter < period ? period - counter : RATE_COUNTER_STATES - counter + period;
        if (cycles < toMatch) {
            counter += cycles;
            voice.rateCounter = counter >= RATE_COUNTER_STATES ? counter - RATE_COUNTER_STATES : counter;
            return;
        }
        cycles -= toMatch;
        voice.rateCounter = 0;
        sidEnvelopeStep(voice);
    }
}
