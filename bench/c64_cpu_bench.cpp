// Our 6502 and cc65's sim65 on the same instruction stream (the ALU sweep 64
// times over), side by side: instructions per second of processor time each,
// so that other work on the machine does not tilt the comparison. Ours runs
// on the C64 memory map as the player does, and again behind virtual calls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "bench/any_bus.h"
#include "c64/c64_memory.h"
#include "c64/cpu6502.h"

namespace {

long streamLength;  // instructions in one run of the loop, counted by our processor

// Processor time of this thread, in seconds.
double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Processor time of all finished child processes, in seconds.
double childSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

std::vector<uint8_t> readFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *file = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(file)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(file);
    }
    return bytes;
}

// Runs the flat build at $1000 on our processor, on a bus of the given type.
template <class Bus>
void runLoop(benchmark::State &state, Bus &bus, C64Memory &memory)
{
    std::vector<uint8_t> code = readFile(C64_PROGRAMS_DIR "/cpuloop.bin");
    if (code.empty()) {
        state.SkipWithError("cpuloop.bin missing");
        return;
    }
    Cpu6502 cpu;
    cpu.instructionLimit = 1000000000;
    for (auto _ : state) {
        double start = threadSeconds();
        memory.clearRam();
        for (size_t i = 0; i < code.size(); i++)
            memory.pokeRam((uint16_t)(0x1000 + i), code[i]);
        cpu.runRoutine(bus, 0x1000, 0, 0, 0);
        state.SetIterationTime(threadSeconds() - start);
    }
    streamLength = cpu.instructionsRun;
    state.SetItemsProcessed(state.iterations() * streamLength);
    state.counters["instructions"] = (double)streamLength;
}

// The processor on the C64 memory map, as the player runs it.
void ourCpu(benchmark::State &state)
{
    auto memory = std::make_unique<C64Memory>();
    runLoop(state, *memory, *memory);
}

// The same behind a bus of virtual calls, to show what the template saves.
void ourCpuThroughVirtualCalls(benchmark::State &state)
{
    auto memory = std::make_unique<C64Memory>();
    std::unique_ptr<AnyBus> bus(c64MemoryBehindAnyBus(*memory));
    runLoop<AnyBus>(state, *bus, *memory);
}

// Runs the sim65 build of the same loop (its start-up is included: a few ms of several hundred).
void sim65(benchmark::State &state)
{
    std::string command = "sim65 '" C64_PROGRAMS_DIR "/cpuloop.sim'";
    for (auto _ : state) {
        double start = childSeconds();
        if (system(command.c_str()) != 0) {
            state.SkipWithError("sim65 failed");
            return;
        }
        state.SetIterationTime(childSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * streamLength);
}

}  // namespace

BENCHMARK(ourCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ourCpuThroughVirtualCalls)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(sim65)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
