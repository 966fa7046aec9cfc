// Our whole chain (PSID loader, 6502, memory, software SID) against Debian's
// sidplayfp on a tune of our own: the same pitch in every 20 ms frame.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <sndfile.h>
#include "c64/tune_render.h"
#include "tests/c64/psid_fixture.h"

namespace {

const int rate = 44100;
const int frameLength = rate / 50;

// First channel of a WAV file.
std::vector<double> readWav(const std::string &path)
{
    SF_INFO info = {};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<double> mono;
    if (!file)
        return mono;
    std::vector<double> all((size_t)info.frames * info.channels);
    sf_readf_double(file, all.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < info.frames; i++)
        mono.push_back(all[(size_t)i * info.channels]);
    return mono;
}

// Pitch of each 20 ms frame from its rising crossings of the frame's mean; 0 when too few.
std::vector<double> framePitches(const std::vector<double> &samples)
{
    std::vector<double> pitches;
    for (size_t start = 0; start + frameLength <= samples.size(); start += frameLength) {
        double mean = 0;
        for (int i = 0; i < frameLength; i++)
            mean += samples[start + i];
        mean /= frameLength;
        double first = -1, last = -1;
        int crossings = 0;
        for (int i = 1; i < frameLength; i++) {
            double a = samples[start + i - 1] - mean, b = samples[start + i] - mean;
            if (a < 0 && b >= 0) {
                double at = i - 1 + a / (a - b);
                if (first < 0)
                    first = at;
                last = at;
                crossings++;
            }
        }
        pitches.push_back(crossings > 2 ? (crossings - 1) * rate / (last - first) : 0);
    }
    return pitches;
}

bool close(double a, double b, double tolerance)
{
    return a > 0 && b > 0 && std::fabs(a - b) <= tolerance * b;
}

// A frame whose neighbours hold the same note: no note change falls into it.
bool steady(const std::vector<double> &p, size_t k)
{
    return k > 0 && k + 1 < p.size() && close(p[k - 1], p[k], 0.01) && close(p[k + 1], p[k], 0.01);
}

}  // namespace

TEST(AgainstSidplayfp, SamePitchInEveryFrame)
{
    ScratchFolder scratch;
    std::string reference = scratch.path + "/reference.wav";
    std::string command = "sidplayfp -f44100 -t3 '-w" + reference + "' '" C64_PROGRAMS_DIR "/pitch.sid' > /dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << "is sidplayfp installed?";
    std::vector<double> theirs = framePitches(readWav(reference));
    ASSERT_GT(theirs.size(), 100u);

    std::vector<int16_t> stereo;
    ASSERT_TRUE(renderTune(C64_PROGRAMS_DIR "/pitch.sid", 0, 3.0, rate, stereo));
    std::vector<double> mono;
    for (size_t i = 0; i < stereo.size(); i += 2)
        mono.push_back(stereo[i]);
    std::vector<double> ours = framePitches(mono);

    // The two players start their beats at slightly different moments: find the frame offset.
    int bestLag = 0, bestMatches = -1;
    for (int lag = -5; lag <= 5; lag++) {
        int matches = 0;
        for (size_t k = 5; k + 5 < ours.size(); k++)
            if (k + lag < theirs.size() && close(ours[k], theirs[k + lag], 0.005))
                matches++;
        if (matches > bestMatches) {
            bestMatches = matches;
            bestLag = lag;
        }
    }
    int compared = 0;
    for (size_t k = 5; k + 5 < ours.size() && k + bestLag + 1 < theirs.size(); k++) {
        if (!steady(ours, k) || !steady(theirs, k + bestLag))
            continue;
        compared++;
        EXPECT_NEAR(ours[k], theirs[k + bestLag], theirs[k + bestLag] * 0.005) << "frame " << k;
    }
    EXPECT_GE(compared, 80);  // all but the frames around each of the 15 note changes
}
