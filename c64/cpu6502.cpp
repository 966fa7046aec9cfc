// The 6502 interpreter: operand forming per addressing mode, then one case per operation.
#include "c64/cpu6502.h"
#include <cstdio>
#include "c64/c64_memory.h"

Cpu6502 cpu6502 = {0, 0, 0, 0xFF, 0, 0, CPU_INSTRUCTION_LIMIT, 0, false};

// Reads the byte at PC and moves past it.
[[gnu::always_inline]] static inline uint8_t fetch(Cpu6502 &cpu)
{
    return c64Memory.read(cpu.pc++);
}

// Reads a little-endian word from two addresses.
[[gnu::always_inline]] static inline uint16_t readWord(uint16_t low, uint16_t high)
{
    return (uint16_t)(c64Memory.read(low) | c64Memory.read(high) << 8);
}

// Pushes one byte; the stack stops at $00 instead of wrapping.
[[gnu::always_inline]] static inline void push(Cpu6502 &cpu, uint8_t value)
{
    c64Memory.write(0x0100 + cpu.s, value);
    if (cpu.s != 0)
        cpu.s--;
}

// Pulls one byte; the stack stops at $FF instead of wrapping.
[[gnu::always_inline]] static inline uint8_t pull(Cpu6502 &cpu)
{
    if (cpu.s != 0xFF)
        cpu.s++;
    return c64Memory.read(0x0100 + cpu.s);
}

// Sets Z and N from a result and hands it back.
[[gnu::always_inline]] static inline uint8_t setZN(Cpu6502 &cpu, uint8_t value)
{
    cpu.p = (uint8_t)((cpu.p & ~(FLAG_Z | FLAG_N)) | (value ? 0 : FLAG_Z) | (value & FLAG_N));
    return value;
}

// Sets or clears one status bit.
[[gnu::always_inline]] static inline void setFlag(Cpu6502 &cpu, uint8_t flag, bool on)
{
    cpu.p = on ? (uint8_t)(cpu.p | flag) : (uint8_t)(cpu.p & ~flag);
}

// Reads the operand bytes of a mode and gives the effective address
// (immediate: the operand's own address; relative: the branch target).
[[gnu::always_inline]] static inline uint16_t effectiveAddress(Cpu6502 &cpu, uint8_t mode)
{
    switch (mode) {
    case MODE_IMMEDIATE:
        return cpu.pc++;
    case MODE_ABSOLUTE: {
        uint8_t low = fetch(cpu);
        return (uint16_t)(low | fetch(cpu) << 8);
    }
    case MODE_ABSOLUTE_X: {
        uint8_t low = fetch(cpu);
        return (uint16_t)((low | fetch(cpu) << 8) + cpu.x);
    }
    case MODE_ABSOLUTE_Y: {
        uint8_t low = fetch(cpu);
        return (uint16_t)((low | fetch(cpu) << 8) + cpu.y);
    }
    case MODE_ZERO_PAGE:
        return fetch(cpu);
    case MODE_ZERO_PAGE_X:
        return (uint8_t)(fetch(cpu) + cpu.x);
    case MODE_ZERO_PAGE_Y:
        return (uint8_t)(fetch(cpu) + cpu.y);
    case MODE_INDIRECT: {
        uint8_t low = fetch(cpu);
        uint16_t pointer = (uint16_t)(low | fetch(cpu) << 8);
        return readWord(pointer, (uint16_t)(pointer + 1));
    }
    case MODE_INDEXED_INDIRECT: {
        uint8_t pointer = (uint8_t)(fetch(cpu) + cpu.x);
        return readWord(pointer, (uint8_t)(pointer + 1));
    }
    case MODE_INDIRECT_INDEXED: {
        uint8_t pointer = fetch(cpu);
        return (uint16_t)(readWord(pointer, (uint8_t)(pointer + 1)) + cpu.y);
    }
    case MODE_RELATIVE: {
        int8_t offset = (int8_t)fetch(cpu);
        return (uint16_t)(cpu.pc + offset);
    }
    default:  // implied, accumulator
        return 0;
    }
}

// Binary add with carry; SBC comes here with the operand inverted.
[[gnu::always_inline]] static inline void addWithCarry(Cpu6502 &cpu, uint8_t operand)
{
    unsigned sum = cpu.a + operand + (cpu.p & FLAG_C);
    setFlag(cpu, FLAG_V, (~(cpu.a ^ operand) & (cpu.a ^ sum) & 0x80) != 0);
    setFlag(cpu, FLAG_C, sum > 0xFF);
    cpu.a = setZN(cpu, (uint8_t)sum);
}

// Compares a register with the operand as CMP, CPX and CPY do.
[[gnu::always_inline]] static inline void compare(Cpu6502 &cpu, uint8_t reg, uint8_t operand)
{
    setFlag(cpu, FLAG_C, reg >= operand);
    setZN(cpu, (uint8_t)(reg - operand));
}

// A, X, Y and P cleared, the stack pointer at the top.
void Cpu6502::reset()
{
    a = x = y = p = 0;
    s = 0xFF;
}

// Executes one instruction. Runs on a copy of the registers that lives in the
// caller's frame, so that memory writes cannot make the compiler reload them.
[[gnu::always_inline]] static inline void execute(Cpu6502 &cpu)
{
    uint8_t &a = cpu.a, &x = cpu.x, &y = cpu.y, &s = cpu.s, &p = cpu.p;
    uint16_t &pc = cpu.pc;
    uint8_t opcode = fetch(cpu);
    uint8_t mode = modeTable[opcode];
    uint16_t address = effectiveAddress(cpu, mode);
    bool onA = mode == MODE_ACCUMULATOR;

    switch (operationTable[opcode]) {
    case OP_ADC: addWithCarry(cpu, c64Memory.read(address)); break;
    case OP_SBC: addWithCarry(cpu, (uint8_t)~c64Memory.read(address)); break;
    case OP_AND: a = setZN(cpu, a & c64Memory.read(address)); break;
    case OP_ORA: a = setZN(cpu, a | c64Memory.read(address)); break;
    case OP_EOR: a = setZN(cpu, a ^ c64Memory.read(address)); break;
    case OP_CMP: compare(cpu, a, c64Memory.read(address)); break;
    case OP_CPX: compare(cpu, x, c64Memory.read(address)); break;
    case OP_CPY: compare(cpu, y, c64Memory.read(address)); break;
    case OP_BIT: {
        uint8_t value = c64Memory.read(address);
        p = (uint8_t)((p & ~(FLAG_Z | FLAG_V | FLAG_N)) | ((a & value) ? 0 : FLAG_Z) | (value & (FLAG_V | FLAG_N)));
        break;
    }
    case OP_LDA: a = setZN(cpu, c64Memory.read(address)); break;
    case OP_LDX: x = setZN(cpu, c64Memory.read(address)); break;
    case OP_LDY: y = setZN(cpu, c64Memory.read(address)); break;
    case OP_STA: c64Memory.write(address, a); break;
    case OP_STX: c64Memory.write(address, x); break;
    case OP_STY: c64Memory.write(address, y); break;

    case OP_ASL: case OP_LSR: case OP_ROL: case OP_ROR: {
        uint8_t value = onA ? a : c64Memory.read(address);
        uint8_t carryIn = p & FLAG_C;
        uint8_t result;
        switch (operationTable[opcode]) {
        case OP_ASL: setFlag(cpu, FLAG_C, value & 0x80); result = (uint8_t)(value << 1); break;
        case OP_LSR: setFlag(cpu, FLAG_C, value & 0x01); result = value >> 1; break;
        case OP_ROL: setFlag(cpu, FLAG_C, value & 0x80); result = (uint8_t)(value << 1 | carryIn); break;
        default: setFlag(cpu, FLAG_C, value & 0x01); result = (uint8_t)(value >> 1 | carryIn << 7); break;
        }
        setZN(cpu, result);
        if (onA)
            a = result;
        else
            c64Memory.write(address, result);
        break;
    }
    case OP_INC: c64Memory.write(address, setZN(cpu, (uint8_t)(c64Memory.read(address) + 1))); break;
    case OP_DEC: c64Memory.write(address, setZN(cpu, (uint8_t)(c64Memory.read(address) - 1))); break;
    case OP_INX: x = setZN(cpu, (uint8_t)(x + 1)); break;
    case OP_INY: y = setZN(cpu, (uint8_t)(y + 1)); break;
    case OP_DEX: x = setZN(cpu, (uint8_t)(x - 1)); break;
    case OP_DEY: y = setZN(cpu, (uint8_t)(y - 1)); break;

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
        push(cpu, (uint8_t)pc);
        push(cpu, (uint8_t)(pc >> 8));
        pc = address;
        break;
    case OP_RTI:
        p = pull(cpu);
        [[fallthrough]];
    case OP_RTS: {
        uint8_t high = pull(cpu);
        pc = (uint16_t)(high << 8 | pull(cpu));
        break;
    }
    case OP_BRK:
        push(cpu, (uint8_t)pc);
        push(cpu, (uint8_t)(pc >> 8));
        push(cpu, p);
        p |= FLAG_B;
        pc = readWord(0xFFFE, 0xFFFF);
        break;

    case OP_PHA: push(cpu, a); break;
    case OP_PHP: push(cpu, p); break;
    case OP_PLA: a = setZN(cpu, pull(cpu)); break;
    case OP_PLP: p = pull(cpu); break;

    case OP_TAX: x = setZN(cpu, a); break;
    case OP_TAY: y = setZN(cpu, a); break;
    case OP_TXA: a = setZN(cpu, x); break;
    case OP_TYA: a = setZN(cpu, y); break;
    case OP_TSX: x = setZN(cpu, s); break;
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

// Executes one instruction.
void Cpu6502::step()
{
    Cpu6502 cpu = *this;
    execute(cpu);
    *this = cpu;
}

// Runs a routine until control reaches $0000; a routine that never gets
// there is cut off so that it cannot hold up the music or the game.
void Cpu6502::runRoutine(uint16_t address, uint8_t a, uint8_t x, uint8_t y)
{
    this->a = a;
    this->x = x;
    this->y = y;
    p = 0;
    s = 0xFF;
    pc = address;
    push(*this, 0x00);  // the return address $0000 for the final RTS
    push(*this, 0x00);
    Cpu6502 cpu = *this;
    long count = 0;
    while (cpu.pc != 0x0000) {
        if (count >= instructionLimit) {
            if (!runawayReported) {
                fprintf(stderr, "C64 tune: the routine at $%04X did not return within %ld instructions; cut off\n",
                        address, instructionLimit);
                runawayReported = true;
            }
            cpu.pc = 0x0000;
            break;
        }
        execute(cpu);
        count++;
    }
    cpu.instructionsRun = count;
    cpu.runawayReported = runawayReported;
    *this = cpu;
}
