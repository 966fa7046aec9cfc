// The 6502 that runs a C64 tune's init and play routines. It owns no memory:
// every fetch, operand, data and stack byte goes through the bus it runs on
// (the C64 memory map in the player, a flat 64 KB in the processor's tests).
#pragma once
#include <concepts>
#include <cstdint>
#include "c64/cpu_tables.h"

enum : uint8_t {
    FLAG_C = 0x01, FLAG_Z = 0x02, FLAG_I = 0x04, FLAG_D = 0x08,
    FLAG_B = 0x10, FLAG_V = 0x40, FLAG_N = 0x80
};

// What the processor runs against: bytes read and written one at a time.
// The bus is a template parameter, so that its reads and writes inline into
// the interpreter instead of costing a call each.
template <class Bus>
concept CpuBus = requires(Bus &bus, uint16_t address, uint8_t value) {
    { bus.read(address) } -> std::same_as<uint8_t>;
    bus.write(address, value);
};

// About one second of real C64 time at the 6502's usual three cycles per instruction.
enum { CPU_INSTRUCTION_LIMIT = 330000 };

struct Cpu6502 {
    uint8_t a = 0, x = 0, y = 0, s = 0xFF, p = 0;
    uint16_t pc = 0;               // $0000: no routine running
    long instructionLimit = CPU_INSTRUCTION_LIMIT;  // a routine is cut off after this many instructions
    long instructionsRun = 0;      // by the last runRoutine
    bool runawayReported = false;  // the cut-off is reported once per processor

    void reset();
    template <CpuBus Bus> void runRoutine(Bus &bus, uint16_t address, uint8_t a, uint8_t x, uint8_t y);
    template <CpuBus Bus> void step(Bus &bus);
};

[[gnu::cold]] void reportRunawayRoutine(uint16_t address, long limit);

namespace cpu6502_detail {

// The interpreter on one bus. `cpu` is a copy of the registers in the
// caller's frame, so that memory writes cannot make the compiler reload them.
template <class Bus>
struct Core {
    Cpu6502 &cpu;
    Bus &bus;

    // Reads the byte at PC and moves past it.
    [[gnu::always_inline]] uint8_t fetch() { return bus.read(cpu.pc++); }

    // Reads a little-endian word from two addresses.
    [[gnu::always_inline]] uint16_t readWord(uint16_t low, uint16_t high)
    {
        return (uint16_t)(bus.read(low) | bus.read(high) << 8);
    }

    // Pushes one byte; the stack stops at $00 instead of wrapping.
    [[gnu::always_inline]] void push(uint8_t value)
    {
        bus.write(0x0100 + cpu.s, value);
        if (cpu.s != 0)
            cpu.s--;
    }

    // Pulls one byte; the stack stops at $FF instead of wrapping.
    [[gnu::always_inline]] uint8_t pull()
    {
        if (cpu.s != 0xFF)
            cpu.s++;
        return bus.read(0x0100 + cpu.s);
    }

    // Sets Z and N from a result and hands it back.
    [[gnu::always_inline]] uint8_t setZN(uint8_t value)
    {
        cpu.p = (uint8_t)((cpu.p & ~(FLAG_Z | FLAG_N)) | (value ? 0 : FLAG_Z) | (value & FLAG_N));
        return value;
    }

    // Sets or clears one status bit.
    [[gnu::always_inline]] void setFlag(uint8_t flag, bool on)
    {
        cpu.p = on ? (uint8_t)(cpu.p | flag) : (uint8_t)(cpu.p & ~flag);
    }

    // Reads the operand bytes of a mode and gives the effective address
    // (immediate: the operand's own address; relative: the branch target).
    [[gnu::always_inline]] uint16_t effectiveAddress(uint8_t mode)
    {
        switch (mode) {
        case MODE_IMMEDIATE:
            return cpu.pc++;
        case MODE_ABSOLUTE: {
            uint8_t low = fetch();
            return (uint16_t)(low | fetch() << 8);
        }
        case MODE_ABSOLUTE_X: {
            uint8_t low = fetch();
            return (uint16_t)((low | fetch() << 8) + cpu.x);
        }
        case MODE_ABSOLUTE_Y: {
            uint8_t low = fetch();
            return (uint16_t)((low | fetch() << 8) + cpu.y);
        }
        case MODE_ZERO_PAGE:
            return fetch();
        case MODE_ZERO_PAGE_X:
            return (uint8_t)(fetch() + cpu.x);
        case MODE_ZERO_PAGE_Y:
            return (uint8_t)(fetch() + cpu.y);
        case MODE_INDIRECT: {
            uint8_t low = fetch();
            uint16_t pointer = (uint16_t)(low | fetch() << 8);
            return readWord(pointer, (uint16_t)(pointer + 1));
        }
        case MODE_INDEXED_INDIRECT: {
            uint8_t pointer = (uint8_t)(fetch() + cpu.x);
            return readWord(pointer, (uint8_t)(pointer + 1));
        }
        case MODE_INDIRECT_INDEXED: {
            uint8_t pointer = fetch();
            return (uint16_t)(readWord(pointer, (uint8_t)(pointer + 1)) + cpu.y);
        }
        case MODE_RELATIVE: {
            int8_t offset = (int8_t)fetch();
            return (uint16_t)(cpu.pc + offset);
        }
        default:  // implied, accumulator
            return 0;
        }
    }

    // Binary add with carry; SBC comes here with the operand inverted.
    [[gnu::always_inline]] void addWithCarry(uint8_t operand)
    {
        unsigned sum = cpu.a + operand + (cpu.p & FLAG_C);
        setFlag(FLAG_V, (~(cpu.a ^ operand) & (cpu.a ^ sum) & 0x80) != 0);
        setFlag(FLAG_C, sum > 0xFF);
        cpu.a = setZN((uint8_t)sum);
    }

    // Compares a register with the operand as CMP, CPX and CPY do.
    [[gnu::always_inline]] void compare(uint8_t reg, uint8_t operand)
    {
        setFlag(FLAG_C, reg >= operand);
        setZN((uint8_t)(reg - operand));
    }

    // Executes one instruction: its operand by the addressing mode, then the operation.
    [[gnu::always_inline]] void execute()
    {
        uint8_t &a = cpu.a, &x = cpu.x, &y = cpu.y, &s = cpu.s, &p = cpu.p;
        uint16_t &pc = cpu.pc;
        uint8_t opcode = fetch();
        uint8_t mode = modeTable[opcode];
        uint16_t address = effectiveAddress(mode);
        bool onA = mode == MODE_ACCUMULATOR;

        switch (operationTable[opcode]) {
        case OP_ADC: addWithCarry(bus.read(address)); break;
        case OP_SBC: addWithCarry((uint8_t)~bus.read(address)); break;
        case OP_AND: a = setZN(a & bus.read(address)); break;
        case OP_ORA: a = setZN(a | bus.read(address)); break;
        case OP_EOR: a = setZN(a ^ bus.read(address)); break;
        case OP_CMP: compare(a, bus.read(address)); break;
        case OP_CPX: compare(x, bus.read(address)); break;
        case OP_CPY: compare(y, bus.read(address)); break;
        case OP_BIT: {
            uint8_t value = bus.read(address);
            p = (uint8_t)((p & ~(FLAG_Z | FLAG_V | FLAG_N)) | ((a & value) ? 0 : FLAG_Z) | (value & (FLAG_V | FLAG_N)));
            break;
        }
        case OP_LDA: a = setZN(bus.read(address)); break;
        case OP_LDX: x = setZN(bus.read(address)); break;
        case OP_LDY: y = setZN(bus.read(address)); break;
        case OP_STA: bus.write(address, a); break;
        case OP_STX: bus.write(address, x); break;
        case OP_STY: bus.write(address, y); break;

        case OP_ASL: case OP_LSR: case OP_ROL: case OP_ROR: {
            uint8_t value = onA ? a : bus.read(address);
            uint8_t carryIn = p & FLAG_C;
            uint8_t result;
            switch (operationTable[opcode]) {
            case OP_ASL: setFlag(FLAG_C, value & 0x80); result = (uint8_t)(value << 1); break;
            case OP_LSR: setFlag(FLAG_C, value & 0x01); result = value >> 1; break;
            case OP_ROL: setFlag(FLAG_C, value & 0x80); result = (uint8_t)(value << 1 | carryIn); break;
            default: setFlag(FLAG_C, value & 0x01); result = (uint8_t)(value >> 1 | carryIn << 7); break;
            }
            setZN(result);
            if (onA)
                a = result;
            else
                bus.write(address, result);
            break;
        }
        case OP_INC: bus.write(address, setZN((uint8_t)(bus.read(address) + 1))); break;
        case OP_DEC: bus.write(address, setZN((uint8_t)(bus.read(address) - 1))); break;
        case OP_INX: x = setZN((uint8_t)(x + 1)); break;
        case OP_INY: y = setZN((uint8_t)(y + 1)); break;
        case OP_DEX: x = setZN((uint8_t)(x - 1)); break;
        case OP_DEY: y = setZN((uint8_t)(y - 1)); break;

        case OP_BCC: if (!(p & FLAG_C)) pc = address; break;
        case OP_BCS: if (p & FLAG_C) pc = address; break;
        case OP_BNE: if (!(p & FLAG_Z)) pc = address; break;
        case OP_BEQ: if (p & FLAG_Z) pc = address; break;
        case OP_BPL: if (!(p & FLAG_N)) pc = address; break;
        case OP_BMI: if (p & FLAG_N) pc = address; break;
        case OP_BVC: if (!(p & FLAG_V)) pc = address; break;
        case OP_BVS: if (p & FLAG_V) pc = address; break;

        case OP_JMP: pc = address; break;
        case OP_JSR:
            // The return address goes low byte first, so its high byte lies below.
            push((uint8_t)pc);
            push((uint8_t)(pc >> 8));
            pc = address;
            break;
        case OP_RTI:
            p = pull();
            [[fallthrough]];
        case OP_RTS: {
            uint8_t high = pull();
            pc = (uint16_t)(high << 8 | pull());
            break;
        }
        case OP_BRK:
            push((uint8_t)pc);
            push((uint8_t)(pc >> 8));
            push(p);
            p |= FLAG_B;
            pc = readWord(0xFFFE, 0xFFFF);
            break;

        case OP_PHA: push(a); break;
        case OP_PHP: push(p); break;
        case OP_PLA: a = setZN(pull()); break;
        case OP_PLP: p = pull(); break;

        case OP_TAX: x = setZN(a); break;
        case OP_TAY: y = setZN(a); break;
        case OP_TXA: a = setZN(x); break;
        case OP_TYA: a = setZN(y); break;
        case OP_TSX: x = setZN(s); break;
        case OP_TXS: s = x; break;

        case OP_CLC: p &= ~FLAG_C; break;
        case OP_CLD: p &= ~FLAG_D; break;
        case OP_CLI: p &= ~FLAG_I; break;
        case OP_CLV: p &= ~FLAG_V; break;
        case OP_SEC: p |= FLAG_C; break;
        case OP_SED: p |= FLAG_D; break;
        case OP_SEI: p |= FLAG_I; break;

        default:  // NOP and the unimplemented opcodes
            break;
        }
    }
};

}  // namespace cpu6502_detail

// Executes one instruction.
template <CpuBus Bus>
void Cpu6502::step(Bus &bus)
{
    Cpu6502 registers = *this;
    cpu6502_detail::Core<Bus>{registers, bus}.execute();
    *this = registers;
}

// Runs a routine until control reaches $0000; a routine that never gets
// there is cut off so that it cannot hold up the music or the game.
template <CpuBus Bus>
void Cpu6502::runRoutine(Bus &bus, uint16_t address, uint8_t a, uint8_t x, uint8_t y)
{
    this->a = a;
    this->x = x;
    this->y = y;
    p = 0;
    s = 0xFF;
    pc = address;
    Cpu6502 registers = *this;
    cpu6502_detail::Core<Bus> core{registers, bus};
    core.push(0x00);  // the return address $0000 for the final RTS
    core.push(0x00);
    long count = 0;
    while (registers.pc != 0x0000) {
        if (count >= registers.instructionLimit) {
            if (!registers.runawayReported) {
                reportRunawayRoutine(address, registers.instructionLimit);
                registers.runawayReported = true;
            }
            registers.pc = 0x0000;
            break;
        }
        core.execute();
        count++;
    }
    registers.instructionsRun = count;
    *this = registers;
}
