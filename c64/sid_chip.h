// Our software SID: three voices, their envelopes, the multimode filter and
// the volume register, clocked at the PAL rate and rendered at any output rate.
#pragma once
#include <cstdint>

constexpr int SID_CLOCK_PAL = 985248;

enum EnvelopeState : uint8_t { ENVELOPE_ATTACK, ENVELOPE_DECAY_SUSTAIN, ENVELOPE_RELEASE };

struct SidVoice {
    uint32_t accumulator;   // 24-bit phase
    uint32_t frequency;     // 16-bit frequency register
    uint32_t pulseWidth;    // 12-bit pulse width register
    uint8_t control;        // noise pulse saw tri | test ring sync gate
    uint8_t attackDecay;
    uint8_t sustainRelease;
    uint32_t noiseShift;    // 23-bit noise LFSR
    bool msbRose;           // bit 23 went up during the last step (hard sync source)
    // envelope
    uint8_t envelope;       // 0-255
    EnvelopeState envelopeState;
    uint32_t rateCounter;
    uint32_t exponentialCounter;
};

struct SidFilter {
    uint16_t cutoff;        // 11 bits
    uint8_t resonanceRouting;  // resonance << 4 | ext in | voice 3, 2, 1 routed
    uint8_t modeVolume;     // voice 3 off | high band low pass | volume
    double lowPass, bandPass;  // the two integrators' states
    double damping;         // 1 / Q
    double gains[3];        // the integrators' gains at this cut-off and damping, per step
};

// The low pass that takes the chip's steps down to the output rate.
struct SidDecimator {
    enum { MAX_TAPS = 256 };
    double taps[MAX_TAPS];
    int tapCount;
    double history[2 * MAX_TAPS];  // the last steps, written twice so a window never wraps
    int at;
};

struct SidChip {
    SidVoice voices[3];
    SidFilter filter;
    uint8_t registers[32];  // last values written (the chip's write-only registers)
    int outputRate;         // the rate the step sizes below were worked out for
    int stepsPerSample;
    double stepRate;        // filter steps per second
    uint32_t cycleFraction; // cycles still owed, in 1/outputRate units
    SidDecimator decimator;
    double highPassIn, highPassOut;  // the output stage's coupling capacitor: last input and output
    double highPassPole;
    double outputGain;      // the player's level for the subtune, 1 as the chip sounds
};

extern const uint32_t envelopeRatePeriods[16];

void sidChipReset(SidChip &chip);
void sidChipWrite(SidChip &chip, int reg, uint8_t value);
void sidChipRender(SidChip &chip, int32_t *stereo, int frames, int rate);
void sidChipClock(SidChip &chip, int cycles);  // runs the chip without output

void sidFilterSetup(SidFilter &filter, double stepRate);
