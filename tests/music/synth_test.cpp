// The synthesiser: every tone plays in tune through a real player, loops meet
// without a click, and drums sound and die away.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <cmath>
#include <memory>
#include <vector>
#include "tools/xm/notation.h"
#include "tools/xm/synth.h"
#include "tools/xm/xm_writer.h"

namespace {

// Renders a module of one instrument holding a note and returns a mono stretch of it from skip seconds on.
std::vector<float> renderNote(const std::string &instrument, const std::string &note, double skipSeconds)
{
    std::string text = "rows 32\ninstrument x " + instrument + "\nchannel c x\npattern a\n  c: " + note + ":32\norder a\n";
    auto m = std::make_unique<XmModule>();
    std::string error;
    EXPECT_TRUE(buildComposition(text, "tone.song", *m, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encodeXm(*m, bytes, error)) << error;
    openmpt::module mod(bytes);
    mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    std::vector<float> skip(size_t(44100 * skipSeconds)), mono(44100 / 4);
    mod.read(44100, skip.size(), skip.data());  // past the attack
    mod.read(44100, mono.size(), mono.data());
    return mono;
}

// The pitch of a stretch of sound from its autocorrelation, in Hz.
double pitchOf(const std::vector<float> &s)
{
    const int minLag = 20, maxLag = 1000;
    std::vector<double> r(maxLag + 2, 0.0);
    size_t n = s.size() - maxLag - 2;
    for (int lag = minLag - 1; lag <= maxLag + 1; lag++)
        for (size_t i = 0; i < n; i++)
            r[size_t(lag)] += double(s[i]) * s[i + size_t(lag)];
    double best = 0;
    for (int lag = minLag; lag <= maxLag; lag++)
        best = std::max(best, r[size_t(lag)]);
    for (int lag = minLag; lag <= maxLag; lag++)  // the first strong peak is the period, not its multiples
        if (r[size_t(lag)] > 0.9 * best && r[size_t(lag)] >= r[size_t(lag - 1)] && r[size_t(lag)] >= r[size_t(lag + 1)]) {
            double a = r[size_t(lag - 1)], b = r[size_t(lag)], c = r[size_t(lag + 1)];
            double shift = 0.5 * (a - c) / (a - 2 * b + c);
            return 44100.0 / (lag + shift);
        }
    return 0;
}

TEST(Synth, everyToneIsInTune)
{
    const char *tones[] = {
        "pulse duty=0.25", "saw", "triangle", "sine", "organ bars=1,0.5,0.3", "fm ratio=2 index=1.5",
        "saw chorus=180", "pluck", "epiano", "marimba",
    };
    // A6 plays a sample with fewer harmonics (a one-shot's at a lower rate, and over sooner)
    struct Note {
        const char *name;
        double hz, skip;
    };
    for (const char *tone : tones)
        for (Note note : {Note{"A4", 440.0, 0.2}, Note{"A6", 1760.0, 0.02}}) {
            double hz = pitchOf(renderNote(tone, note.name, note.skip));
            double cents = 1200 * std::log2(hz / note.hz);
            EXPECT_NEAR(cents, 0, 5) << tone << " at " << note.name << " plays " << hz << " Hz";
        }
}

TEST(Synth, loopsMeetWithoutAClick)
{
    const char *waves[] = {"pulse", "saw", "triangle", "sine", "organ", "fm"};
    for (const char *w : waves)
        for (int chorus : {0, 180}) {
            InstrumentRecipe r = defaultRecipe(waveByName(w));
            r.chorus = chorus;
            XmInstrument ins;
            synthesiseInstrument(r, 125, ins);
            const std::vector<int16_t> &d = ins.sample.data;
            ASSERT_EQ(ins.sample.loopStart, 0);
            ASSERT_EQ(ins.sample.loopLength, int(d.size())) << w;
            int largestStep = 0;
            for (size_t i = 1; i < d.size(); i++)
                largestStep = std::max(largestStep, std::abs(d[i] - d[i - 1]));
            // the seam from the last point back to the first is an ordinary step of the wave
            EXPECT_LE(std::abs(d.front() - d.back()), largestStep + 1) << w << " chorus " << chorus;
        }
}

TEST(Synth, chorusStaysWithinTenCentsWithTheSideVoicesUnderTheCentre)
{
    InstrumentRecipe r = defaultRecipe(WAVE_SAW);
    std::string error;
    EXPECT_FALSE(setRecipeValue(r, "chorus", "120", error));  // 1200 * log2(121 / 120) = 14 cents
    EXPECT_NE(error.find("10 cents"), std::string::npos) << error;
    ASSERT_TRUE(setRecipeValue(r, "chorus", "180", error)) << error;
    XmInstrument ins;
    synthesiseInstrument(r, 125, ins);
    const std::vector<int16_t> &d = ins.sample.data;
    // Over the loop the voices' fundamentals fall on whole bins: the centre at 180, the sides one either side.
    auto magnitude = [&](int bin) {
        double re = 0, im = 0;
        for (size_t i = 0; i < d.size(); i++) {
            re += d[i] * std::cos(2 * M_PI * bin * double(i) / double(d.size()));
            im += d[i] * std::sin(2 * M_PI * bin * double(i) / double(d.size()));
        }
        return std::hypot(re, im);
    };
    double centre = magnitude(180), below = magnitude(179), above = magnitude(181), between = magnitude(183);
    EXPECT_GT(below, 10 * between);
    EXPECT_GT(above, 10 * between);
    EXPECT_LT(below, 0.8 * centre);
    EXPECT_LT(above, 0.8 * centre);
}

TEST(Synth, drumsSoundAndDieAway)
{
    for (int w = WAVE_KICK; w < WAVE_COUNT; w++) {
        InstrumentRecipe r = defaultRecipe(SynthWave(w));
        XmInstrument ins;
        synthesiseInstrument(r, 125, ins);
        const std::vector<int16_t> &d = ins.sample.data;
        ASSERT_GT(d.size(), 1000u) << w;
        EXPECT_EQ(ins.sample.loopLength, 0) << w;
        auto energy = [&](size_t from, size_t to) {
            double e = 0;
            for (size_t i = from; i < to; i++)
                e += double(d[i]) * d[i];
            return e / double(to - from);
        };
        size_t tenth = d.size() / 10;
        EXPECT_GT(energy(0, tenth), 100.0 * energy(d.size() - tenth, d.size())) << w;
        EXPECT_EQ(d.back(), 0) << w;  // faded to silence: no click when the sample ends
    }
}

TEST(Synth, sameRecipeGivesTheSameSound)
{
    InstrumentRecipe r = defaultRecipe(WAVE_SNARE);
    XmInstrument a, b;
    synthesiseInstrument(r, 125, a);
    synthesiseInstrument(r, 125, b);
    EXPECT_EQ(a.sample.data, b.sample.data);
    r.seed = 99;
    synthesiseInstrument(r, 125, b);
    EXPECT_NE(a.sample.data, b.sample.data);
}

}  // namespace
