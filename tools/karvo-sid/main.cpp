// karvo-sid: plays a PSID tune through the game's 6502, C64 memory and
// software SID into a WAV file, or lists the tune's SID register writes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <CLI/CLI.hpp>
#include <sndfile.h>
#include "c64/tune_render.h"

// Writes 16-bit stereo samples as a WAV file.
static bool writeWav(const std::string &path, const std::vector<int16_t> &stereo, int rate)
{
    // sf_open takes the rate, channel count and format of a new file from this struct, so they are
    // filled in before the call.
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // A frame is one left and right pair: 88200 values are 44100 frames, one second at the default
    // rate.
    sf_count_t frames = (sf_count_t)(stereo.size() / 2);
    // A short write is only remembered here, so that the file still gets closed before the failure
    // is returned.
    bool complete = sf_writef_short(file, stereo.data(), frames) == frames;
    return sf_close(file) == 0 && complete;
}

int main(int argc, char **argv)
{
    CLI::App app{"Renders a PSID tune through the Karvo Worlds C64 player"};
    std::string tunePath, outPath;
    int subtune = 0, rate = 44100;
    double seconds = 30;
    bool listWrites = false, showTiming = false, levelled = false;
    app.add_option("FILE", tunePath, "PSID tune file")->required();
    app.add_option("--subtune", subtune, "subtune handed to the init routine (0 is the first)")->check(CLI::Range(0, 255));
    app.add_option("--seconds", seconds, "length to play")->check(CLI::Range(0.0, 3600.0));
    app.add_option("--rate", rate, "output rate in Hz")->check(CLI::Range(8000, 192000));
    app.add_option("--out", outPath, "WAV file to write");
    app.add_flag("--writes", listWrites, "list the register writes of the init call and of every play call instead");
    app.add_flag("--levelled", levelled, "play the subtune at the level the game gives it (from the levels file beside the tune)");
    app.add_flag("--timing", showTiming, "report how much faster than real time the rendering ran");
    // On a bad option or --help this macro returns from main with CLI11's own exit code. Below it,
    // 2 means unusable arguments and 1 a file that failed.
    CLI11_PARSE(app, argc, argv);
    // Must stay ahead of the cast to int below, which is undefined for a value that is not a
    // number.
    if (!std::isfinite(seconds)) {   // not a number slips past any range check
        fprintf(stderr, "karvo-sid: --seconds must be a number from 0 to 3600\n");
        return 2;
    }

    // Listing goes to stdout and returns early, so --out, --rate, --levelled and --timing have no
    // effect with it.
    if (listWrites) {
        std::string listing;
        // Seconds become a count at 50 to the second with the fraction dropped: the default 30
        // gives 1500, and 0.03 gives 1.
        if (!listTuneWrites(tunePath.c_str(), subtune, (int)(seconds * 50), listing)) {
            fprintf(stderr, "karvo-sid: cannot load %s\n", tunePath.c_str());
            return 1;
        }
        fputs(listing.c_str(), stdout);
        return 0;
    }
    // Checked here rather than marked as required, because --writes does without it, and before
    // rendering so that no long run is wasted.
    if (outPath.empty()) {
        fprintf(stderr, "karvo-sid: --out FILE.wav is needed (or --writes)\n");
        return 2;
    }
    std::vector<int16_t> stereo;
    auto begin = std::chrono::steady_clock::now();
    if (!renderTune(tunePath.c_str(), subtune, seconds, rate, stereo, levelled)) {
        fprintf(stderr, "karvo-sid: cannot load %s\n", tunePath.c_str());
        return 1;
    }
    // Taken before the WAV is written, so the figure covers renderTune alone and not the disk
    // output.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!writeWav(outPath, stereo, rate)) {
        fprintf(stderr, "karvo-sid: cannot write %s\n", outPath.c_str());
        return 1;
    }
    if (showTiming)
        printf("rendered %.1f s in %.3f s: %.0fx real time\n", seconds, elapsed, elapsed > 0 ? seconds / elapsed : 0.0);
    return 0;
}
