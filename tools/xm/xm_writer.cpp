// FastTracker 2 Extended Module writer: header, packed patterns, instruments
// with their keymaps and delta-coded 16-bit samples.
#include "tools/xm/xm_writer.h"
#include <cstdio>
#include <cstring>

enum {
    XM_HEADER_SIZE = 276,           // counted from the header-size field
    XM_INSTRUMENT_HEADER_SIZE = 263,  // what FastTracker 2 writes; the tail is reserved
    XM_SAMPLE_HEADER_SIZE = 40,
};

// Appends a little-endian 16-bit value.
static void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Appends a little-endian 32-bit value.
static void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Appends a text padded with the given byte (or cut) to a fixed width.
static void putText(std::vector<uint8_t> &out, const std::string &text, size_t width, uint8_t pad)
{
    for (size_t i = 0; i < width; i++)
        out.push_back(i < text.size() ? uint8_t(text[i]) : pad);
}

// Overwrites a 16-bit value at a position written earlier.
static void patch16(std::vector<uint8_t> &out, size_t at, unsigned v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

// True when a sample's loop, volume, tuning and length fit the format.
static bool sampleFits(const XmSample &s)
{
    long length = long(s.data.size());
    bool loopOk =
        s.loopLength == 0 || (s.loopStart >= 0 && s.loopLength > 0 && s.loopStart + long(s.loopLength) <= length);
    return loopOk && s.volume >= 0 && s.volume <= 64 && s.finetune >= -128 && s.finetune <= 127 && s.panning >= 0 &&
           s.panning <= 255 && s.relativeNote >= -96 && s.relativeNote <= 95 && length <= 0x3fffffff;
}

// Checks the parts of a module that the format (or our players) cannot take.
static bool checkModule(const XmModule &m, std::string &error)
{
    char text[160];
    if (m.channelCount < 2 || m.channelCount > XM_MAX_CHANNELS || m.channelCount % 2 != 0) {
        snprintf(text, sizeof text, "channel count %d: need an even count from 2 to %d", m.channelCount, XM_MAX_CHANNELS);
        error = text;
        return false;
    }
    if (m.orderCount < 1 || m.orderCount > XM_MAX_ORDERS || m.restartPosition < 0 || m.restartPosition >= m.orderCount) {
        snprintf(text, sizeof text, "order list of %d entries with restart at %d", m.orderCount, m.restartPosition);
        error = text;
        return false;
    }
    if (m.patternCount < 1 || m.patternCount > XM_MAX_PATTERNS) {
        error = "no patterns";
        return false;
    }
    for (int i = 0; i < m.orderCount; i++)
        if (m.orders[i] >= m.patternCount) {
            snprintf(text, sizeof text, "order %d names pattern %d of %d", i, m.orders[i], m.patternCount);
            error = text;
            return false;
        }
    if (m.speed < 1 || m.speed > 31 || m.bpm < 32 || m.bpm > 255) {
        snprintf(text, sizeof text, "speed %d / bpm %d out of range", m.speed, m.bpm);
        error = text;
        return false;
    }
    for (int i = 0; i < m.patternCount; i++) {
        const XmPattern &p = m.patterns[i];
        if (p.rows < 1 || p.rows > XM_MAX_ROWS || p.cells.size() != size_t(p.rows) * m.channelCount) {
            snprintf(text, sizeof text, "pattern %d has %d rows and %zu cells", i, p.rows, p.cells.size());
            error = text;
            return false;
        }
        for (const XmCell &c : p.cells)
            if ((c.note > 96 && c.note != XM_NOTE_OFF) || c.instrument > m.instrumentCount) {
                snprintf(text, sizeof text, "pattern %d holds note %d instrument %d", i, c.note, c.instrument);
                error = text;
                return false;
            }
    }
    if (m.instrumentCount < 0 || m.instrumentCount > XM_MAX_INSTRUMENTS) {
        error = "too many instruments";
        return false;
    }
    for (int i = 0; i < m.instrumentCount; i++) {
        const XmInstrument &ins = m.instruments[i];
        const XmEnvelope &e = ins.volumeEnvelope;
        bool envOk = e.pointCount >= 0 && e.pointCount <= XM_MAX_ENVELOPE_POINTS && (e.pointCount == 0 || e.sustainPoint < e.pointCount);
        for (int k = 1; envOk && k < e.pointCount; k++)
            envOk = e.points[k].tick > e.points[k - 1].tick && e.points[k].value <= 64;
        size_t sampleCount = 1 + ins.higherSamples.size();
        bool samplesOk = sampleCount <= XM_MAX_SAMPLES;
        for (uint8_t s : ins.keymap)
            samplesOk = samplesOk && s < sampleCount;
        for (size_t k = 0; samplesOk && k < sampleCount; k++)
            samplesOk = sampleFits(k == 0 ? ins.sample : ins.higherSamples[k - 1]);
        if (!samplesOk || !envOk) {
            snprintf(text, sizeof text, "instrument %d (%s): samples, keymap, loop or envelope out of range", i + 1,
                     ins.name.c_str());
            error = text;
            return false;
        }
    }
    return true;
}

// Appends one pattern with FastTracker 2's packing: a flag byte says which fields follow.
static void putPattern(std::vector<uint8_t> &out, const XmPattern &p)
{
    put32(out, 9);  // pattern header length
    out.push_back(0);  // packing type
    put16(out, unsigned(p.rows));
    size_t sizeAt = out.size();
    put16(out, 0);
    size_t start = out.size();
    for (const XmCell &c : p.cells) {
        uint8_t flags = 0x80;
        if (c.note) flags |= 1;
        if (c.instrument) flags |= 2;
        if (c.volume) flags |= 4;
        if (c.effect) flags |= 8;
        if (c.param) flags |= 16;
        if (flags == 0x9f) {
            // every field present: plain five bytes are no longer than packed ones
            out.push_back(c.note);
            out.push_back(c.instrument);
            out.push_back(c.volume);
            out.push_back(c.effect);
            out.push_back(c.param);
            continue;
        }
        out.push_back(flags);
        if (c.note) out.push_back(c.note);
        if (c.instrument) out.push_back(c.instrument);
        if (c.volume) out.push_back(c.volume);
        if (c.effect) out.push_back(c.effect);
        if (c.param) out.push_back(c.param);
    }
    patch16(out, sizeAt, unsigned(out.size() - start));
}

// Appends a sample header.
static void putSampleHeader(std::vector<uint8_t> &out, const XmSample &s)
{
    put32(out, uint32_t(s.data.size() * 2));
    put32(out, uint32_t(s.loopLength ? s.loopStart * 2 : 0));
    put32(out, uint32_t(s.loopLength * 2));
    out.push_back(uint8_t(s.volume));
    out.push_back(uint8_t(int8_t(s.finetune)));
    out.push_back(uint8_t((s.loopLength ? 1 : 0) | 0x10));   // forward loop, 16-bit
    out.push_back(uint8_t(s.panning));
    out.push_back(uint8_t(int8_t(s.relativeNote)));
    out.push_back(0);   // plain delta coding
    putText(out, s.name, 22, 0);
}

// Appends a sample's points, each as the difference from the one before.
static void putSampleData(std::vector<uint8_t> &out, const XmSample &s)
{
    int16_t previous = 0;
    for (int16_t v : s.data) {
        put16(out, uint16_t(int16_t(v - previous)));
        previous = v;
    }
}

// Appends one instrument: header, keymap, envelopes, vibrato, then its sample headers and their data.
static void putInstrument(std::vector<uint8_t> &out, const XmInstrument &ins)
{
    std::vector<const XmSample *> samples{&ins.sample};
    for (const XmSample &s : ins.higherSamples)
        samples.push_back(&s);
    size_t start = out.size();
    put32(out, XM_INSTRUMENT_HEADER_SIZE);
    putText(out, ins.name, 22, 0);
    out.push_back(0);  // instrument type
    put16(out, unsigned(samples.size()));
    put32(out, XM_SAMPLE_HEADER_SIZE);
    for (uint8_t s : ins.keymap)
        out.push_back(s);
    const XmEnvelope &e = ins.volumeEnvelope;
    for (int i = 0; i < XM_MAX_ENVELOPE_POINTS; i++) {
        put16(out, i < e.pointCount ? e.points[i].tick : 0);
        put16(out, i < e.pointCount ? e.points[i].value : 0);
    }
    for (int i = 0; i < XM_MAX_ENVELOPE_POINTS; i++)
        put32(out, 0);  // no panning envelope
    out.push_back(uint8_t(e.pointCount));
    out.push_back(0);
    out.push_back(uint8_t(e.sustainPoint > 0 ? e.sustainPoint : 0));
    out.push_back(0);  // volume loop start
    out.push_back(0);  // volume loop end
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    uint8_t volumeType = 0;
    if (e.pointCount > 0) volumeType |= 1;
    if (e.pointCount > 0 && e.sustainPoint >= 0) volumeType |= 2;
    out.push_back(volumeType);
    out.push_back(0);  // panning envelope off
    out.push_back(uint8_t(ins.vibratoType));
    out.push_back(uint8_t(ins.vibratoSweep));
    out.push_back(uint8_t(ins.vibratoDepth));
    out.push_back(uint8_t(ins.vibratoRate));
    put16(out, unsigned(ins.fadeout));
    while (out.size() - start < XM_INSTRUMENT_HEADER_SIZE)
        out.push_back(0);  // reserved

    for (const XmSample *s : samples)
        putSampleHeader(out, *s);
    for (const XmSample *s : samples)
        putSampleData(out, *s);
}

// Encodes the whole module; returns false (and says why) when it does not fit the format.
bool encodeXm(const XmModule &m, std::vector<uint8_t> &out, std::string &error)
{
    if (!checkModule(m, error))
        return false;
    out.clear();
    putText(out, "Extended Module: ", 17, ' ');
    putText(out, m.name, 20, ' ');
    out.push_back(0x1a);
    putText(out, "Karvo XM writer", 20, ' ');
    put16(out, 0x0104);
    put32(out, XM_HEADER_SIZE);
    put16(out, unsigned(m.orderCount));
    put16(out, unsigned(m.restartPosition));
    put16(out, unsigned(m.channelCount));
    put16(out, unsigned(m.patternCount));
    put16(out, unsigned(m.instrumentCount));
    put16(out, 1);  // linear frequency table
    put16(out, unsigned(m.speed));
    put16(out, unsigned(m.bpm));
    for (int i = 0; i < XM_MAX_ORDERS; i++)
        out.push_back(i < m.orderCount ? m.orders[i] : 0);
    for (int i = 0; i < m.patternCount; i++)
        putPattern(out, m.patterns[i]);
    for (int i = 0; i < m.instrumentCount; i++)
        putInstrument(out, m.instruments[i]);
    return true;
}

// Encodes and writes to path through a temporary file renamed into place.
bool writeXmFile(const XmModule &m, const std::string &path, std::string &error)
{
    std::vector<uint8_t> bytes;
    if (!encodeXm(m, bytes, error))
        return false;
    std::string temporary = path + ".tmp";
    FILE *f = fopen(temporary.c_str(), "wb");
    if (!f) {
        error = "cannot create " + temporary;
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
