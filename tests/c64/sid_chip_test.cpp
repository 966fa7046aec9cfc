// The software SID: pitch, envelope times, pulse width, noise and the filter, measured on its output.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "c64/sid_chip.h"
#include "c64/sid_voice.h"

namespace {

const int rate = 44100;

// A fresh chip with the given register writes.
struct Chip {
    SidChip chip;
    Chip(std::initializer_list<std::pair<int, int>> writes)
    {
        sidChipReset(chip);
        for (auto [reg, value] : writes)
            sidChipWrite(chip, reg, (uint8_t)value);
    }
    // Renders mono output.
    std::vector<double> render(double seconds)
    {
        int frames = (int)(seconds * rate);
        std::vector<int32_t> stereo(frames * 2, 0);
        sidChipRender(chip, stereo.data(), frames, rate);
        std::vector<double> mono(frames);
        for (int i = 0; i < frames; i++)
            mono[i] = stereo[2 * i];
        return mono;
    }
};

// Frequency from the rising crossings of the mean, between the first and the last one.
double measurePitch(const std::vector<double> &samples)
{
    double mean = 0;
    for (double s : samples)
        mean += s;
    mean /= samples.size();
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); i++) {
        double a = samples[i - 1] - mean, b = samples[i] - mean;
        if (a < 0 && b >= 0) {
            double at = (i - 1) + a / (a - b);
            if (first < 0)
                first = at;
            last = at;
            crossings++;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

// Amplitude of one frequency in the signal (a single DFT bin).
double amplitudeAt(const std::vector<double> &samples, double hertz)
{
    double re = 0, im = 0;
    for (size_t i = 0; i < samples.size(); i++) {
        double phase = 2 * M_PI * hertz * i / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::sqrt(re * re + im * im) / samples.size();
}

double frequencyOf(int reg)
{
    return reg * (double)SID_CLOCK_PAL / 16777216.0;
}

}  // namespace

TEST(SidChip, FrequencyRegisterGivesItsPitch)
{
    struct Case { int reg, control; };
    const Case cases[] = {
        {0x1CD6, 0x11},  // 440 Hz triangle
        {0x0449, 0x21},  // 64 Hz sawtooth
        {0x8A00, 0x41},  // 2.1 kHz pulse
        {0x2000, 0x21},
    };
    for (const Case &c : cases) {
        Chip chip({{0, c.reg & 0xFF}, {1, c.reg >> 8}, {2, 0x00}, {3, 0x08}, {5, 0x00}, {6, 0xF0}, {24, 0x0F}, {4, c.control}});
        double expected = frequencyOf(c.reg);
        double measured = measurePitch(chip.render(1.0));
        EXPECT_NEAR(measured, expected, expected * 0.005) << std::hex << c.reg;
    }
}

TEST(SidChip, AttackAndReleaseTakeTheChipsTimes)
{
    // Attack times in ms; decay and release take three times as long.
    const double attackMs[16] = {2, 8, 16, 24, 38, 56, 68, 80, 100, 250, 500, 800, 1000, 3000, 5000, 8000};
    for (int r : {2, 4, 5, 7, 9, 11}) {
        SidChip chip;
        sidChipReset(chip);
        sidChipWrite(chip, 5, (uint8_t)(r << 4));
        sidChipWrite(chip, 6, (uint8_t)(0xF0 | r));
        sidChipWrite(chip, 4, 0x21);
        int cycles = 0;
        while (chip.voices[0].envelope < 0xFF && cycles < 10 * SID_CLOCK_PAL) {
            sidChipClock(chip, 100);
            cycles += 100;
        }
        double attack = cycles * 1000.0 / SID_CLOCK_PAL;
        EXPECT_NEAR(attack, attackMs[r], attackMs[r] * 0.025) << "attack rate " << r;
        sidChipWrite(chip, 4, 0x20);
        cycles = 0;
        while (chip.voices[0].envelope > 0 && cycles < 30 * SID_CLOCK_PAL) {
            sidChipClock(chip, 100);
            cycles += 100;
        }
        double release = cycles * 1000.0 / SID_CLOCK_PAL;
        EXPECT_NEAR(release, 3 * attackMs[r], 3 * attackMs[r] * 0.025) << "release rate " << r;
    }
}

// Every rate register against the chip's own table of cycles per envelope step:
// the first attack step comes exactly one period after the gate, the top 254 periods later.
TEST(SidChip, EveryRateStepsTheEnvelopeAtTheChipsPeriod)
{
    const int chipPeriods[16] = {9, 32, 63, 95, 149, 220, 267, 313, 392, 977, 1954, 3126, 3907, 11720, 19532, 31251};
    for (int r = 0; r < 16; r++) {
        SidChip chip;
        sidChipReset(chip);
        sidChipWrite(chip, 5, (uint8_t)(r << 4));
        sidChipWrite(chip, 6, 0xF0);
        sidChipWrite(chip, 4, 0x21);
        sidChipClock(chip, chipPeriods[r] - 1);
        EXPECT_EQ(chip.voices[0].envelope, 0) << "rate " << r;
        sidChipClock(chip, 1);
        EXPECT_EQ(chip.voices[0].envelope, 1) << "rate " << r;
        sidChipClock(chip, 254 * chipPeriods[r] - 1);
        EXPECT_EQ(chip.voices[0].envelope, 0xFE) << "rate " << r;
        sidChipClock(chip, 1);
        EXPECT_EQ(chip.voices[0].envelope, 0xFF) << "rate " << r;
    }
}

TEST(SidChip, DecayStopsAtTheSustainLevel)
{
    SidChip chip;
    sidChipReset(chip);
    sidChipWrite(chip, 5, 0x00);
    sidChipWrite(chip, 6, 0x80);
    sidChipWrite(chip, 4, 0x11);
    sidChipClock(chip, SID_CLOCK_PAL / 10);
    EXPECT_EQ(chip.voices[0].envelope, 0x88);
}

TEST(SidChip, PulseWidthSetsTheDutyCycle)
{
    for (int width : {0x400, 0x800, 0xC00}) {
        Chip chip({{0, 0x00}, {1, 0x10}, {2, width & 0xFF}, {3, width >> 8}, {5, 0x00}, {6, 0xF0}, {24, 0x0F}, {4, 0x41}});
        std::vector<double> out = chip.render(0.5);
        double low = 1e9, high = -1e9;
        for (double s : out) {
            low = std::min(low, s);
            high = std::max(high, s);
        }
        int highCount = 0;
        for (double s : out)
            highCount += s > (low + high) / 2;
        double duty = (double)highCount / out.size();
        EXPECT_NEAR(duty, 1.0 - width / 4096.0, 0.02) << std::hex << width;
    }
}

TEST(SidChip, NoiseRegisterGivesUncorrelatedLevels)
{
    // One waveform value per shift of the noise register (a shift every rise of phase bit 19).
    SidVoice voice = {};
    voice.noiseShift = 0x7FFFFF;
    voice.control = 0x80;
    voice.frequency = 0x1000;
    for (int i = 0; i < 2000; i++)  // away from the all-ones start
        sidVoiceClock(voice, 0x100000 / 0x1000);
    std::vector<int> values;
    for (int i = 0; i < 4096; i++) {
        sidVoiceClock(voice, 0x100000 / 0x1000);
        values.push_back(sidVoiceWaveform(voice, voice) >> 4);
    }
    double mean = 0, var = 0, cov = 0;
    for (int v : values)
        mean += v;
    mean /= values.size();
    for (size_t i = 1; i < values.size(); i++) {
        var += (values[i] - mean) * (values[i] - mean);
        cov += (values[i] - mean) * (values[i - 1] - mean);
    }
    EXPECT_NEAR(mean, 127.5, 8);
    EXPECT_LT(std::fabs(cov / var), 0.1);
    std::sort(values.begin(), values.end());
    EXPECT_GT(std::unique(values.begin(), values.end()) - values.begin(), 240);
}

TEST(SidChip, HighNoiseSoundsLikeHiss)
{
    // Sample to sample, hiss changes about as much as it swings; a tone barely moves.
    auto roughness = [](int control, int frequency) {
        Chip chip({{0, frequency & 0xFF}, {1, frequency >> 8}, {5, 0x00}, {6, 0xF0}, {24, 0x0F}, {4, control}});
        std::vector<double> out = chip.render(0.5);
        double mean = 0, level = 0, change = 0;
        for (double s : out)
            mean += s;
        mean /= out.size();
        for (size_t i = 1; i < out.size(); i++) {
            level += (out[i] - mean) * (out[i] - mean);
            change += (out[i] - out[i - 1]) * (out[i] - out[i - 1]);
        }
        return std::sqrt(change / level);
    };
    EXPECT_GT(roughness(0x81, 0xFFFF), 1.0);
    EXPECT_LT(roughness(0x11, 0x1CD6), 0.2);
}

TEST(SidChip, FilterShapesASawtooth)
{
    const int sawReg = 0x0E6B;  // 220 Hz
    double f0 = frequencyOf(sawReg);
    // routing: voice 1 into the filter or not; mode: low, band, high pass
    struct Case { const char *what; int routing, mode, cutoffHigh; double lowRatio, highRatio; };
    // ratio: amplitude at f0 and at 16 f0 compared with the unfiltered saw; <0 means "at most -ratio"
    const Case cases[] = {
        {"low pass at 1 kHz keeps the fundamental, cuts the 16th harmonic", 0x01, 0x1F, 18, 0.7, -0.1},
        {"high pass at 1 kHz cuts the fundamental, keeps the 16th harmonic", 0x01, 0x4F, 18, -0.2, 0.7},
        {"band pass at 1 kHz cuts both ends", 0x01, 0x2F, 18, -0.4, -0.4},
        {"a voice not routed into the filter is untouched", 0x00, 0x1F, 20, 0.95, 0.95},
    };
    Chip plain({{0, sawReg & 0xFF}, {1, sawReg >> 8}, {5, 0x00}, {6, 0xF0}, {24, 0x0F}, {4, 0x21}});
    std::vector<double> reference = plain.render(0.5);
    double refLow = amplitudeAt(reference, f0), refHigh = amplitudeAt(reference, 16 * f0);
    for (const Case &c : cases) {
        Chip chip({{0, sawReg & 0xFF}, {1, sawReg >> 8}, {5, 0x00}, {6, 0xF0}, {21, 0}, {22, c.cutoffHigh},
                   {23, c.routing}, {24, c.mode}, {4, 0x21}});
        std::vector<double> out = chip.render(0.5);
        double low = amplitudeAt(out, f0) / refLow, high = amplitudeAt(out, 16 * f0) / refHigh;
        if (c.lowRatio >= 0) {
            EXPECT_GE(low, c.lowRatio) << c.what;
        } else {
            EXPECT_LE(low, -c.lowRatio) << c.what;
        }
        if (c.highRatio >= 0) {
            EXPECT_GE(high, c.highRatio) << c.what;
        } else {
            EXPECT_LE(high, -c.highRatio) << c.what;
        }
    }
}

TEST(SidChip, ResonanceLiftsTheCutoffFrequency)
{
    const int sawReg = 0x0E6B;
    double f0 = frequencyOf(sawReg);
    double harmonic = 8 * f0;  // 1.76 kHz
    int cutoff = (int)((harmonic - 30) * 2047 / (12000 - 30));
    auto level = [&](int resonance) {
        Chip chip({{0, sawReg & 0xFF}, {1, sawReg >> 8}, {5, 0x00}, {6, 0xF0}, {21, cutoff & 7}, {22, cutoff >> 3},
                   {23, resonance << 4 | 1}, {24, 0x1F}, {4, 0x21}});
        return amplitudeAt(chip.render(0.5), harmonic);
    };
    EXPECT_GT(level(15), 1.8 * level(0));
}

TEST(SidChip, VolumeScalesAndSilences)
{
    auto peak = [](int volume) {
        Chip chip({{0, 0x00}, {1, 0x10}, {5, 0x00}, {6, 0xF0}, {24, volume}, {4, 0x21}});
        double p = 0;
        for (double s : chip.render(0.2))
            p = std::max(p, std::fabs(s));
        return p;
    };
    EXPECT_EQ(peak(0), 0);
    EXPECT_NEAR(peak(5) / peak(15), 5.0 / 15.0, 0.02);
    EXPECT_LE(peak(15), 32767 / 3 + 1);
}

TEST(SidChip, RingModulationAndSyncFollowTheVoiceBefore)
{
    // Voice 1 triangle ringed by voice 3: its spectrum moves to the sum and difference of the two pitches.
    const int a = 0x1CD6, b = 0x0737;  // 440 Hz, 110 Hz
    Chip ring({{0, a & 0xFF}, {1, a >> 8}, {14, b & 0xFF}, {15, b >> 8}, {5, 0}, {6, 0xF0}, {24, 0x0F}, {4, 0x15}});
    std::vector<double> out = ring.render(0.5);
    EXPECT_GT(amplitudeAt(out, frequencyOf(a) + frequencyOf(b)), 3 * amplitudeAt(out, frequencyOf(a)));
    // Voice 2 at about 26.5 times voice 1's pitch: synced, its partials move onto voice 1's harmonics.
    double base = frequencyOf(b), own = frequencyOf(0x3100);
    auto partials = [&](int control) {
        Chip chip({{0, b & 0xFF}, {1, b >> 8}, {7, 0x00}, {8, 0x31}, {12, 0}, {13, 0xF0}, {24, 0x0F}, {11, control}});
        std::vector<double> out = chip.render(1.0);
        return std::make_pair(amplitudeAt(out, 26 * base) + amplitudeAt(out, 27 * base), amplitudeAt(out, own));
    };
    auto [syncedHarmonics, syncedOwn] = partials(0x23);
    EXPECT_GT(syncedHarmonics, 3 * syncedOwn);
    auto [freeHarmonics, freeOwn] = partials(0x21);
    EXPECT_GT(freeOwn, 3 * freeHarmonics);
}

TEST(SidChip, VoiceThreeOffSilencesItUnlessFiltered)
{
    // Voice 3 plays a sawtooth; bit 7 of $D418 takes it out of the direct mix only.
    auto peak = [](int routing, int modeVolume) {
        Chip chip({{14, 0x00}, {15, 0x10}, {19, 0x00}, {20, 0xF0}, {21, 0}, {22, 0xFF}, {23, routing},
                   {24, modeVolume}, {18, 0x21}});
        double p = 0;
        for (double s : chip.render(0.1))
            p = std::max(p, std::fabs(s));
        return p;
    };
    double on = peak(0x00, 0x0F);
    EXPECT_GT(on, 1000);
    EXPECT_EQ(peak(0x00, 0x8F), 0);
    EXPECT_GT(peak(0x04, 0x9F), on / 4);  // routed into the open low pass it still sounds
}
