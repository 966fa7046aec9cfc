// Our 6502 against cc65's sim65 on programs of our own that stay clear of the
// documented differences (no decimal mode, no looking at return addresses, no stack wrap).
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "tests/c64/c64_fixture.h"

namespace {

std::vector<uint8_t> readFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(file);
    return bytes;
}

// What the sim65 build of a program writes to standard output: its results area.
std::vector<uint8_t> runOnSim65(const std::string &program)
{
    std::vector<uint8_t> out;
    std::string command = "sim65 '" + program + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    int c;
    while ((c = fgetc(pipe)) != EOF)
        out.push_back((uint8_t)c);
    EXPECT_EQ(pclose(pipe), 0) << program;
    return out;
}

using AgainstSim65 = C64Test;

}  // namespace

TEST_F(AgainstSim65, SameResultsOnTheSamePrograms)
{
    for (const char *name : {"alu", "algorithms"}) {
        std::string base = std::string(C64_PROGRAMS_DIR) + "/" + name;
        std::vector<uint8_t> code = readFile(base + ".bin");
        ASSERT_FALSE(code.empty()) << base;
        std::vector<uint8_t> expected = runOnSim65(base + ".sim");
        ASSERT_GT(expected.size(), 256u) << name;

        memory.clearRam();
        for (size_t i = 0; i < code.size(); i++)
            memory.pokeRam((uint16_t)(0x1000 + i), code[i]);
        cpu.instructionLimit = 10000000;
        run(0x1000, 0, 0, 0);
        EXPECT_LT(cpu.instructionsRun, cpu.instructionLimit) << name;

        int mismatches = 0;
        for (size_t i = 0; i < expected.size() && mismatches < 10; i++) {
            if (memory.ram[0x2000 + i] != expected[i]) {
                ADD_FAILURE() << name << " differs at $" << std::hex << 0x2000 + i << ": ours $"
                              << (int)memory.ram[0x2000 + i] << ", sim65 $" << (int)expected[i];
                mismatches++;
            }
        }
    }
}
