// The game's own tune, Data/Karvo.sid: every subtune the game selects is real
// music on all three voices with envelopes and the filter; and karvo-sid's
// two outputs.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <sndfile.h>
#include "c64/tune_render.h"
#include "tests/c64/psid_fixture.h"

namespace {

// Both routes to the tune start from this path: the tests call the render and listing functions
// with it directly, or put it in quotes on the tool's command line.
const char *tunePath = C64_PROGRAMS_DIR "/Karvo.sid";

// One call's writes: (register, value) pairs.
typedef std::vector<std::pair<int, int>> Call;

// Turns the text listing into one Call per line, so index 0 is the init call and index k the k-th
// play call.
std::vector<Call> listCalls(int subtune, int playCalls)
{
    std::string listing;
    EXPECT_TRUE(listTuneWrites(tunePath, subtune, playCalls, listing));
    std::vector<Call> calls;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        Call call;
        // Each search stops at a space, so the leading word is skipped: "init 18:1f" gives the
        // pair (24, 31).
        for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', at + 1)) {
            unsigned reg, value;
            if (sscanf(line.c_str() + at + 1, "%x:%x", &reg, &value) == 2)
                call.push_back({(int)reg, (int)value});
        }
        // A line without writes is kept as an empty Call; dropping it would shift the index of
        // every later call.
        calls.push_back(call);
    }
    return calls;
}

// Returns the tool's standard output and expects exit status 0, so it suits only runs meant to
// succeed. The arguments go through the shell, so callers must quote paths themselves.
std::string runTool(const std::string &arguments)
{
    std::string command = std::string("'") + KARVO_SID_TOOL + "' " + arguments;
    FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe)
        return out;
    char buffer[4096];
    size_t got;
    // Reads to end of file before pclose, as a tool still writing to a closed pipe would be killed
    // and fail the status check.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

}  // namespace

TEST(KarvoTune, EverySubtuneIsMusicOnThreeVoicesWithFilterAndEnvelopes)
{
    // 3 and 6 are left out because they repeat 1 and 5, which the next test checks.
    for (int subtune : {0, 1, 2, 4, 5, 7}) {
        std::vector<Call> calls = listCalls(subtune, 500);  // ten seconds
        std::set<int> notes[3];
        int gateOns[3] = {0, 0, 0};
        bool envelopeSet[3] = {false, false, false};
        bool filterRouted = false, filterMode = false, cutoffMoves = false;
        std::set<int> cutoffs;
        for (const Call &call : calls) {
            for (auto [reg, value] : call) {
                // Registers 0 to 20 are three blocks of seven, one per voice: register 11 is voice
                // index 1, offset 4, its control register.
                if (reg < 21) {
                    int voice = reg / 7;
                    // Only the high frequency byte counts as a note, so a change in the low byte
                    // alone adds none.
                    if (reg % 7 == 1)
                        notes[voice].insert(value);
                    // Counts writes with the gate bit set, not rising edges; rewriting the control
                    // register while a note is held counts again.
                    if (reg % 7 == 4 && (value & 1))
                        gateOns[voice]++;
                    if ((reg % 7 == 5 || reg % 7 == 6) && value)
                        envelopeSet[voice] = true;
                }
                if (reg == 23 && (value & 7))
                    filterRouted = true;
                // Filter mode (bits 4 to 6) and volume (low four bits) share this register, and
                // one write must have both non-zero.
                if (reg == 24 && (value & 0x70) && (value & 15))
                    filterMode = true;
                if (reg == 22)
                    cutoffs.insert(value);
            }
        }
        cutoffMoves = cutoffs.size() > 1;
        for (int v = 0; v < 3; v++) {
            EXPECT_GE(gateOns[v], 3) << "subtune " << subtune << " voice " << v + 1;
            EXPECT_GE(notes[v].size(), 2u) << "subtune " << subtune << " voice " << v + 1;
            EXPECT_TRUE(envelopeSet[v]) << "subtune " << subtune << " voice " << v + 1;
        }
        EXPECT_TRUE(filterRouted) << "subtune " << subtune;
        EXPECT_TRUE(filterMode) << "subtune " << subtune;
        // Subtune 7, the game over tune, is let off the moving cutoff but must meet the other
        // checks.
        if (subtune != 7) {
            EXPECT_TRUE(cutoffMoves) << "subtune " << subtune;
        }
    }
}

TEST(KarvoTune, SpareNumbersRepeatTheirNeighboursAndGameOverEnds)
{
    std::string one, three, five, six;
    ASSERT_TRUE(listTuneWrites(tunePath, 1, 300, one));
    ASSERT_TRUE(listTuneWrites(tunePath, 3, 300, three));
    ASSERT_TRUE(listTuneWrites(tunePath, 5, 300, five));
    ASSERT_TRUE(listTuneWrites(tunePath, 6, 300, six));
    EXPECT_EQ(one, three);
    EXPECT_EQ(five, six);
    // Game over lasts about five seconds; afterwards no note starts.
    std::vector<Call> calls = listCalls(7, 600);
    // At 50 calls a second, call 300 is six seconds in, a second after the tune's rough end.
    // Writes that clear the gate are still allowed.
    for (size_t k = 300; k < calls.size(); k++) {
        for (auto [reg, value] : calls[k]) {
            if (reg < 21 && reg % 7 == 4) {
                EXPECT_EQ(value & 1, 0) << "call " << k;
            }
        }
    }
}

TEST(KarvoTune, TitleMusicIsAudibleAndUnclipped)
{
    std::vector<int16_t> stereo;
    ASSERT_TRUE(renderTune(tunePath, 4, 8.0, 44100, stereo));
    double sum = 0;
    int clipped = 0;
    for (int16_t s : stereo) {
        sum += (double)s * s;
        // A sample at either end of the 16-bit range counts as clipped.
        clipped += s == 32767 || s == -32768;
    }
    double rms = std::sqrt(sum / stereo.size());
    EXPECT_GT(rms, 1500);
    EXPECT_EQ(clipped, 0);
    // No DC once the first notes have settled: it would eat headroom and step when the music starts or stops.
    double dc = 0;
    // The samples are interleaved stereo, so 2 * 44100 values are one second, not two.
    for (size_t i = 2 * 44100; i < stereo.size(); i++)
        dc += stereo[i];
    dc /= double(stereo.size() - 2 * 44100);
    // The tiny addend keeps the logarithm finite when the mean is exactly zero; the limit of -60
    // dBFS is a mean of about 33 steps.
    double dcDbfs = 20 * std::log10(std::fabs(dc) / 32768 + 1e-12);
    printf("title DC %.1f dBFS\n", dcDbfs);
    EXPECT_LT(dcDbfs, -60.0);
}

TEST(KarvoSidTool, ListsWritesOneLinePerCall)
{
    std::string out = runTool(std::string("'") + tunePath + "' --subtune 4 --seconds 0.1 --writes");
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // Must be fatal, since all[0] and all[1] are indexed below.
    ASSERT_EQ(all.size(), 6u);  // init and five play calls
    std::regex form("(init|play)( [0-9a-f]{2}:[0-9a-f]{2})*");
    for (const std::string &l : all)
        EXPECT_TRUE(std::regex_match(l, form)) << l;
    EXPECT_EQ(all[0].rfind("init ", 0), 0u);
    // 18 is hex for register 24; 1f is low pass (10) plus volume 15 (0f).
    EXPECT_NE(all[0].find(" 18:1f"), std::string::npos);  // the title sets full volume and low pass
    EXPECT_EQ(all[1].rfind("play ", 0), 0u);
}

TEST(KarvoSidTool, WritesAWavFileOfTheAskedLength)
{
    ScratchFolder scratch;
    std::string wav = scratch.path + "/title.wav";
    runTool(std::string("'") + tunePath + "' --subtune 4 --seconds 2 --out '" + wav + "'");
    // libsndfile wants the format field zero when opening a file for reading, then fills in the
    // rest.
    SF_INFO info = {};
    SNDFILE *file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    // A frame is one left and right pair, so two seconds at 44100 give 88200.
    EXPECT_EQ(info.frames, 88200);
    // A tune that is not there is an error, not an empty file.
    std::string command = std::string("'") + KARVO_SID_TOOL + "' '" + scratch.path + "/none.sid' --out '" + wav + ".2' 2>/dev/null";
    // Uses system rather than runTool, which would report the expected non-zero exit as a failure.
    EXPECT_NE(system(command.c_str()), 0);
}
