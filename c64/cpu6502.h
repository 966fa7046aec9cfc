// The 6502 that runs a C64 tune's init and play routines against c64Memory.
#pragma once
#include <array>
#include <cstdint>

// The 56 documented operations in alphabetical order, then the unimplemented one.
enum Operation : uint8_t {
    OP_ADC, OP_AND, OP_ASL, OP_BCC, OP_BCS, OP_BEQ, OP_BIT, OP_BMI, OP_BNE, OP_BPL,
    OP_BRK, OP_BVC, OP_BVS, OP_CLC, OP_CLD, OP_CLI, OP_CLV, OP_CMP, OP_CPX, OP_CPY,
    OP_DEC, OP_DEX, OP_DEY, OP_EOR, OP_INC, OP_INX, OP_INY, OP_JMP, OP_JSR, OP_LDA,
    OP_LDX, OP_LDY, OP_LSR, OP_NOP, OP_ORA, OP_PHA, OP_PHP, OP_PLA, OP_PLP, OP_ROL,
    OP_ROR, OP_RTI, OP_RTS, OP_SBC, OP_SEC, OP_SED, OP_SEI, OP_STA, OP_STX, OP_STY,
    OP_TAX, OP_TAY, OP_TSX, OP_TXA, OP_TXS, OP_TYA,
    OP_UNIMPLEMENTED
};

enum AddressingMode : uint8_t {
    MODE_IMPLIED, MODE_IMMEDIATE, MODE_ABSOLUTE, MODE_ABSOLUTE_X, MODE_ABSOLUTE_Y,
    MODE_ZERO_PAGE, MODE_ZERO_PAGE_X, MODE_ZERO_PAGE_Y, MODE_INDIRECT,
    MODE_INDEXED_INDIRECT, MODE_INDIRECT_INDEXED, MODE_ACCUMULATOR, MODE_RELATIVE
};

extern const std::array<uint8_t, 256> operationTable;
extern const std::array<uint8_t, 256> modeTable;

enum : uint8_t {
    FLAG_C = 0x01, FLAG_Z = 0x02, FLAG_I = 0x04, FLAG_D = 0x08,
    FLAG_B = 0x10, FLAG_V = 0x40, FLAG_N = 0x80
};

struct Cpu6502 {
    uint8_t a, x, y, s, p;
    uint16_t pc;                   // $0000: no routine running
    long instructionLimit;         // a routine is cut off after this many instructions
    long instructionsRun;          // by the last runRoutine
    bool runawayReported;          // the cut-off is reported once per run of the game

    void reset();
    void runRoutine(uint16_t address, uint8_t a, uint8_t x, uint8_t y);
    void step();
};

// About one second of real C64 time at the 6502's usual three cycles per instruction.
enum { CPU_INSTRUCTION_LIMIT = 330000 };

extern Cpu6502 cpu6502;
