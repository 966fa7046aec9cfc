// The 6502: decoding tables, operand forming, arithmetic and the stack rules of the tune player.
#include <gtest/gtest.h>
#include "c64/cpu6502.h"
#include "tests/c64/c64_fixture.h"

// The processor on its own runs on flat RAM; where the memory map matters, on the C64's.
using Cpu = BusTest<FlatMemory>;
using CpuOnTheC64 = C64Test;

TEST(CpuTables, DocumentedOpcodesAndTheRestUnimplemented)
{
    int documented = 0;
    for (int op = 0; op < 256; op++)
        if (operationTable[op] != OP_UNIMPLEMENTED)
            documented++;
    EXPECT_EQ(documented, 151);
    EXPECT_EQ(operationTable[0x6C], OP_JMP);
    EXPECT_EQ(modeTable[0x6C], MODE_INDIRECT);
    EXPECT_EQ(modeTable[0xB6], MODE_ZERO_PAGE_Y);
    EXPECT_EQ(modeTable[0xBE], MODE_ABSOLUTE_Y);
    EXPECT_EQ(operationTable[0x02], OP_UNIMPLEMENTED);
    EXPECT_EQ(operationTable[0xFF], OP_UNIMPLEMENTED);
}

TEST_F(Cpu, RtsAloneWritesOnlyTheSentinels)
{
    poke(0x1000, {0x60});
    run(0x1000, 1, 2, 3);
    EXPECT_EQ(cpu.instructionsRun, 1);
    EXPECT_EQ(cpu.pc, 0);
    for (int i = 0; i < 0x100; i++)
        EXPECT_EQ(memory.ram[0x100 + i], 0) << i;
    EXPECT_EQ(cpu.s, 0xFF);
}

TEST_F(Cpu, RoutineAtZeroRunsNothing)
{
    poke(0x0000, {0xA9, 0x55, 0x85, 0x10});  // would store $55 at $10
    run(0x0000, 0, 0, 0);
    EXPECT_EQ(cpu.instructionsRun, 0);
    EXPECT_EQ(memory.ram[0x10], 0);
}

TEST_F(Cpu, UnimplementedOpcodeIsAOneByteNoOp)
{
    // $02 then LDX #$07 then STX $20 then RTS: the LDX must be fetched as an opcode.
    poke(0x1000, {0x02, 0xA2, 0x07, 0x86, 0x20, 0x60});
    run(0x1000, 0x11, 0, 0x22);
    EXPECT_EQ(memory.ram[0x20], 7);
    EXPECT_EQ(cpu.a, 0x11);
    EXPECT_EQ(cpu.y, 0x22);
    EXPECT_EQ(cpu.instructionsRun, 4);
}

TEST_F(Cpu, JmpIndirectCarriesIntoTheNextPage)
{
    poke(0x1000, {0x6C, 0xFF, 0x10});
    poke(0x10FF, {0x00});
    poke(0x1100, {0x20});
    // A read that wrapped within the page would take $6C from $1000 and jump to $6C00 instead.
    poke(0x2000, {0xA9, 0x42, 0x85, 0x30, 0x60});
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x30], 0x42);
}

TEST_F(Cpu, IndirectIndexedPointerWrapsInPageZero)
{
    poke(0x00FF, {0x00});
    poke(0x0000, {0x30});  // pointer $3000
    poke(0x3005, {0x99});
    poke(0x1000, {0xB1, 0xFF, 0x85, 0x40, 0x60});  // LDA ($FF),Y; STA $40
    run(0x1000, 0, 0, 5);
    EXPECT_EQ(memory.ram[0x40], 0x99);
}

TEST_F(Cpu, IndexedIndirectPointerWrapsInPageZero)
{
    poke(0x00FF, {0x34});
    poke(0x0000, {0x12});  // pointer $1234 at $FF/$00
    poke(0x1234, {0x5A});
    poke(0x1000, {0xA1, 0xFE, 0x85, 0x40, 0x60});  // LDA ($FE,X) with X = 1
    run(0x1000, 0, 1, 0);
    EXPECT_EQ(memory.ram[0x40], 0x5A);
}

TEST_F(Cpu, ZeroPageIndexStaysInPageZeroAndAbsoluteIndexWraps)
{
    poke(0x0010, {0x77});
    poke(0x0005, {0x66});
    poke(0x0002, {0x55});
    poke(0x1000, {0xB5, 0x20, 0x85, 0x40,         // LDA $20,X with X = $F0 -> $10
                  0xBE, 0xFF, 0xFF, 0x86, 0x41,   // LDX $FFFF,Y with Y = 6 -> $0005
                  0x96, 0xFD,                     // STX $FD,Y -> $03
                  0xB6, 0xFC, 0x86, 0x42,         // LDX $FC,Y -> $02; STX $42
                  0x60});
    run(0x1000, 0, 0xF0, 6);
    EXPECT_EQ(memory.ram[0x40], 0x77);
    EXPECT_EQ(memory.ram[0x41], 0x66);
    EXPECT_EQ(memory.ram[0x03], 0x66);
    EXPECT_EQ(memory.ram[0x42], 0x55);
}

TEST_F(Cpu, AslOfMemoryWritesOnceAndSetsCarryAndZero)
{
    poke(0x0050, {0x80});
    poke(0x1000, {0x06, 0x50, 0x08, 0x68, 0x85, 0x51, 0x60});  // ASL $50; PHP; PLA; STA $51
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x50], 0);
    EXPECT_EQ(memory.ram[0x51] & (FLAG_C | FLAG_Z | FLAG_N), FLAG_C | FLAG_Z);
}

TEST_F(Cpu, ShiftsAndRotatesOnTheAccumulator)
{
    struct Case { uint8_t opcode, a, carryIn, result, carryOut; };
    const Case cases[] = {
        {0x0A, 0x81, 0, 0x02, 1},  // ASL A
        {0x4A, 0x81, 0, 0x40, 1},  // LSR A
        {0x2A, 0x40, 1, 0x81, 0},  // ROL A
        {0x6A, 0x02, 1, 0x81, 0},  // ROR A
    };
    for (const Case &c : cases) {
        // CLC or SEC; the shift; STA $60; PHP; PLA; STA $61
        poke(0x1000, {c.carryIn ? 0x38 : 0x18, c.opcode, 0x85, 0x60, 0x08, 0x68, 0x85, 0x61, 0x60});
        run(0x1000, c.a, 0, 0);
        EXPECT_EQ(memory.ram[0x60], c.result) << std::hex << (int)c.opcode;
        EXPECT_EQ(memory.ram[0x61] & FLAG_C, c.carryOut) << std::hex << (int)c.opcode;
    }
}

// One instruction with chosen A, X and flags; A afterwards and the flags that must be set and clear.
struct FlagCase {
    const char *what;
    uint8_t opcode, operand, a, x, flagsIn;
    uint8_t aOut, flagsSet, flagsClear;
};

TEST_F(Cpu, ArithmeticAndCompareFlags)
{
    const FlagCase cases[] = {
        {"CPX #$10 with X=$20", 0xE0, 0x10, 0x00, 0x20, 0, 0x00, FLAG_C, FLAG_Z | FLAG_N},
        {"CPX equal", 0xE0, 0x20, 0x00, 0x20, 0, 0x00, FLAG_C | FLAG_Z, FLAG_N},
        {"CMP less", 0xC9, 0x30, 0x10, 0, 0, 0x10, FLAG_N, FLAG_C | FLAG_Z},
        {"ADC $50+$50", 0x69, 0x50, 0x50, 0, 0, 0xA0, FLAG_V | FLAG_N, FLAG_C | FLAG_Z},
        {"ADC $50+$90", 0x69, 0x90, 0x50, 0, 0, 0xE0, FLAG_N, FLAG_V | FLAG_C},
        {"ADC $D0+$90", 0x69, 0x90, 0xD0, 0, 0, 0x60, FLAG_V | FLAG_C, FLAG_N | FLAG_Z},
        {"ADC with carry in", 0x69, 0xFF, 0x00, 0, FLAG_C, 0x00, FLAG_C | FLAG_Z, FLAG_V},
        {"ADC clears V", 0x69, 0x01, 0x01, 0, FLAG_V, 0x02, 0, FLAG_V | FLAG_N},
        {"decimal flag ignored", 0x69, 0x01, 0x09, 0, FLAG_D, 0x0A, FLAG_D, FLAG_C},
        {"SBC no borrow", 0xE9, 0x01, 0x05, 0, FLAG_C, 0x04, FLAG_C, FLAG_V | FLAG_N},
        {"SBC borrow", 0xE9, 0x06, 0x05, 0, FLAG_C, 0xFF, FLAG_N, FLAG_C | FLAG_V},
        {"SBC overflow", 0xE9, 0x01, 0x80, 0, FLAG_C, 0x7F, FLAG_V | FLAG_C, FLAG_N},
        {"SBC decimal ignored", 0xE9, 0x01, 0x10, 0, FLAG_C | FLAG_D, 0x0F, FLAG_C, FLAG_N},
        {"BIT $40 holding $C0", 0x24, 0x40, 0x01, 0, 0, 0x01, FLAG_Z | FLAG_V | FLAG_N, 0},
        {"BIT $41 holding $00", 0x24, 0x41, 0x01, 0, FLAG_V | FLAG_N, 0x01, FLAG_Z, FLAG_V | FLAG_N},
        // NOP; NOP between the PLP and the PHP: every bit goes through as it was
        {"PLP/PHP keep B and bit 5", 0xEA, 0xEA, 0x00, 0, 0x30, 0x00, 0x30, 0},
        {"PLP/PHP add neither", 0xEA, 0xEA, 0x00, 0, 0xCF, 0x00, 0xCF, 0x30},
    };
    for (const FlagCase &c : cases) {
        poke(0x40, {0xC0});
        // LDA $70; PHA; LDA #a; PLP (the incoming flags); op; PHP; STA $60; PLA; STA $61
        poke(0x70, {c.flagsIn});
        poke(0x1000, {0xA5, 0x70, 0x48, 0xA9, c.a, 0x28, c.opcode, c.operand, 0x08, 0x85, 0x60, 0x68, 0x85, 0x61, 0x60});
        run(0x1000, 0, c.x, 0);
        EXPECT_EQ(memory.ram[0x60], c.aOut) << c.what;
        uint8_t p = memory.ram[0x61];
        EXPECT_EQ(p & c.flagsSet, c.flagsSet) << c.what;
        EXPECT_EQ(p & c.flagsClear, 0) << c.what;
    }
}

// The loads, pulls, transfers and steps set N and Z from the value they leave,
// whatever the flags were before: each case runs with the opposite flags set.
TEST_F(Cpu, RegisterResultsSetNegativeAndZero)
{
    enum Reg { A, X, Y };
    struct Case {
        const char *what;
        std::initializer_list<int> code;
        uint8_t a, x, y;
        Reg reg;
        uint8_t result;
    };
    const Case cases[] = {
        {"PLA $00", {0x48, 0x68}, 0x00, 0, 0, A, 0x00},   {"PLA $80", {0x48, 0x68}, 0x80, 0, 0, A, 0x80},
        {"TAX $00", {0xAA}, 0x00, 1, 0, X, 0x00},         {"TAX $80", {0xAA}, 0x80, 1, 0, X, 0x80},
        {"TAY $00", {0xA8}, 0x00, 0, 1, Y, 0x00},         {"TAY $80", {0xA8}, 0x80, 0, 1, Y, 0x80},
        {"TXA $00", {0x8A}, 0x01, 0x00, 0, A, 0x00},      {"TXA $80", {0x8A}, 0x01, 0x80, 0, A, 0x80},
        {"TYA $00", {0x98}, 0x01, 0, 0x00, A, 0x00},      {"TYA $80", {0x98}, 0x01, 0, 0x80, A, 0x80},
        {"INX to $00", {0xE8}, 0, 0xFF, 0, X, 0x00},      {"INX to $80", {0xE8}, 0, 0x7F, 0, X, 0x80},
        {"INY to $00", {0xC8}, 0, 0, 0xFF, Y, 0x00},      {"INY to $80", {0xC8}, 0, 0, 0x7F, Y, 0x80},
        {"DEX to $00", {0xCA}, 0, 0x01, 0, X, 0x00},      {"DEX to $80", {0xCA}, 0, 0x81, 0, X, 0x80},
        {"DEY to $00", {0x88}, 0, 0, 0x01, Y, 0x00},      {"DEY to $80", {0x88}, 0, 0, 0x81, Y, 0x80},
        {"LDX #$00", {0xA2, 0x00}, 0, 1, 0, X, 0x00},     {"LDX #$80", {0xA2, 0x80}, 0, 1, 0, X, 0x80},
        {"LDY #$00", {0xA0, 0x00}, 0, 0, 1, Y, 0x00},     {"LDY #$80", {0xA0, 0x80}, 0, 0, 1, Y, 0x80},
        {"LDA #$00", {0xA9, 0x00}, 1, 0, 0, A, 0x00},     {"LDA #$80", {0xA9, 0x80}, 1, 0, 0, A, 0x80},
    };
    for (const Case &c : cases) {
        uint8_t wrongFlags = c.result == 0 ? FLAG_N : FLAG_Z;
        poke(0x70, {wrongFlags, c.a});
        // LDA $70; PHA; LDA $71; PLP (the wrong flags); the code; PHP; STA $60; STX $62; STY $63; PLA; STA $61
        poke(0x1000, {0xA5, 0x70, 0x48, 0xA5, 0x71, 0x28});
        uint16_t at = 0x1006;
        for (int b : c.code)
            poke(at++, {b});
        poke(at, {0x08, 0x85, 0x60, 0x86, 0x62, 0x84, 0x63, 0x68, 0x85, 0x61, 0x60});
        run(0x1000, 0, c.x, c.y);
        const uint8_t registers[3] = {memory.ram[0x60], memory.ram[0x62], memory.ram[0x63]};
        EXPECT_EQ(registers[c.reg], c.result) << c.what;
        uint8_t p = memory.ram[0x61];
        EXPECT_EQ((p & FLAG_Z) != 0, c.result == 0) << c.what;
        EXPECT_EQ((p & FLAG_N) != 0, c.result == 0x80) << c.what;
    }
}

// TSX sets N and Z from S; TXS changes no flag. One step each, on set registers.
TEST_F(Cpu, StackPointerTransfers)
{
    struct Case {
        const char *what;
        uint8_t opcode, x, s, flagsIn, xOut, sOut, flagsOut;
    };
    const Case cases[] = {
        {"TSX $80", 0xBA, 0x01, 0x80, FLAG_Z, 0x80, 0x80, FLAG_N},
        {"TSX $00", 0xBA, 0x01, 0x00, FLAG_N, 0x00, 0x00, FLAG_Z},
        {"TXS $80", 0x9A, 0x80, 0xFF, FLAG_Z, 0x80, 0x80, FLAG_Z},
        {"TXS $00", 0x9A, 0x00, 0xFF, FLAG_N, 0x00, 0x00, FLAG_N},
    };
    for (const Case &c : cases) {
        poke(0x1000, {c.opcode});
        cpu.pc = 0x1000;
        cpu.x = c.x;
        cpu.s = c.s;
        cpu.p = c.flagsIn;
        cpu.step(memory);
        EXPECT_EQ(cpu.x, c.xOut) << c.what;
        EXPECT_EQ(cpu.s, c.sOut) << c.what;
        EXPECT_EQ(cpu.p, c.flagsOut) << c.what;
    }
}

TEST_F(Cpu, StackStopsAtItsEnds)
{
    cpu.a = cpu.x = cpu.y = 0;
    // PLA with S = $FF: reads $01FF and leaves S alone.
    poke(0x1000, {0x68});
    memory.ram[0x1FF] = 0x5C;
    cpu.s = 0xFF;
    cpu.pc = 0x1000;
    cpu.step(memory);
    EXPECT_EQ(cpu.a, 0x5C);
    EXPECT_EQ(cpu.s, 0xFF);
    // PHA with S = $00: writes $0100 and leaves S alone.
    poke(0x1001, {0x48, 0x48});
    cpu.s = 0x00;
    cpu.a = 0x3E;
    cpu.step(memory);
    EXPECT_EQ(memory.ram[0x100], 0x3E);
    EXPECT_EQ(cpu.s, 0x00);
    cpu.a = 0x3F;
    cpu.step(memory);
    EXPECT_EQ(memory.ram[0x100], 0x3F);
    EXPECT_EQ(memory.ram[0x1FF], 0x5C);
}

TEST_F(Cpu, JsrPushesHighByteBelowAndRtsReturnsExactly)
{
    // $1000: JSR $2000; STA $41; RTS.  $2000: TSX; STX $40; LDA $01FC; STA $42; LDA $01FD; STA $43; LDA #9; RTS
    poke(0x1000, {0x20, 0x00, 0x20, 0x85, 0x41, 0x60});
    poke(0x2000, {0xBA, 0x86, 0x40, 0xAD, 0xFC, 0x01, 0x85, 0x42, 0xAD, 0xFD, 0x01, 0x85, 0x43, 0xA9, 0x09, 0x60});
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x40], 0xFB);  // two sentinels and two return bytes
    EXPECT_EQ(memory.ram[0x42], 0x10);  // high byte at the lower address
    EXPECT_EQ(memory.ram[0x43], 0x03);  // low byte above: the next instruction, no -1
    EXPECT_EQ(memory.ram[0x41], 0x09);  // execution went on at $1003
}

TEST_F(Cpu, BrkThroughAZeroVectorEndsTheRoutine)
{
    // LDA #1; STA $40; LDA #$CB; PHA; PLP (N, V, D, Z and C); BRK; STA $41
    poke(0x1000, {0xA9, 0x01, 0x85, 0x40, 0xA9, 0xCB, 0x48, 0x28, 0x00, 0x85, 0x41});
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x40], 1);
    EXPECT_EQ(memory.ram[0x41], 0);
    EXPECT_EQ(cpu.p, 0xCB | FLAG_B);  // B set afterwards, I left alone
    // The pushes: return address $1009 high below low, then P as it was.
    EXPECT_EQ(memory.ram[0x1FD], 0x09);
    EXPECT_EQ(memory.ram[0x1FC], 0x10);
    EXPECT_EQ(memory.ram[0x1FB], 0xCB);
}

TEST_F(CpuOnTheC64, BrkJumpsThroughTheVectorInTheTopStore)
{
    // The vector at $FFFE lives in the $E000 store, so a routine has to write it there.
    poke(0x1000, {0xA9, 0x00, 0x8D, 0xFE, 0xFF, 0xA9, 0x20, 0x8D, 0xFF, 0xFF, 0x00});
    poke(0x2000, {0xA9, 0x77, 0x85, 0x40, 0x4C, 0x00, 0x00});  // ... JMP $0000 ends it
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x40], 0x77);
}

TEST_F(Cpu, RtiRestoresFlagsAndReturnsWithoutIncrement)
{
    // Low byte pushed first, high byte below it, P on top, as BRK leaves them:
    // LDA #$05; PHA; LDA #$30; PHA; LDA #$D3; PHA; RTI -> $3005 with P = $D3 (B set, bit 5 clear)
    poke(0x1000, {0xA9, 0x05, 0x48, 0xA9, 0x30, 0x48, 0xA9, 0xD3, 0x48, 0x40});
    poke(0x3005, {0x08, 0x68, 0x85, 0x40, 0x60});  // PHP; PLA; STA $40
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x40], 0xD3);
}

TEST_F(Cpu, RunawayRoutineIsCutOffAndReportedOnce)
{
    poke(0x1000, {0x4C, 0x00, 0x10});  // JMP $1000 forever
    cpu.runawayReported = false;
    cpu.instructionLimit = 1000;
    testing::internal::CaptureStderr();
    run(0x1000, 0, 0, 0);
    run(0x1000, 0, 0, 0);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cpu.instructionsRun, 1000);
    EXPECT_NE(report.find("$1000"), std::string::npos);
    EXPECT_EQ(report.find("$1000"), report.rfind("$1000"));  // once
}

// Each branch is taken on its own flag's state and on nothing else.
TEST_F(Cpu, EveryBranchTestsItsFlag)
{
    struct Case {
        uint8_t opcode, flag;
        bool takenWhenSet;
    };
    const Case cases[] = {
        {0x90, FLAG_C, false}, {0xB0, FLAG_C, true}, {0xD0, FLAG_Z, false}, {0xF0, FLAG_Z, true},
        {0x10, FLAG_N, false}, {0x30, FLAG_N, true}, {0x50, FLAG_V, false}, {0x70, FLAG_V, true},
    };
    for (const Case &c : cases) {
        for (bool set : {false, true}) {
            // every other flag the other way
            uint8_t flags = set ? c.flag : (uint8_t)((FLAG_C | FLAG_Z | FLAG_N | FLAG_V) & ~c.flag);
            poke(0x40, {0});
            poke(0x70, {flags});
            // LDA $70; PHA; PLP; the branch over INC $40; RTS
            poke(0x1000, {0xA5, 0x70, 0x48, 0x28, c.opcode, 0x02, 0xE6, 0x40, 0x60});
            run(0x1000, 0, 0, 0);
            EXPECT_EQ(memory.ram[0x40] == 0, set == c.takenWhenSet) << std::hex << (int)c.opcode << " flag set " << set;
        }
    }
}

TEST_F(Cpu, BranchesBackwardAndForward)
{
    // LDX #5; loop: INC $40; DEX; BNE loop; BEQ skip; INC $41; skip: RTS
    poke(0x1000, {0xA2, 0x05, 0xE6, 0x40, 0xCA, 0xD0, 0xFB, 0xF0, 0x02, 0xE6, 0x41, 0x60});
    run(0x1000, 0, 0, 0);
    EXPECT_EQ(memory.ram[0x40], 5);
    EXPECT_EQ(memory.ram[0x41], 0);
}
