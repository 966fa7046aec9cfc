// Effects are played from 3-12 kHz samples at the mixing rate: what comes out
// must be the sample's own band and nothing else. Each effect is measured
// against an ideal render (the sample band-limited exactly, by a long windowed
// sinc in double precision): the difference at the frequencies where images of
// the sample's lines land (upwards, or folded back at a low mixing rate) must
// lie 60 dB under the loudest line.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "tests/common/fft.h"

namespace {

std::vector<int8_t> readRaw(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::vector<int8_t>(bytes.begin(), bytes.end());
}

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The points played at rate as heard at outputRate through a perfect band limit
// at the lower of the two halves: a sinc with 128 zero crossings each side under
// a Kaiser window (sidelobes far below anything measured here).
std::vector<double> idealRender(const std::vector<int8_t> &points, int rate, int outputRate, size_t frames)
{
    const double beta = 14, crossings = 128;
    double band = std::min(1.0, double(outputRate) / rate);   // cutoff, in half source rates
    double reach = crossings / band;                           // source points each side
    // The window by the distance from the centre, finely tabled (read between entries linearly).
    const size_t steps = 1 << 16;
    std::vector<double> window(steps + 2);
    for (size_t i = 0; i <= steps + 1; i++) {
        double w = std::min(1.0, double(i) / steps);
        window[i] = besselI0(beta * std::sqrt(1 - w * w)) / besselI0(beta);
    }
    std::vector<double> out(frames);
    for (size_t i = 0; i < frames; i++) {
        double t = double(i) * rate / outputRate;
        long first = std::max(0L, long(std::ceil(t - reach))), last = std::min(long(points.size()) - 1, long(t + reach));
        double sum = 0;
        for (long n = first; n <= last; n++) {
            double d = t - double(n), x = band * d;
            double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
            double at = std::fabs(d) / reach * steps, part = at - std::floor(at);
            size_t k = size_t(at);
            double w = window[k] + (window[k + 1] - window[k]) * part;
            sum += points[size_t(n)] * band * sinc * w;
        }
        out[i] = sum;
    }
    return out;
}

// Power spectrum of the Blackman-Harris windowed signal, zero-padded to a power of two.
std::vector<double> powerSpectrum(const std::vector<double> &s, size_t n)
{
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); i++) {
        double x = 2 * M_PI * double(i) / double(s.size() - 1);
        a[i] = s[i] * (0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x));
    }
    fft(a);
    std::vector<double> power(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; k++)
        power[k] = std::norm(a[k]);
    return power;
}

double peakNear(const std::vector<double> &p, double hz, double bin)
{
    long centre = std::lround(hz / bin), reach = 4;
    double peak = 0;
    for (long k = std::max(0L, centre - reach); k <= std::min(long(p.size()) - 1, centre + reach); k++)
        peak = std::max(peak, p[size_t(k)]);
    return peak;
}

// Where a tone at hz lands in a stream of outputRate.
double folded(double hz, int outputRate)
{
    return std::fabs(hz - outputRate * std::round(hz / outputRate));
}

struct ImageReport {
    double worstDb = -HUGE_VAL;   // the loudest image against the loudest line
    double worstHz = 0;
};

// The sample's lines (peaks within 30 dB of the loudest) and, for each, its
// images m * rate +- line for m = 1..3 wherever they land at outputRate; the
// band just around the lower half-rate is left out, where any real band limit
// rolls off and the ideal one is no reference.
ImageReport measureImages(const std::vector<double> &ours, const std::vector<double> &ideal, int rate, int outputRate)
{
    size_t n = 1;
    while (n < ours.size())
        n *= 2;
    std::vector<double> error(ours.size());
    for (size_t i = 0; i < ours.size(); i++)
        error[i] = ours[i] - ideal[i];
    std::vector<double> signal = powerSpectrum(ideal, n), wrong = powerSpectrum(error, n);
    double bin = double(outputRate) / double(n), edge = std::min(rate, outputRate) / 2.0;
    double loudest = *std::max_element(signal.begin(), signal.end());
    std::vector<double> lines;
    for (size_t k = 2; k + 2 < signal.size(); k++)
        if (signal[k] > loudest * 1e-3 && signal[k] == *std::max_element(&signal[k - 2], &signal[k + 3]))
            lines.push_back(double(k) * bin);
    EXPECT_FALSE(lines.empty());
    ImageReport report;
    for (double line : lines)
        for (int m = 1; m <= 3; m++)
            for (double image : {m * rate - line, m * rate + line}) {
                double at = folded(image, outputRate);
                if (at > 0.9 * edge && at < 1.1 * edge)
                    continue;
                double db = 10 * std::log10(peakNear(wrong, at, bin) / loudest);
                if (db > report.worstDb) {
                    report.worstDb = db;
                    report.worstHz = at;
                }
            }
    return report;
}

class EffectImages : public testing::TestWithParam<int> {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("karvo-effect-images-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Data");
        std::filesystem::copy_file(std::string(KARVO_DATA_DIR) + "/star.raw", dir / "Data" / "star.raw",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        headlessReset();
        soundStartup();
        soundSetOption(SOUND_OPTION_MIXRATE, GetParam());
        soundInit();
        soundOpenChannels(32);
        ASSERT_EQ(soundOutputRate(), GetParam());
    }
    void TearDown() override
    {
        soundClose();
        std::filesystem::remove_all(dir);
    }

    SoundSample writeSample(const std::string &name, const std::vector<int8_t> &points)
    {
        std::ofstream out(dir / "Data" / name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(points.data()), std::streamsize(points.size()));
        out.close();
        return soundLoadRawSample(("Data\\" + name).c_str(), 1, 0);
    }

    // The sample played once on a channel of its own, centred at full volume,
    // as points of the sample (the kit mixes such an effect at 128 a point).
    std::vector<double> renderKit(SoundSample s, int rate, size_t frames)
    {
        soundPlaySample(s, 29, 255, rate, 64, 0);
        std::vector<int16_t> stereo(2 * frames);
        soundRender(stereo.data(), int(frames));
        std::vector<double> left(frames);
        for (size_t i = 0; i < frames; i++)
            left[i] = stereo[2 * i] / 128.0;
        return left;
    }
};

TEST_P(EffectImages, theStarLeavesNoImagesAtTheMixingRate)
{
    const int rate = 12000;   // as gems, bonus blocks and the tally play it
    int outputRate = GetParam();
    std::vector<int8_t> points = readRaw((dir / "Data" / "star.raw").string());
    ASSERT_GT(points.size(), 1000u);
    SoundSample star = soundLoadRawSample("Data\\star.raw", 1, 0);
    ASSERT_NE(star, 0);
    size_t frames = size_t(std::ceil(double(points.size()) * outputRate / rate));
    std::vector<double> ours = renderKit(star, rate, frames);
    ImageReport r = measureImages(ours, idealRender(points, rate, outputRate, frames), rate, outputRate);
    printf("star at %d Hz mixed at %d Hz: loudest image %.1f dB at %.0f Hz\n", rate, outputRate, r.worstDb, r.worstHz);
    EXPECT_LE(r.worstDb, -60.0) << "at " << r.worstHz << " Hz";
}

// Every rate the game plays effects at, with a plain tone in the upper part of the sample's band.
TEST_P(EffectImages, aToneAtEveryEffectRateLeavesNoImages)
{
    int outputRate = GetParam();
    for (int rate : {3000, 5000, 6000, 8000, 12000}) {
        std::vector<int8_t> points(size_t(rate) / 4);
        for (size_t i = 0; i < points.size(); i++)
            points[i] = int8_t(std::lround(100 * std::sin(2 * M_PI * 0.37 * double(i))));
        SoundSample tone = writeSample("tone" + std::to_string(rate) + ".raw", points);
        ASSERT_NE(tone, 0);
        size_t frames = size_t(std::ceil(double(points.size()) * outputRate / rate));
        std::vector<double> ours = renderKit(tone, rate, frames);
        ImageReport r = measureImages(ours, idealRender(points, rate, outputRate, frames), rate, outputRate);
        printf("tone at %5d Hz mixed at %d Hz: loudest image %.1f dB at %.0f Hz\n", rate, outputRate, r.worstDb,
               r.worstHz);
        EXPECT_LE(r.worstDb, -60.0) << rate << " Hz at " << r.worstHz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(MixingRates, EffectImages, testing::Values(11025, 22050, 44100),
                         [](const testing::TestParamInfo<int> &p) { return "at" + std::to_string(p.param); });

}  // namespace
