// Shared set-up for the C64 tests: empty memory, a fresh processor, writes recorded.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include "c64/c64_memory.h"
#include "c64/cpu6502.h"

struct C64Test : ::testing::Test {
    SidWriteRecorder *recorder = new SidWriteRecorder();

    void SetUp() override
    {
        memset(&c64Memory, 0, sizeof c64Memory);
        recorder->count = 0;
        c64Memory.sidOutput = sidRecorderOutput(recorder);
        cpu6502.reset();
        cpu6502.instructionLimit = CPU_INSTRUCTION_LIMIT;
    }
    void TearDown() override
    {
        c64Memory.sidOutput = {nullptr, nullptr};
        delete recorder;
    }
    // Puts bytes into main RAM from an address up.
    void poke(uint16_t address, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            c64Memory.pokeRam(address++, (uint8_t)b);
    }
};
