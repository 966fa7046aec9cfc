// Sound-effect recipes: a bad recipe is reported with its file and line and
// never reaches memory or the disk; the synthesis is clean; the effects in
// Data/ carry no DC.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>
#include "tools/datagen/datagen.h"
#include "tools/datagen/sfx.h"

namespace fs = std::filesystem;

namespace {

const char *goodHead = "file x.raw\nrate 8000\nlength 0.2\n";

// A fresh assets folder with one recipe, and an output folder inside a parent we can watch.
struct Scratch {
    fs::path root;
    Scratch()
    {
        root = fs::temp_directory_path() / ("karvo-sfx-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "sounds");
        fs::create_directories(root / "out");
    }
    ~Scratch() { fs::remove_all(root); }
    void recipe(const std::string &text)
    {
        std::ofstream(root / "assets" / "sounds" / "bad.sfx") << text;
    }
    int generate(std::string &printed)
    {
        testing::internal::CaptureStderr();
        int status = generateSounds((root / "assets").string(), (root / "out").string());
        printed = testing::internal::GetCapturedStderr();
        return status;
    }
};

}  // namespace

TEST(SfxRecipe, badRecipesAreRefusedWithTheirFileAndLine)
{
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        {"voice sine start -0.5\n", "bad.sfx:4: 'start' needs a number from 0"},  // wrote before the buffer
        {"voice sine start 1e300\n", "bad.sfx:4: 'start' needs a number"},         // did not fit an int
        {"voice sine length nan\n", "bad.sfx:4: 'length' needs a number"},
        {"voice sine freq 0\n", "bad.sfx:4: 'freq' needs a number"},
        {"voice noise seed -1\n", "bad.sfx:4: 'seed' needs a number"},
        {"voice noise seed 1e20\n", "bad.sfx:4: 'seed' needs a number"},
        {"voice sine amp\n", "bad.sfx:4: 'amp' needs a number"},
        {"voice buzz\n", "bad.sfx:4: unknown wave 'buzz'"},
        {"voice sine wobble 3\n", "bad.sfx:4: unknown key 'wobble'"},
        {"voice sine\nrate 1e12\n", "bad.sfx:5: 'rate' needs a number"},
        {"voice sine\nfile ../x.raw\n", "bad.sfx:5: file needs one plain file name"},
        {"voice sine\nfile /tmp/x.raw\n", "bad.sfx:5: file needs one plain file name"},
        {"voice sine\nfile ..\n", "bad.sfx:5: file needs one plain file name"},
        {"voice sine\nlength 0.2 0.3\n", "bad.sfx:5: '0.3' after length"},
        {"volume 3\n", "bad.sfx:4: unknown line 'volume'"},
    };
    for (const Case &c : cases) {
        SfxRecipe r;
        std::string error;
        EXPECT_FALSE(parseSfxRecipe(std::string(goodHead) + c.text, "assets/sounds/bad.sfx", r, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(SfxRecipe, generatorReportsAndStopsWithoutWritingOutside)
{
    Scratch scratch;
    std::string printed;
    scratch.recipe("file ../escaped.raw\nrate 8000\nlength 0.2\nvoice sine\n");
    EXPECT_EQ(scratch.generate(printed), 1);
    EXPECT_NE(printed.find("bad.sfx:1: file needs one plain file name"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(scratch.root / "escaped.raw"));

    scratch.recipe(std::string(goodHead) + "voice sine start -3\n");
    EXPECT_EQ(scratch.generate(printed), 1);
    EXPECT_NE(printed.find("bad.sfx:4:"), std::string::npos) << printed;

    fs::remove_all(scratch.root / "assets" / "sounds");  // a missing folder threw out of the generator
    EXPECT_EQ(scratch.generate(printed), 1);
    EXPECT_NE(printed.find("sounds"), std::string::npos) << printed;

    fs::create_directories(scratch.root / "assets" / "sounds");
    scratch.recipe(std::string(goodHead) + "voice sine freq 440\n");
    EXPECT_EQ(scratch.generate(printed), 0) << printed;
    EXPECT_TRUE(fs::exists(scratch.root / "out" / "x.raw"));
    EXPECT_FALSE(fs::exists(scratch.root / "out" / "x.raw.tmp"));
}

namespace {

// Energy of the signal away from the harmonics of f0, as a share of the whole (a windowed DFT).
double inharmonicShare(const std::vector<double> &s, int rate, double f0)
{
    size_t n = s.size();
    double total = 0, away = 0;
    for (double f = 20; f < rate / 2.0; f += 5) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; i++) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)), x = 2 * M_PI * f * i / rate;
            re += s[i] * w * std::cos(x);
            im += s[i] * w * std::sin(x);
        }
        double power = re * re + im * im, k = std::round(f / f0);
        total += power;
        if (std::fabs(f - k * f0) > 40)
            away += power;
    }
    return away / total;
}

}  // namespace

TEST(SfxSynthesis, wavesHoldNoHarmonicsAboveHalfTheRateAndNoDc)
{
    for (const char *wave : {"saw", "square duty 0.3", "triangle"}) {
        SfxRecipe r;
        std::string error;
        // 1.3 kHz at 8 kHz: the third harmonic and up lie past half the rate and would fold back.
        ASSERT_TRUE(parseSfxRecipe(std::string(goodHead) + "voice " + wave + " freq 1300\n", "t.sfx", r, error)) << error;
        std::vector<double> s = synthesiseSfx(r);
        std::vector<double> middle(s.begin() + 200, s.end() - 200);
        EXPECT_LT(10 * std::log10(inharmonicShare(middle, r.rate, 1300)), -45) << wave;
        double mean = 0;
        for (double v : middle)
            mean += v;
        EXPECT_LT(std::fabs(mean / middle.size()), 0.002) << wave;
    }
}

TEST(SfxData, effectsCarryNoDc)
{
    // The mean over a 20 ms Hann window: what is left below hearing, at every point of every effect.
    struct Effect { const char *file; int rate; };
    const Effect effects[] = {{"star.raw", 12000}, {"Jump.raw", 6000}, {"Smash.raw", 5000},
                              {"Cry.raw", 8000}, {"Upgrade.raw", 8000}, {"crumble.raw", 3000}};
    for (const Effect &e : effects) {
        std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + e.file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << e.file;
        int n = e.rate / 50;
        std::vector<double> w(n);
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += w[i] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 1) / (n + 1));
        double worst = 0;
        for (size_t at = 0; at + n <= bytes.size(); at++) {
            double mean = 0;
            for (int i = 0; i < n; i++)
                mean += w[i] * (signed char)bytes[at + i] / 128.0;
            worst = std::max(worst, std::fabs(mean / sum));
        }
        printf("%-12s largest 20 ms mean %.4f of full scale\n", e.file, worst);
        EXPECT_LT(worst, 0.005) << e.file;
    }
}
