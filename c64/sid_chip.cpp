// The SID chip as a whole: register writes, and clocking the voices through
// the filter and the volume into output samples.
//
// What is modelled: the 24-bit oscillators with hard sync and ring modulation,
// the noise register, waveforms combined by AND, the ADSR envelope with its
// free-running 15-bit rate counter (so a gate-off followed at once by a new
// gate holds the note as the chip does) and its exponential decay steps, the
// 8580's state-variable filter with its straight-line cut-off curve, its
// resonance and the high pass's floor, voice 3 off, the 4-bit volume and the
// C64's output stage, whose coupling capacitor takes the DC off.
// The chip is stepped at about 12 cycles; lone saw, pulse and triangle waves,
// also synced, and ring-modulated triangles are read at evenly spaced moments
// with their jumps and corners band-limited (two-step polynomial edges), and a
// Kaiser-windowed sinc low pass takes the steps down to the output rate. Against reSIDfp that leaves less aliasing
// than the reference's own, and a re-struck note starts within a few ms of it.
//
// What is not: the 6581 and its curved filter, the analogue distortion of the
// waveform combinations and of the filter, the DC of the voices and the volume
// register (digi playback), the pipeline delays of the envelope's gate, the
// random state of the rate counters at power-on (ours start at zero), and
// band-limiting of combined waveforms and noise, which stay point-sampled. A
// triangle near 3.5 kHz comes out some 2 dB louder than reSIDfp's.
#include "c64/sid_chip.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "c64/sid_envelope.h"
#include "c64/sid_filter.h"
#include "c64/sid_voice.h"

// Cycles per step at most: fine enough that sync, noise and the filter keep their character.
enum { CYCLES_PER_STEP = 12 };

// Full scale of one voice is 2048 * 255; three voices at full volume stay well inside 16 bits.
// The factor puts the game's tune, over its subtunes, at the loudness of the modules (-18 LUFS).
static const double outputScale = 0.653 / (15.0 * 80.0);

// Everything silent and zeroed, as after power-on.
void sidChipReset(SidChip &chip)
{
    memset(&chip, 0, sizeof chip);
    for (SidVoice &voice : chip.voices) {
        voice.noiseShift = 0x7FFFFF;
        voice.envelopeState = ENVELOPE_RELEASE;
    }
    chip.outputRate = 0;
    chip.outputGain = 1;
}

// Applies one register write; the read-only registers ignore writes.
void sidChipWrite(SidChip &chip, int reg, uint8_t value)
{
    reg &= 0x1F;
    chip.registers[reg] = value;
    if (reg < 21) {
        SidVoice &voice = chip.voices[reg / 7];
        switch (reg % 7) {
        case 0: voice.frequency = (voice.frequency & 0xFF00) | value; break;
        case 1: voice.frequency = (voice.frequency & 0x00FF) | value << 8; break;
        case 2: voice.pulseWidth = (voice.pulseWidth & 0xF00) | value; break;
        case 3: voice.pulseWidth = (voice.pulseWidth & 0x0FF) | (value & 0x0F) << 8; break;
        case 4:
            sidEnvelopeGate(voice, value);
            voice.control = value;
            if (value & 0x08) {
                voice.accumulator = 0;
                voice.noiseShift = 0x7FFFFF;
            }
            break;
        case 5: voice.attackDecay = value; break;
        case 6: voice.sustainRelease = value; break;
        }
        return;
    }
    SidFilter &filter = chip.filter;
    switch (reg) {
    case 21: filter.cutoff = (uint16_t)((filter.cutoff & 0x7F8) | (value & 7)); break;
    case 22: filter.cutoff = (uint16_t)((filter.cutoff & 7) | value << 3); break;
    case 23: filter.resonanceRouting = value; break;
    case 24: filter.modeVolume = value; break;
    default: return;
    }
    if (chip.stepRate > 0)
        sidFilterSetup(filter, chip.stepRate);
}

// A Kaiser-windowed sinc low pass at the step rate, flat to about 0.43 of
// the output rate and some 80 dB down from the output's Nyquist frequency on
// the far side, so what lies above it cannot fold back into the audible band.
static void designDecimator(SidDecimator &d, int stepsPerSample)
{
    int count = std::min(40 * stepsPerSample, (int)SidDecimator::MAX_TAPS);
    const double beta = 8.0;
    auto bessel0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; k++) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    double total = 0, middle = (count - 1) / 2.0, cutoff = 0.5 / stepsPerSample;
    for (int i = 0; i < count; i++) {
        double x = i - middle, r = x / (middle + 1);
        double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
        d.taps[i] = sinc * bessel0(beta * std::sqrt(1 - r * r)) / bessel0(beta);
        total += d.taps[i];
    }
    for (int i = 0; i < count; i++)
        d.taps[i] /= total;
    d.tapCount = count;
    memset(d.history, 0, sizeof d.history);
    d.at = 0;
}

static inline void decimatorPush(SidDecimator &d, double value)
{
    d.history[d.at] = d.history[d.at + d.tapCount] = value;
    if (++d.at == d.tapCount)
        d.at = 0;
}

static inline double decimatorOutput(const SidDecimator &d)
{
    const double *window = d.history + d.at;  // oldest first
    double sum = 0;
    for (int i = 0; i < d.tapCount; i++)
        sum += window[i] * d.taps[i];
    return sum;
}

// Works out the step sizes for an output rate.
static void prepareRate(SidChip &chip, int rate)
{
    chip.outputRate = rate;
    int cyclesPerSample = (SID_CLOCK_PAL + rate - 1) / rate;
    chip.stepsPerSample = (cyclesPerSample + CYCLES_PER_STEP - 1) / CYCLES_PER_STEP;
    chip.stepRate = (double)rate * chip.stepsPerSample;
    chip.cycleFraction = 0;
    sidFilterSetup(chip.filter, chip.stepRate);
    designDecimator(chip.decimator, chip.stepsPerSample);
    // The C64's audio output is coupled through 10 uF into 10 kOhm: a high pass
    // at 1.6 Hz that lets none of the voices' and the filter's DC through.
    chip.highPassPole = 1.0 / (1.0 + 1.0 / (rate * 10e3 * 10e-6));
}

// Clocks everything by a few cycles and gives the mixed level at the end, or
// `lag` cycles after it (see sidVoiceOutput) for steps `spacing` cycles apart.
static double stepChip(SidChip &chip, uint32_t cycles, double lag = 0, double spacing = CYCLES_PER_STEP)
{
    SidVoice *v = chip.voices;
    for (int i = 0; i < 3; i++)
        sidVoiceClock(v[i], cycles);
    sidVoiceSync(v);
    double direct = 0, routed = 0;
    SidFilter &filter = chip.filter;
    for (int i = 0; i < 3; i++) {
        sidEnvelopeClock(v[i], cycles);
        double level = (sidVoiceOutput(v[i], v[(i + 2) % 3], lag, spacing) - 0x800) * v[i].envelope;
        if (filter.resonanceRouting & (1 << i))
            routed += level;
        else if (i < 2 || !(filter.modeVolume & 0x80))  // voice 3 off only when unfiltered
            direct += level;
    }
    return direct + sidFilterStep(filter, routed);
}

// Adds the chip's output for a number of frames to a stereo buffer.
void sidChipRender(SidChip &chip, int32_t *stereo, int frames, int rate)
{
    if (rate != chip.outputRate)
        prepareRate(chip, rate);
    int steps = chip.stepsPerSample;
    double spacing = (double)SID_CLOCK_PAL / rate / steps;
    for (int f = 0; f < frames; f++) {
        double owed = (double)chip.cycleFraction / rate;  // the last sample's moment lay this far past its cycle
        chip.cycleFraction += SID_CLOCK_PAL;
        uint32_t cycles = chip.cycleFraction / rate;
        chip.cycleFraction -= cycles * rate;
        uint32_t done = 0;
        for (int k = 1; k <= steps; k++) {
            uint32_t upTo = cycles * k / steps;
            decimatorPush(chip.decimator, stepChip(chip, upTo - done, owed + k * spacing - upTo, spacing));
            done = upTo;
        }
        double level = decimatorOutput(chip.decimator) * (chip.filter.modeVolume & 15) * outputScale;
        chip.highPassOut = chip.highPassPole * (chip.highPassOut + level - chip.highPassIn);
        chip.highPassIn = level;
        int32_t sample = (int32_t)(chip.highPassOut * chip.outputGain);
        stereo[2 * f] += sample;
        stereo[2 * f + 1] += sample;
    }
}

// Runs the chip for a number of cycles without output, in steps as rendering takes them.
void sidChipClock(SidChip &chip, int cycles)
{
    if (chip.outputRate == 0)
        prepareRate(chip, 44100);
    while (cycles > 0) {
        int now = cycles < CYCLES_PER_STEP ? cycles : CYCLES_PER_STEP;
        stepChip(chip, (uint32_t)now);
        cycles -= now;
    }
}
