// The game's eight modules as built into Data/: each loads cleanly in libopenmpt
// and in libxmp, lasts 60 s to 3 min before its loop, sounds, leaves headroom
// for the sound effects, and runs on through its loop without a gap or click.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <xmp.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Runs three independent checks on each module, each reading the file afresh and decoding it at
// 44100 Hz. The first renders one pass in blocks of a second and gathers level statistics, the
// second renders two seconds beyond the end of the first pass and examines the seam, and the third
// steps libopenmpt and libxmp side by side. Nothing is shared between tests but the reader, the dB
// helper and the rate.
const char *moduleNames[] = {"TITLE.XM", "LEVEL1.XM", "ICE.XM", "CAVE.XM", "JAZZ.XM", "CAVE2.XM", "LAVA.XM", "ENDPART.XM"};
const int rate = 44100;

// A file that cannot be opened gives an empty vector, so callers assert on that before handing the
// bytes to a player.
std::vector<char> readModule(const char *name)
{
    std::ifstream in(std::string(KARVO_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns an amplitude ratio into decibels. The floor of 1e-9 makes digital silence -180 dB instead
// of minus infinity, which keeps later comparisons and means finite.
double dB(double v)
{
    return 20 * std::log10(std::max(v, 1e-9));
}

class Module : public testing::TestWithParam<const char *> {};

TEST_P(Module, playsCleanlyInLibopenmpt)
{
    std::vector<char> bytes = readModule(GetParam());
    ASSERT_FALSE(bytes.empty()) << "missing " << GetParam();
    // The loader writes its warnings to this stream, so an empty log means that it accepted the
    // file without remark.
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    EXPECT_EQ(log.str(), "") << "libopenmpt had something to say";
    EXPECT_EQ(mod.get_metadata("type"), "xm");
    EXPECT_LE(mod.get_num_channels(), 16);
    double seconds = mod.get_duration_seconds();
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);

    // the whole song once: level, peak and the longest quiet stretch
    std::vector<float> left(rate), right(rate);
    double peak = 0, sum = 0, count = 0;
    int quietSeconds = 0, longestQuiet = 0;
    for (;;) {
        // With no repeat count set the module plays once, and a read of 0 frames marks its end.
        // The last block may be shorter than a second, hence the use of got below.
        size_t got = mod.read(rate, rate, left.data(), right.data());
        if (got == 0)
            break;
        double secondSum = 0;
        for (size_t i = 0; i < got; i++) {
            peak = std::max({peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
            secondSum += double(left[i]) * left[i] + double(right[i]) * right[i];
        }
        sum += secondSum;
        // Both channels go into the sum, so each frame counts as two samples.
        count += 2.0 * got;
        // A block under -45 dB lengthens the current quiet run and a louder one resets it: quiet,
        // quiet, loud, quiet leaves the longest run at 2.
        quietSeconds = dB(std::sqrt(secondSum / (2.0 * got))) < -45 ? quietSeconds + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietSeconds);
    }
    double rms = dB(std::sqrt(sum / count));
    RecordProperty("peak_dBFS", std::to_string(dB(peak)));
    RecordProperty("rms_dBFS", std::to_string(rms));
    EXPECT_LT(peak, 0.71) << "peak " << dB(peak) << " dBFS leaves the effects less than 3 dB";
    EXPECT_GT(rms, -30.0) << "too quiet to be the music";
    EXPECT_LE(longestQuiet, 2) << "seconds of near silence in a row";
}

TEST_P(Module, loopsOnWithoutAGapOrClick)
{
    std::vector<char> bytes = readModule(GetParam());
    ASSERT_FALSE(bytes.empty());
    openmpt::module mod(bytes);
    mod.set_repeat_count(-1);  // as the game plays it: loop for ever
    double seconds = mod.get_duration_seconds();
    size_t loopFrame = size_t(seconds * rate);
    // A 90 s song puts the seam at frame 3969000, and the two further seconds add 88200 frames.
    size_t total = loopFrame + 2 * rate;
    std::vector<float> left(total), right(total);
    size_t done = 0;
    while (done < total) {
        // The last request is cut to what is left, so the read cannot run past the end of the
        // vectors.
        size_t got = mod.read(rate, std::min<size_t>(rate, total - done), left.data() + done, right.data() + done);
        ASSERT_GT(got, 0u) << "stopped instead of looping";
        done += got;
    }
    float largestStep = 0;
    // The reference step comes from the song itself and stops 100 ms before the seam. The window
    // below starts only 50 ms before it, so a click at the seam cannot raise its own limit.
    for (size_t i = 1; i < loopFrame - rate / 10; i++)
        largestStep = std::max({largestStep, std::fabs(left[i] - left[i - 1]), std::fabs(right[i] - right[i - 1])});
    float seamStep = 0;
    for (size_t i = loopFrame - rate / 20; i < loopFrame + rate / 20; i++)
        seamStep = std::max({seamStep, std::fabs(left[i] - left[i - 1]), std::fabs(right[i] - right[i - 1])});
    EXPECT_LE(seamStep, largestStep) << "a click where the song returns to its loop";
    double after = 0;
    // One second of the left channel after the seam is enough to show that the music has resumed.
    for (size_t i = loopFrame; i < loopFrame + rate; i++)
        after += double(left[i]) * left[i];
    EXPECT_GT(dB(std::sqrt(after / rate)), -35.0) << "a gap after the loop point";
}

TEST_P(Module, playsInLibxmpToo)
{
    std::vector<char> bytes = readModule(GetParam());
    ASSERT_FALSE(bytes.empty());
    openmpt::module mod(bytes);
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())), 0);
    ASSERT_EQ(xmp_start_player(ctx, rate, 0), 0);
    xmp_frame_info frame;
    // Asked for before any audio is played, for the total time, which libxmp gives in
    // milliseconds.
    xmp_get_frame_info(ctx, &frame);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_EQ(info.mod->chn, mod.get_num_channels());
    EXPECT_EQ(info.mod->len, mod.get_num_orders());
    EXPECT_NEAR(frame.total_time / 1000.0, mod.get_duration_seconds(), 1.0);
    // both players render the first 30 s; their loudness must follow each other second by second
    // (libxmp mixes a few dB lower overall, so the comparison takes out the mean difference)
    std::vector<int16_t> ours(2 * rate), theirs(2 * rate);
    const int seconds = 30;
    double difference[seconds], meanDifference = 0;
    int peak = 0;
    for (int second = 0; second < seconds; second++) {
        // The size is in bytes: 88200 samples of two bytes make one second of stereo, the same
        // stretch libopenmpt renders next. Both players must advance equally or the seconds
        // compared would drift apart.
        ASSERT_EQ(xmp_play_buffer(ctx, theirs.data(), int(theirs.size() * 2), 0), 0);
        ASSERT_EQ(mod.read_interleaved_stereo(rate, rate, ours.data()), size_t(rate));
        double a = 0, b = 0;
        for (size_t i = 0; i < ours.size(); i++) {
            peak = std::max(peak, std::abs(int(theirs[i])));
            a += double(ours[i]) * ours[i];
            b += double(theirs[i]) * theirs[i];
        }
        EXPECT_GT(dB(std::sqrt(b / theirs.size()) / 32768.0), -40.0) << "libxmp is silent in second " << second;
        // Both levels are on the 16-bit scale, so the scale cancels out in the difference.
        difference[second] = dB(std::sqrt(b / theirs.size())) - dB(std::sqrt(a / ours.size()));
        meanDifference += difference[second] / seconds;
    }
    // A steady gap passes whatever its size. With 29 seconds at -3 dB and one at -6 dB the mean is
    // -3.1, and the odd second fails by being 2.9 away.
    for (int second = 0; second < seconds; second++)
        EXPECT_NEAR(difference[second], meanDifference, 2.5) << "the players disagree in second " << second;
    EXPECT_LT(peak, 32767) << "clipped in libxmp";
    // The player is ended before its module is released, and the context that holds both goes
    // last.
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

INSTANTIATE_TEST_SUITE_P(GameMusic, Module, testing::ValuesIn(moduleNames),
                         [](const testing::TestParamInfo<const char *> &p) {
                             std::string n = p.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
