// High notes through the game's module player (libopenmpt as the sound kit sets
// it up, at 44.1 kHz): whatever a sample holds above half the output rate folds
// back as tones that are no harmonic of the note. Each case is measured twice:
// with the one sample an instrument used to have for every note, and as the
// songs build it now, with a sample for each octave it is struck in.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>
#include "tests/common/fft.h"
#include "tools/xm/notation.h"
#include "tools/xm/synth.h"
#include "tools/xm/xm_writer.h"

namespace {

const int rate = 44100;
const size_t points = 32768;

// The recipe of an instrument of one of the game's songs, without its vibrato
// (a swaying pitch would smear the harmonics the measurement looks for).
std::string recipeFromSong(const std::string &song, const std::string &name)
{
    std::ifstream in(std::string(KARVO_SOURCE_DIR) + "/assets/music/" + song);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second, word, recipe;
        words >> first >> second;
        if (first != "instrument" || second != name)
            continue;
        while (words >> word)
            if (word.compare(0, 8, "vibrato=") != 0)
                recipe += word + " ";
        return recipe;
    }
    ADD_FAILURE() << "no instrument " << name << " in " << song;
    return "sine";
}

// A song of one instrument holding one note.
std::unique_ptr<XmModule> heldNote(const std::string &recipe, const std::string &note)
{
    auto m = std::make_unique<XmModule>();
    std::string error;
    EXPECT_TRUE(buildComposition("rows 64\ninstrument x " + recipe + "\nchannel c x\npattern a\n  c: " + note +
                                     ":64\norder a\n",
                                 "held.song", *m, error))
        << error;
    return m;
}

// The instrument as it was built before octaves had samples of their own: one sample for every note.
void useOneSample(XmModule &m, const std::string &recipe)
{
    std::istringstream words(recipe);
    std::string wave, setting, error;
    words >> wave;
    InstrumentRecipe r = defaultRecipe(waveByName(wave));
    while (words >> setting) {
        size_t eq = setting.find('=');
        ASSERT_TRUE(setRecipeValue(r, setting.substr(0, eq), setting.substr(eq + 1), error)) << error;
    }
    r.name.assign(1, 'x');   // not = "x": GCC 12 at -O3 warns of a false overlap there
    synthesiseInstrument(r, m.bpm, m.instruments[0]);
}

// Mono sound from some time after the strike, through libopenmpt with the defaults the game plays with.
std::vector<double> render(const XmModule &m, double skipSeconds)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodeXm(m, bytes, error)) << error;
    openmpt::module mod(bytes);
    std::vector<float> skip(size_t(skipSeconds * rate)), mono(points);
    mod.read(rate, skip.size(), skip.data());
    EXPECT_EQ(mod.read(rate, mono.size(), mono.data()), points);
    return std::vector<double>(mono.begin(), mono.end());
}

// Power spectrum of the Blackman-Harris windowed sound, bins 0..n/2 of rate/n Hz.
std::vector<double> powerSpectrum(const std::vector<double> &s)
{
    size_t n = s.size();
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; i++) {
        double x = 2 * M_PI * double(i) / double(n - 1);
        a[i] = s[i] * (0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x));
    }
    fft(a);
    std::vector<double> power(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; k++)
        power[k] = std::norm(a[k]);
    return power;
}

// Share of the power from 20 Hz to 20 kHz away from the note's harmonics, in dB. The
// fundamental is taken from the spectrum (the player tunes to a 64th of a semitone).
double inharmonicDb(const std::vector<double> &s, double writtenHz)
{
    std::vector<double> p = powerSpectrum(s);
    double bin = double(rate) / double(s.size());
    size_t peak = size_t(writtenHz / bin);
    for (size_t k = size_t(writtenHz / bin * 0.97); k <= size_t(writtenHz / bin * 1.03); k++)
        if (p[k] > p[peak])
            peak = k;
    double l = std::log(p[peak - 1]), c = std::log(p[peak]), r = std::log(p[peak + 1]);
    double f0 = (double(peak) + 0.5 * (l - r) / (l - 2 * c + r)) * bin;
    double total = 0, away = 0;
    for (size_t k = 0; k < p.size(); k++) {
        double f = double(k) * bin;
        if (f < 20 || f > 20000)
            continue;
        total += p[k];
        double harmonic = std::round(f / f0) * f0;
        if (harmonic < f0 || std::fabs(f - harmonic) > 5 * bin)   // the window's main lobe is 4 bins wide
            away += p[k];
    }
    return 10 * std::log10(away / total);
}

// Share of the power below hz, in dB.
double shareBelowDb(const std::vector<double> &s, double hz)
{
    std::vector<double> p = powerSpectrum(s);
    double bin = double(rate) / double(s.size()), total = 0, below = 0;
    for (size_t k = 1; k < p.size(); k++) {
        total += p[k];
        if (double(k) * bin < hz)
            below += p[k];
    }
    return 10 * std::log10(below / total);
}

TEST(Aliasing, leadsHeldHighKeepOnlyTheirHarmonics)
{
    struct Case {
        const char *song, *instrument, *note;
        double hz;
    };
    const Case cases[] = {
        {"title.song", "lead", "G6", 1567.98},   // TITLE's top note
        {"title.song", "lead", "C6", 1046.50},
        {"lava.song", "lead", "G6", 1567.98},
        {"jazz.song", "horn", "F6", 1396.91},
    };
    for (const Case &c : cases) {
        std::string recipe = recipeFromSong(c.song, c.instrument);
        auto m = heldNote(recipe, c.note);
        double now = inharmonicDb(render(*m, 0.5), c.hz);
        useOneSample(*m, recipe);
        double before = inharmonicDb(render(*m, 0.5), c.hz);
        printf(
            "%-10s %-5s at %s: away from the harmonics %6.1f dB with one sample, %6.1f dB with a sample per octave\n",
            c.song, c.instrument, c.note, before, now);
        EXPECT_LT(now, -40.0) << c.song << " " << c.instrument << " at " << c.note;
    }
}

TEST(Aliasing, aHatStruckAnOctaveUpFoldsNothingUnderItsOwnFloor)
{
    // The hat's noise lies above 6 kHz as recorded, above 12 kHz an octave up; what comes
    // out under 4 kHz can only be its top folded back from past 22 kHz.
    const char *hat = "hat decay=3000 length=3000";
    auto m = heldNote(hat, "C5");
    double now = shareBelowDb(render(*m, 0.05), 4000);
    useOneSample(*m, hat);
    double before = shareBelowDb(render(*m, 0.05), 4000);
    printf("hat at C5: power under 4 kHz %6.1f dB with one sample, %6.1f dB with a sample per octave\n", before, now);
    EXPECT_LT(now, -42.0);
}

}   // namespace
