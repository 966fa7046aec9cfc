// The C64 memory behind the virtual bus.
#include "bench/any_bus.h"

namespace {
struct C64MemoryBehindAnyBus : AnyBus {
    C64Memory &memory;
    explicit C64MemoryBehindAnyBus(C64Memory &m) : memory(m) {}
    uint8_t read(uint16_t address) override { return memory.read(address); }
    void write(uint16_t address, uint8_t value) override { memory.write(address, value); }
};
}  // namespace

// The caller owns the returned object and must delete it. The memory is only referenced, so it has
// to outlive the bus.
AnyBus *c64MemoryBehindAnyBus(C64Memory &memory)
{
    return new C64MemoryBehindAnyBus(memory);
}
