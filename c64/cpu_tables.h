// The 6502's opcode matrix: the operation and the addressing mode of each opcode.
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
