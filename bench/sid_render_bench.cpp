// Rendering the game's tune offline, the way karvo-sid does: how many times
// faster than real time, the 6502 and the software SID together; the same
// minute through Debian's sidplayfp (reSIDfp, 8580) beside it; and the chip alone.
#include <benchmark/benchmark.h>
#include <sidplayfp/SidConfig.h>
#include <sidplayfp/SidInfo.h>
#include <sidplayfp/SidTune.h>
#include <sidplayfp/builders/residfp.h>
#include <sidplayfp/sidplayfp.h>
#include <vector>
#include "c64/sid_chip.h"
#include "c64/tune_render.h"

namespace {

// One minute of the title music through the whole chain.
void renderTitleMinute(benchmark::State &state)
{
    std::vector<int16_t> stereo;
    for (auto _ : state) {
        if (!renderTune(C64_PROGRAMS_DIR "/Karvo.sid", 4, 60.0, 44100, stereo)) {
            state.SkipWithError("Karvo.sid missing");
            return;
        }
    }
    state.counters["realTimeFactor"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// The same minute of the same subtune through libsidplayfp.
void referenceTitleMinute(benchmark::State &state)
{
    std::vector<short> mono(60 * 44100);
    for (auto _ : state) {
        sidplayfp engine;
        ReSIDfpBuilder builder("reference");
        builder.create(engine.info().maxsids());
        SidConfig config = engine.config();
        config.frequency = 44100;
        config.playback = SidConfig::MONO;
        config.samplingMethod = SidConfig::RESAMPLE_INTERPOLATE;
        config.sidEmulation = &builder;
        config.defaultSidModel = SidConfig::MOS8580;
        config.forceSidModel = true;
        SidTune tune(C64_PROGRAMS_DIR "/Karvo.sid");
        tune.selectSong(5);  // the fifth song is the title music, subtune 4 counted from 0
        if (!tune.getStatus() || !engine.config(config) || !engine.load(&tune)) {
            state.SkipWithError("sidplayfp cannot play Karvo.sid");
            return;
        }
        engine.play(mono.data(), (uint_least32_t)mono.size());
    }
    state.counters["realTimeFactor"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// The chip alone, three voices and the filter busy, one second at the given rate.
void chipSecond(benchmark::State &state)
{
    int rate = (int)state.range(0);
    SidChip chip;
    sidChipReset(chip);
    const int writes[][2] = {
        {0, 0x6B}, {1, 0x0E}, {2, 0}, {3, 8}, {5, 0x09}, {6, 0xA9}, {4, 0x41},
        {7, 0xD6}, {8, 0x1C}, {12, 0x26}, {13, 0xA8}, {11, 0x21},
        {14, 0x00}, {15, 0x40}, {19, 0x03}, {20, 0x80}, {18, 0x81},
        {22, 40}, {23, 0x73}, {24, 0x1F},
    };
    for (auto &w : writes)
        sidChipWrite(chip, w[0], (uint8_t)w[1]);
    std::vector<int32_t> stereo((size_t)rate * 2);
    for (auto _ : state) {
        std::fill(stereo.begin(), stereo.end(), 0);
        sidChipRender(chip, stereo.data(), rate, rate);
        benchmark::DoNotOptimize(stereo.data());
    }
    state.counters["realTimeFactor"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(renderTitleMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceTitleMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(chipSecond)->Arg(44100)->Arg(48000)->Arg(22050)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
