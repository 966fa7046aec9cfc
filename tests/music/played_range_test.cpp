// The notes a song strikes each instrument at and how high they climb: what
// the synthesiser cuts each octave's harmonics for.
#include <gtest/gtest.h>
#include <memory>
#include "tools/xm/notation.h"
#include "tools/xm/played_range.h"

namespace {

const int C3 = 37, C4 = 49, E4 = 53, G4 = 56, C5 = 61, C6 = 73;

// Two patterns of 8 rows on 2 channels, two instruments, the song looping back to its second pattern.
std::unique_ptr<XmModule> twoPatternSong()
{
    auto m = std::make_unique<XmModule>();
    clearXmModule(*m, 2);
    addXmPattern(*m, 8);
    addXmPattern(*m, 8);
    m->orders[m->orderCount++] = 0;
    m->orders[m->orderCount++] = 1;
    m->restartPosition = 1;
    m->instrumentCount = 2;
    return m;
}

TEST(PlayedRange, arpeggiosClimbAndNotesWithoutAnInstrumentKeepTheChannels)
{
    auto m = twoPatternSong();
    xmCell(*m, 0, 0, 0) = XmCell{C4, 1, 0, 0, 0x47};   // C4 with an arpeggio up to G4
    xmCell(*m, 0, 2, 0) = XmCell{E4, 0, 0, 0, 0};   // E4 on the channel's instrument
    xmCell(*m, 0, 3, 0) = XmCell{0, 0, 0, 0, 0x0C};   // an octave above the E4 it rings on
    xmCell(*m, 0, 0, 1) = XmCell{C3, 2, 0, 0, 0};
    xmCell(*m, 0, 4, 1) = XmCell{XM_NOTE_OFF, 0, 0, 0, 0};
    xmCell(*m, 0, 5, 1) = XmCell{0, 0, 0, 0, 0x03};   // the released C3 still sounds
    std::vector<XmPlayedRange> r = findPlayedRanges(*m);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].highest[C4 - 1], G4);
    EXPECT_EQ(r[0].highest[E4 - 1], E4 + 12);
    EXPECT_EQ(r[0].highest[C3 - 1], 0);
    EXPECT_EQ(r[1].highest[C3 - 1], C3 + 3);
    EXPECT_EQ(r[1].highest[C4 - 1], 0);
    EXPECT_EQ(r[0].vibrato, 0);
}

TEST(PlayedRange, theLoopEntersWithTheNotesTheSongEndsOn)
{
    auto m = twoPatternSong();
    xmCell(*m, 0, 0, 0) = XmCell{C3, 1, 0, 0, 0};
    xmCell(*m, 1, 0, 0) = XmCell{0, 0, 0, 0, 0x07};   // an echo's arpeggio row before its first note
    xmCell(*m, 1, 4, 0) = XmCell{C5, 1, 0, 0, 0};
    std::vector<XmPlayedRange> r = findPlayedRanges(*m);
    EXPECT_EQ(r[0].highest[C3 - 1], C3 + 7);   // the first time through
    EXPECT_EQ(r[0].highest[C5 - 1], C5 + 7);   // every time round the loop
}

TEST(PlayedRange, slidesUpwardsReachTheTopAndVibratoSwaysByItsDepth)
{
    struct Case {
        const char *what;
        XmCell cell;
        int highest;
        double vibrato;
    };
    const Case cases[] = {
        {"portamento up", {C4, 1, 0, 0x1, 0x10}, 96, 0},
        {"tone portamento", {C4, 1, 0, 0x3, 0x10}, 96, 0},
        {"fine portamento up", {C4, 1, 0, 0xE, 0x12}, 96, 0},
        {"fine portamento down", {C4, 1, 0, 0xE, 0x22}, C4, 0},
        {"portamento in the volume column", {C4, 1, 0xF4, 0, 0}, 96, 0},
        {"vibrato of depth 4", {C4, 1, 0, 0x4, 0x34}, C4, 0.5},
        {"vibrato at the depth it had", {C4, 1, 0, 0x4, 0x30}, C4, 15 / 8.0},
        {"vibrato in the volume column", {C4, 1, 0xB2, 0, 0}, C4, 0.25},
    };
    for (const Case &c : cases) {
        auto m = twoPatternSong();
        xmCell(*m, 0, 0, 0) = c.cell;
        std::vector<XmPlayedRange> r = findPlayedRanges(*m);
        EXPECT_EQ(r[0].highest[C4 - 1], c.highest) << c.what;
        EXPECT_DOUBLE_EQ(r[0].vibrato, c.vibrato) << c.what;
    }
}

TEST(PlayedRange, compositionsGiveEachOctaveItsOwnSampleWhereItNeedsFewerHarmonics)
{
    // A bright saw from C3 to G6: its octaves 3 and 4 hold all 48 harmonics, higher ones fewer.
    auto m = std::make_unique<XmModule>();
    std::string error;
    ASSERT_TRUE(buildComposition("rows 16\ninstrument s saw\ninstrument k kick\nchannel c s\nchannel d k\n"
                                 "pattern a\n  c: C3:2 G4:2 C5:2 G5:2 C6:2 G6:6\n  d: C4:16\norder a\n",
                                 "octaves.song", *m, error))
        << error;
    const XmInstrument &saw = m->instruments[0];
    ASSERT_EQ(saw.higherSamples.size(), 2u);
    for (int note = 1; note <= C5 - 1; note++)
        EXPECT_EQ(saw.keymap[note - 1], 0) << note;   // below the lowest struck octave too
    for (int note = C5; note < C6; note++)
        EXPECT_EQ(saw.keymap[note - 1], 1) << note;
    for (int note = C6; note <= 96; note++)
        EXPECT_EQ(saw.keymap[note - 1], 2) << note;
    // the samples hold their pitch at the same rate, one cycle each
    EXPECT_EQ(saw.higherSamples[0].relativeNote, saw.sample.relativeNote);
    EXPECT_EQ(saw.higherSamples[1].data.size(), saw.sample.data.size());
    EXPECT_NE(saw.higherSamples[0].data, saw.sample.data);
    EXPECT_EQ(saw.higherSamples[0].name, "s from C5");
    // a kick at its own pitch keeps the one sample it had
    EXPECT_TRUE(m->instruments[1].higherSamples.empty());
}

}   // namespace
