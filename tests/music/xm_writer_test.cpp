// The XM writer: a small module written and read back by libopenmpt and libxmp.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <xmp.h>
#include <cmath>
#include <memory>
#include <sstream>
#include "tools/xm/xm_writer.h"

namespace {

// Two instruments, three patterns of different lengths, an order list that repeats one.
std::unique_ptr<XmModule> smallModule()
{
    // Each call builds a fresh module, so a test can spoil or extend its own without touching
    // another test's.
    auto m = std::make_unique<XmModule>();
    clearXmModule(*m, 4);
    m->name = "Round trip";
    m->speed = 5;
    m->bpm = 140;
    addXmPattern(*m, 64);
    addXmPattern(*m, 32);
    addXmPattern(*m, 16);
    // Pattern 0 plays twice, so there are four orders for three patterns and a reader that mixed
    // up the two counts would show it.
    const uint8_t order[] = {0, 1, 0, 2};
    for (uint8_t o : order)
        m->orders[m->orderCount++] = o;
    // Not zero, so a lost restart position is noticed, and still below the four orders, as
    // encodeXm demands.
    m->restartPosition = 1;
    // The volume column holds the volume plus 0x10: 0x50 reads back as 64, 0x30 as 32 and 0x20 as
    // 16.
    xmCell(*m, 0, 0, 0) = XmCell{49, 1, 0x50, 0, 0};     // C-4, full volume
    xmCell(*m, 0, 3, 1) = XmCell{61, 2, 0x30, 0x04, 0x34}; // C-5 with vibrato: all five fields
    // Row 31 of 32 and channel 3 of 4 make this the last cell of its pattern, so a pattern cut
    // short would lose it.
    xmCell(*m, 1, 31, 3) = XmCell{XM_NOTE_OFF, 0, 0, 0, 0};
    xmCell(*m, 2, 7, 2) = XmCell{0, 0, 0x20, 0x08, 0x40};  // volume and panning only
    m->instrumentCount = 2;

    XmInstrument &a = m->instruments[0];
    a.name = "square";
    a.sample.name = "square cycle";
    // Two cycles of 100 points, 50 high and 50 low. The loop set below covers exactly the second
    // and ends with the data, so one point more is already refused.
    for (int i = 0; i < 200; i++)
        a.sample.data.push_back(int16_t(i % 100 < 50 ? 20000 : -20000));
    // From 20000 down to -32768 is -52768, stored in 16 bits as 12768; from there up to 32767 is
    // 65535, stored as -1. The reader's sum wraps back to the same points.
    a.sample.data[10] = -32768;  // deltas must wrap, not saturate
    a.sample.data[11] = 32767;
    a.sample.loopStart = 100;
    a.sample.loopLength = 100;
    a.sample.volume = 40;
    a.sample.finetune = -17;
    a.sample.panning = 200;
    a.sample.relativeNote = 24;
    a.volumeEnvelope.pointCount = 4;
    a.volumeEnvelope.points[0] = {0, 0};
    a.volumeEnvelope.points[1] = {3, 64};
    a.volumeEnvelope.points[2] = {10, 40};
    a.volumeEnvelope.points[3] = {20, 0};
    // Counted from 0, so the envelope holds at tick 10 with value 40. The ticks must rise
    // strictly: 0, 3, 10, 20.
    a.volumeEnvelope.sustainPoint = 2;
    a.fadeout = 512;
    a.vibratoType = 0;
    a.vibratoSweep = 30;
    a.vibratoDepth = 4;
    a.vibratoRate = 12;

    XmInstrument &b = m->instruments[1];
    b.name = "click";
    b.sample.name = "click";
    // The plain counterpart of the first instrument: an odd number of points, with no loop and no
    // envelope set.
    b.sample.data = {0, 3000, -3000, 1000, 0};
    b.sample.volume = 64;
    b.sample.panning = 128;
    b.sample.relativeNote = -5;
    return m;
}

std::vector<uint8_t> encode(const XmModule &m)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failure the caller goes on with whatever bytes there are.
    EXPECT_TRUE(encodeXm(m, bytes, error)) << error;
    return bytes;
}

TEST(XmWriter, libopenmptReadsBackHeaderPatternsAndOrders)
{
    auto m = smallModule();
    std::vector<uint8_t> bytes = encode(*m);
    // Takes the loader's warnings, so an empty log means the file was read without complaint. It
    // is declared before the module because libopenmpt needs the stream for as long as the module
    // lives.
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mod.get_metadata("title"), "Round trip");
    EXPECT_EQ(mod.get_metadata("type"), "xm");
    EXPECT_EQ(mod.get_num_channels(), 4);
    // The counts are asserted, not just expected, since the lines after them index by pattern and
    // order.
    ASSERT_EQ(mod.get_num_patterns(), 3);
    EXPECT_EQ(mod.get_pattern_num_rows(0), 64);
    EXPECT_EQ(mod.get_pattern_num_rows(1), 32);
    EXPECT_EQ(mod.get_pattern_num_rows(2), 16);
    ASSERT_EQ(mod.get_num_orders(), 4);
    EXPECT_EQ(mod.get_order_pattern(0), 0);
    EXPECT_EQ(mod.get_order_pattern(1), 1);
    EXPECT_EQ(mod.get_order_pattern(2), 0);
    EXPECT_EQ(mod.get_order_pattern(3), 2);
    EXPECT_EQ(mod.get_current_speed(), 5);
    EXPECT_EQ(int(mod.get_current_tempo()), 140);
    // (64 + 32 + 64 + 16) rows of 5 ticks at 2.5/140 s
    EXPECT_NEAR(mod.get_duration_seconds(), 176 * 5 * 2.5 / 140, 0.01);

    using openmpt::module;
    // The volume is the decoded one, without the column's 0x10. The effect is compared as
    // libopenmpt prints it, with "." for none. The last case is the empty cell right below the
    // volume and panning one, which must not inherit anything from it.
    struct CellCase { int pattern, row, channel, note, instrument, volume; const char *effect; int param; };
    // libopenmpt numbers notes an octave above FastTracker 2 (XM note 49, C-4, is its 61)
    const CellCase cells[] = {
        {0, 0, 0, 49 + 12, 1, 64, ".", 0},
        {0, 3, 1, 61 + 12, 2, 32, "4", 0x34},
        {1, 31, 3, 255, 0, 0, ".", 0},  // key off
        {2, 7, 2, 0, 0, 16, "8", 0x40},
        {2, 8, 2, 0, 0, 0, ".", 0},
    };
    for (const CellCase &c : cells) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " row " << c.row << " channel " << c.channel);
        EXPECT_EQ(mod.get_pattern_row_channel_command(c.pattern, c.row, c.channel, module::command_note), c.note);
        EXPECT_EQ(mod.get_pattern_row_channel_command(c.pattern, c.row, c.channel, module::command_instrument), c.instrument);
        EXPECT_EQ(mod.get_pattern_row_channel_command(c.pattern, c.row, c.channel, module::command_volume), c.volume);
        EXPECT_EQ(mod.format_pattern_row_channel_command(c.pattern, c.row, c.channel, module::command_effect), c.effect);
        EXPECT_EQ(mod.get_pattern_row_channel_command(c.pattern, c.row, c.channel, module::command_parameter), c.param);
    }
    std::vector<std::string> instruments = mod.get_instrument_names();
    ASSERT_EQ(instruments.size(), 2u);
    EXPECT_EQ(instruments[0], "square");
    EXPECT_EQ(instruments[1], "click");
    std::vector<std::string> samples = mod.get_sample_names();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], "square cycle");
}

TEST(XmWriter, libxmpReadsBackInstrumentsSamplesAndData)
{
    auto m = smallModule();
    std::vector<uint8_t> bytes = encode(*m);
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())), 0);
    xmp_module_info info;
    // info.mod points into memory the context owns, so every check through x, a, b, s and t has to
    // come before the release at the end.
    xmp_get_module_info(ctx, &info);
    const xmp_module &x = *info.mod;
    EXPECT_EQ(x.chn, 4);
    EXPECT_EQ(x.len, 4);
    EXPECT_EQ(x.rst, 1);
    EXPECT_EQ(x.spd, 5);
    EXPECT_EQ(x.bpm, 140);
    ASSERT_EQ(x.ins, 2);

    const xmp_instrument &a = x.xxi[0];
    EXPECT_STREQ(a.name, "square");
    ASSERT_EQ(a.nsm, 1);
    EXPECT_EQ(a.sub[0].vol, 40);
    EXPECT_EQ(a.sub[0].pan, 200);
    EXPECT_EQ(a.sub[0].xpo, 24);
    EXPECT_EQ(a.sub[0].fin, -17);
    EXPECT_EQ(a.sub[0].vsw, 30);
    EXPECT_EQ(a.sub[0].vra, 12);
    // Only these two flags are compared; the mask leaves the envelope's other flags out of the
    // check.
    EXPECT_EQ(a.aei.flg & (XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS), XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS);
    EXPECT_EQ(a.aei.npt, 4);
    EXPECT_EQ(a.aei.sus, 2);
    // libxmp stores the envelope flat as tick and value pairs: point 2, {10, 40}, is at data[4]
    // and data[5].
    const short points[8] = {0, 0, 3, 64, 10, 40, 20, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(a.aei.data[i], points[i]) << "envelope value " << i;
    EXPECT_EQ(a.rls, 2 * 512);  // libxmp keeps FastTracker 2's fade-out doubled

    // A sub-instrument names its sample by an index into the list of the whole module, not of the
    // instrument.
    const xmp_sample &s = x.xxs[a.sub[0].sid];
    // Lengths and loop bounds count 16-bit points, not bytes, and lpe is the loop's end: start 100
    // plus length 100 gives 200.
    EXPECT_EQ(s.len, 200);
    EXPECT_EQ(s.lps, 100);
    EXPECT_EQ(s.lpe, 200);
    EXPECT_TRUE(s.flg & XMP_SAMPLE_16BIT);
    EXPECT_TRUE(s.flg & XMP_SAMPLE_LOOP);
    const int16_t *data = reinterpret_cast<const int16_t *>(s.data);
    // Stops at the first wrong point: the data is stored as deltas, so one bad delta would shift
    // the points after it too.
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(data[i], m->instruments[0].sample.data[size_t(i)]) << "point " << i;

    const xmp_instrument &b = x.xxi[1];
    EXPECT_EQ(b.aei.flg & XMP_ENVELOPE_ON, 0);
    EXPECT_EQ(b.sub[0].xpo, -5);
    const xmp_sample &t = x.xxs[b.sub[0].sid];
    EXPECT_EQ(t.len, 5);
    EXPECT_FALSE(t.flg & XMP_SAMPLE_LOOP);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

// The first instrument with three looped squares, each half as loud as the one below,
// for the notes up to B-3, up to B-5 and above.
void giveSamplesByOctave(XmModule &m)
{
    XmInstrument &a = m.instruments[0];
    // Whole copies, so loop, volume, tuning and relative note stay the same and only the amplitude
    // differs between the three.
    a.higherSamples.assign(2, a.sample);
    for (size_t k = 0; k < 2; k++) {
        // The divisor 2 << k is 2 and then 4, so 20000 becomes 10000 in the first higher sample
        // and 5000 in the second.
        a.higherSamples[k].name = "square " + std::to_string(k + 1);
        for (int16_t &v : a.higherSamples[k].data)
            v = int16_t(v / (2 << k));
    }
    // Notes count from 1 and the keymap from 0: note 48 sets keymap[47] to 0, note 49 sets
    // keymap[48] to 1. Value 0 means the instrument's own sample, and k means higherSamples[k -
    // 1].
    for (int note = 1; note <= 96; note++)
        a.keymap[note - 1] = uint8_t(note <= 48 ? 0 : note <= 72 ? 1 : 2);
}

TEST(XmWriter, eachNotePlaysTheSampleItsKeymapNames)
{
    auto m = smallModule();
    giveSamplesByOctave(*m);
    std::vector<uint8_t> bytes = encode(*m);

    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    const xmp_instrument &a = info.mod->xxi[0];
    ASSERT_EQ(a.nsm, 3);
    // For example C-4 is index 48 here and key 60 in libxmp, and both must name sample 1.
    for (int note = 0; note < 96; note++)   // libxmp numbers keys an octave above FastTracker 2
        EXPECT_EQ(a.map[note + 12].ins, m->instruments[0].keymap[note]) << "note " << note + 1;
    for (int k = 0; k < 3; k++) {
        const xmp_sample &s = info.mod->xxs[a.sub[k].sid];
        const XmSample &ours = k == 0 ? m->instruments[0].sample : m->instruments[0].higherSamples[size_t(k - 1)];
        ASSERT_EQ(s.len, int(ours.data.size())) << "sample " << k;
        // The first point is enough to tell the samples apart: 20000, 10000 and 5000.
        EXPECT_EQ(reinterpret_cast<const int16_t *>(s.data)[0], ours.data[0]) << "sample " << k;
        EXPECT_EQ(a.sub[k].xpo, ours.relativeNote);
    }
    EXPECT_EQ(info.mod->xxi[1].nsm, 1);   // the instrument after it still reads right
    EXPECT_EQ(info.mod->xxi[1].sub[0].xpo, -5);
    xmp_release_module(ctx);
    xmp_free_context(ctx);

    // libopenmpt plays C-3, C-5 and C-7 each from its own sample: half as loud each time
    std::ostringstream log;
    openmpt::module check(bytes, log);
    EXPECT_EQ(log.str(), "");
    // Three samples of the first instrument and one of the second.
    EXPECT_EQ(check.get_num_samples(), 4);
    double level[3];
    for (int k = 0; k < 3; k++) {
        auto one = smallModule();
        giveSamplesByOctave(*one);
        // Notes 37, 61 and 85, one from each range of the keymap.
        xmCell(*one, 0, 0, 0).note = uint8_t(37 + 24 * k);
        // Each buffer is a tenth of a second. The first swallows the envelope's rise, 3 ticks or
        // about 0.054 s. The second ends at 0.2 s, before row 3 at about 0.27 s brings in the
        // other instrument, so only the note under test is measured.
        std::vector<float> skip(4410), mono(4410);
        openmpt::module mod(encode(*one));
        mod.read(44100, skip.size(), skip.data());
        mod.read(44100, mono.size(), mono.data());
        double sum = 0;
        for (float v : mono)
            sum += double(v) * v;
        // The root mean square. Volume, panning and envelope are the same in all three runs and
        // cancel out in the ratios below.
        level[k] = std::sqrt(sum / double(mono.size()));
    }
    EXPECT_NEAR(level[1] / level[0], 0.5, 0.05);
    EXPECT_NEAR(level[2] / level[1], 0.5, 0.05);
}

TEST(XmWriter, refusesWhatTheFormatCannotHold)
{
    struct Case { const char *what; void (*spoil)(XmModule &); };
    // Each case breaks one rule of a module that otherwise encodes. 18 channels is even, so it
    // fails for its size alone, and 16 higher samples with the instrument's own make 17.
    const Case cases[] = {
        {"odd channel count", [](XmModule &m) { m.channelCount = 3; }},
        {"more than 16 channels", [](XmModule &m) { m.channelCount = 18; }},
        {"order names a missing pattern", [](XmModule &m) { m.orders[2] = 7; }},
        {"restart past the order list", [](XmModule &m) { m.restartPosition = 4; }},
        {"empty order list",
         [](XmModule &m) {
             m.orderCount = 0;
             // Cleared too, so the old restart position of 1 is not what gets the module refused.
             m.restartPosition = 0;
         }},
        {"loop past the sample end", [](XmModule &m) { m.instruments[0].sample.loopLength = 101; }},
        {"volume above 64", [](XmModule &m) { m.instruments[1].sample.volume = 65; }},
        {"keymap names a missing sample", [](XmModule &m) { m.instruments[0].keymap[60] = 1; }},
        {"more than 16 samples",
         [](XmModule &m) { m.instruments[1].higherSamples.resize(16, m.instruments[1].sample); }},
        {"a higher sample out of range",
         [](XmModule &m) {
             // The copy is valid except for its relative note, which shows that higher samples are
             // checked as well as the first.
             m.instruments[1].higherSamples.push_back(m.instruments[1].sample);
             m.instruments[1].higherSamples[0].relativeNote = 100;
         }},
        {"envelope ticks not rising", [](XmModule &m) { m.instruments[0].volumeEnvelope.points[2].tick = 3; }},
        {"note beyond B-7", [](XmModule &m) { xmCell(m, 0, 1, 0).note = 98; }},
        {"instrument that does not exist", [](XmModule &m) { xmCell(m, 0, 1, 0).instrument = 3; }},
        {"bpm out of range", [](XmModule &m) { m.bpm = 20; }},
    };
    for (const Case &c : cases) {
        auto m = smallModule();
        c.spoil(*m);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(encodeXm(*m, bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(XmWriter, packsCellsAndKeepsFullCellsPlain)
{
    auto m = smallModule();
    std::vector<uint8_t> bytes = encode(*m);
    // header 60 + 276, then pattern 0: 9-byte header whose last two bytes give the packed size
    size_t at = 60 + 276;
    ASSERT_GT(bytes.size(), at + 9);
    EXPECT_EQ(bytes[at], 9);
    // Little-endian, and the shift binds tighter than the or. The packed size 263 is stored as 7,
    // then 1.
    unsigned rows = bytes[at + 5] | bytes[at + 6] << 8;
    unsigned packed = bytes[at + 7] | bytes[at + 8] << 8;
    EXPECT_EQ(rows, 64u);
    // 256 cells: 254 empty (one byte), C-4 with instrument and volume (4), the full cell (5 plain bytes)
    EXPECT_EQ(packed, 254u + 4u + 5u);
    // A packed cell starts with a byte whose top bit is set; its low bits say which fields follow,
    // here note, instrument and volume. Packing all five would take six bytes, so a full cell goes
    // plain, its note below 0x80 marking the difference.
    const uint8_t *p = &bytes[at + 9];
    EXPECT_EQ(p[0], 0x80 | 1 | 2 | 4);
    EXPECT_EQ(p[1], 49);
}

TEST(XmWriter, writesFilesThroughATemporaryName)
{
    auto m = smallModule();
    std::string path = std::string(KARVO_BINARY_DIR) + "/music_writer_test.xm";
    std::string error;
    ASSERT_TRUE(writeXmFile(*m, path, error)) << error;
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Exactly the 17 bytes of the signature with no terminator, hence the explicit length when the
    // string is made.
    char magic[17];
    ASSERT_EQ(fread(magic, 1, 17, f), 17u);
    fclose(f);
    EXPECT_EQ(std::string(magic, 17), "Extended Module: ");
    // A null here means the temporary file is gone once the write has succeeded.
    EXPECT_EQ(fopen((path + ".tmp").c_str(), "rb"), nullptr);
    remove(path.c_str());
    EXPECT_FALSE(writeXmFile(*m, "/nonexistent-dir/x.xm", error));
}

}  // namespace
