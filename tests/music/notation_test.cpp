// The composition notation: what each kind of word puts into the patterns, and the errors it reports.
#include <gtest/gtest.h>
#include <memory>
#include "tools/xm/notation.h"

namespace {

const char *header =
    "title \"Test tune\"\n"
    "speed 4\n"
    "bpm 150\n"
    "rows 16\n"
    "instrument lead pulse duty=0.25 volume=40\n"
    "instrument keys saw volume=32\n"
    "instrument kick kick volume=60\n"
    "channel mel lead\n"
    "channel k1 keys\n"
    "channel k2 keys\n"
    "channel k3 keys pan=-100\n"
    "channel drum kick\n";

// Returns the finished module, or null if the text is refused. Without an error pointer a refusal
// is recorded as a test failure; with one the caller expects it and gets the message instead.
// Callers assert on the pointer before they look at cells.
std::unique_ptr<XmModule> build(const std::string &body, std::string *error = nullptr)
{
    auto m = std::make_unique<XmModule>();
    std::string why;
    bool ok = buildComposition(std::string(header) + body, "test.song", *m, why);
    if (error)
        *error = why;
    else
        EXPECT_TRUE(ok) << why;
    return ok ? std::move(m) : nullptr;
}

// One cell as it should stand in the pattern. The volume is the raw XM volume column, where 0 is
// empty and 0x10 + v sets volume v, so 32 reads as 0x30.
struct Expect { int row, channel, note, instrument, volume, effect, param; };

// Checks just the cells listed, so a row that must stay empty has to be listed with zeros.
void expectCells(XmModule &m, int pattern, std::initializer_list<Expect> cells)
{
    for (const Expect &e : cells) {
        const XmCell &c = xmCell(m, pattern, e.row, e.channel);
        SCOPED_TRACE(testing::Message() << "row " << e.row << " channel " << e.channel);
        EXPECT_EQ(c.note, e.note);
        EXPECT_EQ(c.instrument, e.instrument);
        EXPECT_EQ(c.volume, e.volume);
        EXPECT_EQ(c.effect, e.effect);
        EXPECT_EQ(c.param, e.param);
    }
}

TEST(Notation, notesRestsAndSilencesLandOnTheirRows)
{
    // The lengths 2, 2, 4, 1, 3 and 4 fill the 16 rows exactly, and each word starts where the one
    // before ends. Notes count semitones from C0 = 1, so C4 is 4 * 12 + 1 = 49.
    auto m = build("pattern a\n  mel: C4:2 C#4 Bb3:4v32 r:1 _:3 B7:4~\norder a\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "Test tune");
    EXPECT_EQ(m->speed, 4);
    EXPECT_EQ(m->bpm, 150);
    EXPECT_EQ(m->channelCount, 6);  // five declared, rounded up to an even count
    EXPECT_EQ(m->instrumentCount, 3);
    expectCells(*m, 0, {
        {0, 0, 49, 1, 0, 0, 0},      // C4 is XM note 49
        {1, 0, 0, 0, 0, 0, 0},
        {2, 0, 50, 1, 0, 0, 0},      // the length carries over to the next word
        {4, 0, 47, 1, 0x30, 0, 0},   // Bb3 at volume 32
        {8, 0, 97, 0, 0, 0, 0},      // rest: key off
        {9, 0, 0, 0, 0, 0, 0},       // silence: nothing at all
        {12, 0, 96, 1, 0, 0, 0},     // B7, the top note
        {13, 0, 0, 0, 0, 4, 0x34},   // vibrato on the held rows
        {15, 0, 0, 0, 0, 4, 0x34},
    });
}

TEST(Notation, chordsSpreadOverChannelsOrArpeggiateOnOne)
{
    // The same chord syntax is used both ways: three channels named together take one note each,
    // while a single channel packs the intervals above the root into the arpeggio parameter, a
    // digit each. C4+F4 has only one interval, 5, which gives 0x50.
    auto m = build("pattern a\n"
                   "  k1,k2,k3: C4+E4+G4:8 A3+E4:8\n"
                   "  mel: C4+E4+G4:2 C4+F4:2 r:12\n"
                   "order a\n");
    ASSERT_TRUE(m);
    expectCells(*m, 0, {
        {0, 1, 49, 2, 0, 0, 0},
        {0, 2, 53, 2, 0, 0, 0},
        {0, 3, 56, 2, 0, 8, 1},      // the hard-left channel sets its panning with each note
        {8, 1, 46, 2, 0, 0, 0},
        {8, 2, 53, 2, 0, 0, 0},
        {8, 3, 97, 0, 0, 0, 0},      // a two-note chord releases the third channel
        {0, 0, 49, 1, 0, 0, 0x47},   // one channel: root with arpeggio +4 +7
        {1, 0, 0, 0, 0, 0, 0x47},
        {2, 0, 49, 1, 0, 0, 0x50},
        {3, 0, 0, 0, 0, 0, 0x50},
    });
}

TEST(Notation, referencesTransposeRepeatAndFillThePattern)
{
    // The line twice is riff raised by 2 and played two times, 8 rows, and riff-12 adds 4 more.
    // The 12 rows then start again at row 12. The drum repeats its 4 rows and is shifted by one,
    // so its strikes fall on the odd rows and row 0 stays empty.
    auto m = build("line riff: C3:2 G3:2\n"
                   "line twice: riff+2*2\n"
                   "pattern a\n"
                   "  mel: twice riff-12\n"
                   "  drum: riff >1 %50\n"
                   "order a a\n"
                   "restart 1\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->orderCount, 2);
    EXPECT_EQ(m->restartPosition, 1);
    expectCells(*m, 0, {
        {0, 0, 39, 1, 0, 0, 0},   // D3
        {2, 0, 46, 1, 0, 0, 0},   // A3
        {4, 0, 39, 1, 0, 0, 0},
        {8, 0, 25, 1, 0, 0, 0},   // C2
        {12, 0, 39, 1, 0, 0, 0},  // 12 rows of line, repeated to fill 16
        {1, 4, 37, 3, 0x10 + 30, 0, 0},  // delayed a row, half of the kick's 60
        {3, 4, 44, 3, 0x10 + 30, 0, 0},
        {15, 4, 44, 3, 0x10 + 30, 0, 0},
        {0, 4, 0, 0, 0, 0, 0},
    });
}

TEST(Notation, instrumentInFrontOfAReferencePlaysIt)
{
    auto m = build("line riff: C4:4 @kick D4:4\n"
                   "line other: @keys riff\n"
                   "pattern a rows=8\n"
                   "  mel: other\n"
                   "order a\n");
    ASSERT_TRUE(m);
    expectCells(*m, 0, {
        {0, 0, 49, 2, 0, 0, 0},  // the line's own notes take the instrument in front of it
        {4, 0, 51, 3, 0, 0, 0},  // a note that chose its instrument keeps it
    });
}

TEST(Notation, panningLeavesAnArpeggioItsFirstRow)
{
    // An arpeggio occupies the effect column, so the panning of k3 has to move to the volume
    // column on the first row.
    auto m = build("pattern a rows=4\n  k3: C4+E4+G4:4\norder a\n");
    ASSERT_TRUE(m);
    expectCells(*m, 0, {
        {0, 3, 49, 2, 0xC0, 0, 0x47},  // hard left from the volume column, the chord from the effect column
        {1, 3, 0, 0, 0, 0, 0x47},
    });
    // With the panning already in the volume column there is no place left for v20, so the text is
    // refused rather than one of the two being dropped.
    std::string error;
    EXPECT_EQ(build("pattern a rows=4\n  k3: C4+E4:4v20\norder a\n", &error), nullptr);
    EXPECT_NE(error.find("cannot also set its volume"), std::string::npos) << error;
}

TEST(Notation, anEchoStartsLateAndNeverWrapsRound)
{
    // The line is 16 rows long before the shift. Moved by 4, C4 lands on row 4 and E4 on row 16,
    // just outside the pattern.
    auto m = build("pattern a\n  mel: C4:12 E4:4 >4\norder a\n");
    ASSERT_TRUE(m);
    expectCells(*m, 0, {
        {0, 0, 0, 0, 0, 0, 0},   // the end of the line does not come round to the top
        {4, 0, 49, 1, 0, 0, 0},
        {15, 0, 0, 0, 0, 0, 0},  // E4 would start at row 16: cut at the pattern's end
    });
}

TEST(Notation, gridsStrikeDrumsWithAccents)
{
    // Each letter or dot is one row and the bar takes none, so s falls on row 4. A capital strikes
    // at the instrument's full volume, a small letter at 5/8 rounded down: the kick's 60 gives 37
    // and the lead's 40 gives 25.
    auto m = build("grid beat k=kick s=lead/E4: K.k.|s...\n"
                   "pattern a rows=8\n"
                   "  drum: beat\n"
                   "  mel: @keys C5:8\n"
                   "order a\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->patterns[0].rows, 8);
    expectCells(*m, 0, {
        {0, 4, 49, 3, 0x10 + 60, 0, 0},
        {1, 4, 0, 0, 0, 0, 0},
        {2, 4, 49, 3, 0x10 + 37, 0, 0},  // lower case plays at 5/8
        {4, 4, 53, 1, 0x10 + 25, 0, 0},  // the drum's own note
        {0, 0, 61, 2, 0, 0, 0},          // @ switches the instrument for the line
    });
}

TEST(Notation, reportsMistakesWithTheirLine)
{
    struct Case { const char *body; const char *message; };
    const Case cases[] = {
        {"pattern a\n  mel: H4\norder a\n", "test.song:14: 'H4' is not a note"},
        {"pattern a\n  mel: C4:0\norder a\n", "needs a length"},
        {"pattern a\n  mel: C8\norder a\n", "outside C0..B7"},
        {"pattern a\n  mel: C4:17\norder a\n", "the line is 17 rows long, the pattern 16"},
        {"pattern a\n  mel: nothing\norder a\n", "no line called 'nothing'"},
        {"pattern a\n  bass: C4\norder a\n", "no channel called 'bass'"},
        {"pattern a\n  mel: @piano C4\norder a\n", "no instrument called 'piano'"},
        {"pattern a\n  mel: C4v65\norder a\n", "volume of 0..64"},
        {"pattern a\n  mel: C4+E4+G4+B4+D5\norder a\n", "more than 4 notes"},
        {"pattern a\n  mel: C4:16\norder b\n", "no pattern called 'b'"},
        {"pattern a\n  mel: C4:16\n", "no order list"},
        {"pattern a\n  mel: C4:16\norder a\nrestart 1\n", "past the end of the order list"},
        {"bar 4\npattern a\n  mel: C4:3 | C4:13\norder a\n", "bar line at row 3"},
        {"grid g k=kick: k.x.\n", "grid letter 'x' has no drum"},
        {"instrument lead saw\n", "defined twice"},
        {"instrument pad wobble\n", "unknown wave 'wobble'"},
        {"instrument pad saw duty=2\n", "out of range"},
        {"instrument pad saw shimmer=1\n", "unknown instrument setting 'shimmer'"},
        {"line x: C9:2\n", "outside C0..B7"},
        {"line x: C7:2\nline y: x+12\n", "moves a note outside"},
        {"pattern a\n  mel: E4+C4\norder a\n", "must rise"},
        {"tempo 3\n", "unknown statement 'tempo'"},
        {"  C4\n", "indented line"},
        {"line :C4\n", "line NAME: ..."},
        {"grid :k.\n", "grid NAME: ..."},
        {"line a: C4:256 C4:1\n", "grows past 256 rows"},
        {"line a: C4:99999999999\n", "needs a length"},
        {"line a: C4:1\nline b: a*64 a*64 a*64 a*64 a*64\n", "grows past 256 rows"},
        {"line a: C4:4\nline b: a*64\nline c: b*64\nline d: c*64\n", "grows past 256 rows"},
        {"grid g k=kick: k........................................................................................................................................................................................................................................................................................\n", "grows past 256 rows"},
        {"instrument pad pluck length=nan\n", "'nan' is not a number"},
        {"instrument pad saw attack=inf\n", "'inf' is not a number"},
    };
    // The message need only be contained in the error, so most cases leave the file and line
    // unchecked.
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(build(c.body, &error), nullptr) << c.body;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.body << " gave: " << error;
    }
}

TEST(Notation, refusesMoreThanSixteenChannels)
{
    // The shared header is left out because it declares channels of its own; here the 17 declared
    // are the whole count, one above the limit.
    std::string text = "instrument a sine\n";
    for (int i = 0; i < 17; i++)
        text += "channel c" + std::to_string(i) + " a\n";
    auto m = std::make_unique<XmModule>();
    std::string error;
    EXPECT_FALSE(buildComposition(text, "wide.song", *m, error));
    EXPECT_NE(error.find("at most 16 channels"), std::string::npos) << error;
}

}  // namespace
