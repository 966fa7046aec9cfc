// Offline playback of a tune through our 6502, memory and software SID.
#include "c64/tune_render.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include "c64/c64_memory.h"
#include "c64/cpu6502.h"
#include "c64/psid.h"
#include "c64/sid_chip.h"
#include "c64/sid_levels.h"

// Straight into the chip: offline, the writes happen where the rendering stands.
static void writeChip(void *user, int reg, uint8_t value)
{
    sidChipWrite(*(SidChip *)user, reg, value);
}

// A C64 of its own for each rendering, so that nothing the game or an earlier
// rendering left in memory plays a part.
struct OfflineC64 {
    C64Memory memory;
    Cpu6502 cpu;
    PsidTune tune;
};

// Fresh memory and processor with the tune loaded; null when it cannot be loaded.
static std::unique_ptr<OfflineC64> prepareTune(const char *path)
{
    auto c64 = std::make_unique<OfflineC64>();
    if (!loadPsid(path, c64->tune, c64->memory))
        return nullptr;
    return c64;
}

// Renders a subtune for a number of seconds.
bool renderTune(const char *path, int subtune, double seconds, int rate, std::vector<int16_t> &stereo, bool levelled)
{
    std::unique_ptr<OfflineC64> c64 = prepareTune(path);
    if (!c64)
        return false;
    static SidChip chip;
    sidChipReset(chip);
    if (levelled)
        chip.outputGain = sidSubtuneGain(loadSidLevels(path), subtune);
    c64->memory.sidOutput = {writeChip, &chip};
    c64->cpu.runRoutine(c64->memory, c64->tune.initAddress, (uint8_t)subtune, 0, 0);

    long total = (long)(seconds * rate);
    stereo.assign((size_t)total * 2, 0);
    std::vector<int32_t> mix;
    long done = 0;
    for (long tick = 1; done < total; tick++) {
        long upTo = std::min(total, tick * rate / 50);
        int frames = (int)(upTo - done);
        mix.assign((size_t)frames * 2, 0);
        sidChipRender(chip, mix.data(), frames, rate);
        for (int i = 0; i < frames * 2; i++)
            stereo[(size_t)done * 2 + i] = (int16_t)std::clamp(mix[i], -32768, 32767);
        done = upTo;
        c64->cpu.runRoutine(c64->memory, c64->tune.playAddress, 0, 0, 0);
    }
    reportSidPeeks();
    return true;
}

// Appends the recorded pairs of one call to the listing as a line.
static void appendCall(std::string &listing, const char *word, SidWriteRecorder &recorder)
{
    listing += word;
    char pair[8];
    for (int i = 0; i < recorder.count; i++) {
        snprintf(pair, sizeof pair, " %02x:%02x", recorder.pairs[i].reg, recorder.pairs[i].value);
        listing += pair;
    }
    listing += '\n';
    recorder.count = 0;
}

// Lists the writes of the init call and of a number of play calls.
bool listTuneWrites(const char *path, int subtune, int playCalls, std::string &listing)
{
    std::unique_ptr<OfflineC64> c64 = prepareTune(path);
    if (!c64)
        return false;
    static SidWriteRecorder recorder;
    recorder.count = 0;
    c64->memory.sidOutput = sidRecorderOutput(&recorder);
    c64->cpu.runRoutine(c64->memory, c64->tune.initAddress, (uint8_t)subtune, 0, 0);
    appendCall(listing, "init", recorder);
    for (int i = 0; i < playCalls; i++) {
        c64->cpu.runRoutine(c64->memory, c64->tune.playAddress, 0, 0, 0);
        appendCall(listing, "play", recorder);
    }
    reportSidPeeks();
    return true;
}
