// A bus of virtual calls in front of the C64 memory, for the processor
// benchmark: what an indirect call per memory access would cost.
#pragma once
#include <cstdint>
#include "c64/c64_memory.h"

struct AnyBus {
    virtual uint8_t read(uint16_t address) = 0;
    virtual void write(uint16_t address, uint8_t value) = 0;
    virtual ~AnyBus() = default;
};

// Defined in a file of its own, so that the benchmark cannot see through the calls.
AnyBus *c64MemoryBehindAnyBus(C64Memory &memory);
