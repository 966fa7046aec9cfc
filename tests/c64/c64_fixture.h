// Shared set-up for the C64 tests: an empty memory of the bus under test, a
// fresh processor; on the C64's memory map every SID write is recorded.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include "c64/c64_memory.h"
#include "c64/cpu6502.h"

// The processor's other bus: 64 KB of plain RAM, for the processor on its own.
struct FlatMemory {
    uint8_t ram[65536];

    uint8_t read(uint16_t address) { return ram[address]; }
    void write(uint16_t address, uint8_t value) { ram[address] = value; }
};

template <class Memory>
struct BusTest : ::testing::Test {
    std::unique_ptr<Memory> ownMemory = std::make_unique<Memory>();  // all zero
    Memory &memory = *ownMemory;
    Cpu6502 cpu;

    // Puts bytes into RAM from an address up, past anything mapped over it.
    void poke(uint16_t address, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            memory.ram[address++] = (uint8_t)b;
    }
    void run(uint16_t address, uint8_t a, uint8_t x, uint8_t y) { cpu.runRoutine(memory, address, a, x, y); }
};

struct C64Test : BusTest<C64Memory> {
    std::unique_ptr<SidWriteRecorder> recorder = std::make_unique<SidWriteRecorder>();

    void SetUp() override { memory.sidOutput = sidRecorderOutput(recorder.get()); }
};
