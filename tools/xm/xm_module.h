// The in-memory form of an Extended Module (XM): what the writer stores and
// the composition parser fills in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
    XM_MAX_CHANNELS = 16,   // the sound kit keeps channels 23 and up for effects; we stay well below
    XM_MAX_PATTERNS = 256,
    XM_MAX_ORDERS = 256,
    XM_MAX_ROWS = 256,
    XM_MAX_INSTRUMENTS = 128,
    XM_MAX_ENVELOPE_POINTS = 12,
    XM_MAX_SAMPLES = 16,   // per instrument
    XM_NOTES = 96,
    XM_NOTE_OFF = 97,   // key off in the note column
    XM_NOTE_C4 = 49,   // note number that plays a sample at its own rate (relative note 0)
};

// One cell of a pattern; zero means "nothing" for every field.
struct XmCell {
    uint8_t note;        // 1..96, XM_NOTE_OFF, or 0
    uint8_t instrument;  // 1..128 or 0
    uint8_t volume;      // volume column byte (0x10..0x50 sets volume 0..64) or 0
    uint8_t effect;      // effect number
    uint8_t param;       // effect parameter
};

struct XmPattern {
    int rows;
    std::vector<XmCell> cells;  // rows * channelCount, row-major
};

struct XmEnvelopePoint {
    uint16_t tick;
    uint16_t value;  // 0..64
};

struct XmEnvelope {
    int pointCount;  // 0 = envelope off
    XmEnvelopePoint points[XM_MAX_ENVELOPE_POINTS];
    int sustainPoint;  // -1 = none
};

// One sample of an instrument: 16-bit points, optionally looped forward.
struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    int loopStart;   // in sample points
    int loopLength;  // in sample points, 0 = no loop
    int volume;      // 0..64
    int finetune;    // -128..127 (1/128 semitone)
    int panning;     // 0..255, 128 = centre
    int relativeNote;
};

struct XmInstrument {
    std::string name;
    XmSample sample;   // sample 0: the lowest notes' (every note's, when it is alone)
    std::vector<XmSample> higherSamples;   // samples 1..: higher notes', with fewer harmonics
    uint8_t keymap[XM_NOTES];   // the sample each note 1..96 plays (at note - 1), 0 = sample
    XmEnvelope volumeEnvelope;
    int fadeout;       // 0..4095
    int vibratoType;   // 0 sine, 1 square, 2 ramp down, 3 ramp up
    int vibratoSweep;
    int vibratoDepth;
    int vibratoRate;
};

struct XmModule {
    std::string name;
    int channelCount;
    int speed;  // ticks per row
    int bpm;
    int restartPosition;
    int orderCount;
    uint8_t orders[XM_MAX_ORDERS];
    int patternCount;
    XmPattern patterns[XM_MAX_PATTERNS];
    int instrumentCount;
    XmInstrument instruments[XM_MAX_INSTRUMENTS];
};

// Resets a module to an empty song with the given channel count.
void clearXmModule(XmModule &module, int channelCount);
// Adds an empty pattern and returns its index, or -1 when the table is full.
int addXmPattern(XmModule &module, int rows);
// The cell at row and channel of a pattern.
XmCell &xmCell(XmModule &module, int pattern, int row, int channel);
