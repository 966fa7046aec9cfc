// The instrument synthesiser: turns a recipe (wave, envelope, colour) into an
// XM instrument with 16-bit samples. Every sound of our music starts here.
#pragma once
#include <string>
#include "tools/xm/played_range.h"
#include "tools/xm/xm_module.h"

enum SynthWave {
    // looped single-cycle (or chorused) tones shaped by the volume envelope
    WAVE_PULSE, WAVE_SAW, WAVE_TRIANGLE, WAVE_SINE, WAVE_ORGAN, WAVE_FM,
    // one-shot tones that decay on their own
    WAVE_PLUCK, WAVE_EPIANO, WAVE_BELL, WAVE_MARIMBA,
    // drums from noise and pitch sweeps
    WAVE_KICK, WAVE_SNARE, WAVE_HAT, WAVE_OPENHAT, WAVE_CLAP, WAVE_TOM, WAVE_CRASH, WAVE_RIDE, WAVE_BRUSH,
    WAVE_COUNT
};

struct InstrumentRecipe {
    std::string name;
    SynthWave wave;
    double duty;        // pulse width 0..1
    int harmonics;      // band limit of the looped waves
    double cutoff;      // low-pass corner in Hz (relative to C4 for tones), 0 = open
    int chorus;         // looped waves: cycles per loop of three voices one cycle apart (174+, within 10 cents), 0 = one voice
    double ratio;       // FM modulator ratio (whole number for looped FM)
    double index;       // FM modulation index
    double drawbars[8]; // organ harmonic levels
    double attack, decay, sustain, release;  // ms, ms, 0..1, ms (the volume envelope)
    double length;      // one-shots: sample length in ms
    double pitch;       // drums: base frequency in Hz
    double sweep;       // drums: pitch drop factor
    double tone;        // snares: share of the drum head's tone
    double echoMs, echoFeedback;  // one-shots: echo baked into the tail
    int volume;         // 0..64
    int pan;            // -100 (left) .. 100 (right)
    int vibratoDepth, vibratoRate, vibratoSweep;  // the instrument's auto-vibrato
    unsigned seed;      // noise seed, so builds are repeatable
};

// The recipe defaults for a wave.
InstrumentRecipe defaultRecipe(SynthWave wave);
// The wave named by a word of the notation, or WAVE_COUNT.
SynthWave waveByName(const std::string &word);
// Sets one key=value of a recipe; false with a reason when the key or value is wrong.
bool setRecipeValue(InstrumentRecipe &recipe, const std::string &key, const std::string &value, std::string &error);
// Synthesises the instrument for the notes the song plays it at: one sample for each
// octave it is struck in, holding no harmonic that would pass half the output rate at
// the highest pitch played from that octave. bpm turns envelope times into ticks.
void synthesiseInstrument(const InstrumentRecipe &recipe, int bpm, const XmPlayedRange &range, XmInstrument &out);
// The same for an instrument played around middle C alone.
void synthesiseInstrument(const InstrumentRecipe &recipe, int bpm, XmInstrument &out);
