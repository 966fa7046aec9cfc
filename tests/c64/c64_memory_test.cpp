// The C64 memory map: which store answers, the SID window and its mirrors, clearing.
#include <gtest/gtest.h>
#include "tests/c64/c64_fixture.h"

using Memory = C64Test;

TEST_F(Memory, VolumeWriteLandsInTheIoStoreAndReachesTheChip)
{
    // The register is the address's low five bits: $D418 & $1F = $18 = 24.
    memory.write(0xD418, 0x0F);
    EXPECT_EQ(memory.storeD000[0x418], 0x0F);
    ASSERT_EQ(recorder->count, 1);
    EXPECT_EQ(recorder->pairs[0].reg, 24);
    EXPECT_EQ(recorder->pairs[0].value, 0x0F);
}

TEST_F(Memory, SidWindowMirrorsEvery32BytesAndEndsAtItsEdges)
{
    struct Case { uint16_t address; int reg; };  // reg -1: nothing reaches the chip
    // Folding by 32 gives $D438 -> $18 = 24 and $D5E4 -> 4; $D3FF and $D800 lie one byte outside
    // either end of the window.
    const Case cases[] = {
        {0xD400, 0}, {0xD438, 24}, {0xD7FF, 31}, {0xD41F, 31}, {0xD5E4, 4},
        {0xD800, -1}, {0xD3FF, -1}, {0xDC00, -1}, {0x5418, -1},
    };
    for (const Case &c : cases) {
        // The recorder is shared by all cases, so it is emptied for pairs[0] to be this case's own
        // write.
        recorder->count = 0;
        memory.write(c.address, 0x21);
        if (c.reg < 0) {
            EXPECT_EQ(recorder->count, 0) << std::hex << c.address;
        } else {
            ASSERT_EQ(recorder->count, 1) << std::hex << c.address;
            EXPECT_EQ(recorder->pairs[0].reg, c.reg) << std::hex << c.address;
        }
    }
}

// A read answers zero; the warning comes once, with the count, when the tune stops.
TEST_F(Memory, SidReadsAnswerZeroAndAreCountedInOneWarning)
{
    // The count is not tied to this test's memory object; reporting first resets whatever earlier
    // tests left in it.
    reportSidPeeks();
    // Different non-zero bytes in both places behind the address, so a zero can come from neither.
    memory.ram[0xD41B] = 0x44;
    memory.storeD000[0x41B] = 0x55;
    testing::internal::CaptureStdout();
    EXPECT_EQ(memory.read(0xD41B), 0);
    // With the read above this makes 1000, running from $D400 to $D7E6.
    for (int i = 0; i < 999; i++)
        memory.read(0xD400 + i % 0x400);
    std::string during = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(reportSidPeeks(), 1000u);
    // The first report has reset the count, so this one returns 0 and adds no second line to the
    // captured text.
    EXPECT_EQ(reportSidPeeks(), 0u);
    std::string after = testing::internal::GetCapturedStdout();
    EXPECT_EQ(during, "");
    EXPECT_EQ(after, "WARNING: SID-PEEK! (1000 reads)\n");
    EXPECT_EQ(recorder->count, 0);
}

TEST_F(Memory, StoresHideWhatTheLoaderPutInRam)
{
    // The poke lands in RAM underneath, while the read is answered by the still empty store; $9FFF
    // is the last address below it.
    memory.pokeRam(0xA000, 0x60);
    EXPECT_EQ(memory.read(0xA000), 0);
    memory.pokeRam(0x9FFF, 0x61);
    EXPECT_EQ(memory.read(0x9FFF), 0x61);
    memory.write(0xA000, 0x62);
    EXPECT_EQ(memory.read(0xA000), 0x62);
    EXPECT_EQ(memory.ram[0xA000], 0x60);
    memory.pokeRam(0xFFFF, 0x63);
    memory.write(0xE000, 0x64);
    EXPECT_EQ(memory.read(0xFFFF), 0);
    EXPECT_EQ(memory.read(0xE000), 0x64);
}

TEST_F(Memory, RamBetweenTheStoresReadsBackAndIoReadsComeFromRam)
{
    memory.write(0xC000, 0x12);
    EXPECT_EQ(memory.read(0xC000), 0x12);
    // Outside the SID window, $D000-$DFFF reads answer from main RAM, not from the I/O store.
    memory.write(0xD020, 0x0E);
    EXPECT_EQ(memory.storeD000[0x20], 0x0E);
    // Poked after the write and with another value, so the read shows which of the two places
    // answered.
    memory.pokeRam(0xD020, 0x03);
    EXPECT_EQ(memory.read(0xD020), 0x03);
}

TEST_F(Memory, ClearRamKeepsTheStores)
{
    // One write for each store and one for plain RAM; $B000 is offset $1000 in the store that
    // begins at $A000.
    memory.write(0xB000, 1);
    memory.write(0xD020, 2);
    memory.write(0xF000, 3);
    memory.write(0x1000, 4);
    memory.clearRam();
    EXPECT_EQ(memory.storeA000[0x1000], 1);
    EXPECT_EQ(memory.storeD000[0x020], 2);
    EXPECT_EQ(memory.storeE000[0x1000], 3);
    EXPECT_EQ(memory.read(0x1000), 0);
}

TEST_F(Memory, PokeRamBypassesTheSidWindow)
{
    memory.pokeRam(0xD418, 0x0F);
    EXPECT_EQ(recorder->count, 0);
    EXPECT_EQ(memory.ram[0xD418], 0x0F);
}
