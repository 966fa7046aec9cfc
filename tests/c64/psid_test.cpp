// Loading PSID files: the header words, the load address from the data, wrapping, exact length.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "c64/psid.h"
#include "tests/c64/c64_fixture.h"
#include "tests/c64/psid_fixture.h"

using Psid = C64Test;

TEST_F(Psid, ProgramGoesToTheLoadAddressInTheData)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/tune.sid";
    std::vector<uint8_t> bytes = makePsid(0x76, 0x1003, 0x1006, 0x1000, {0xA9, 0x01, 0x60, 0xEA, 0xEA, 0x60});
    bytes[6] = 0xFF;  // the high byte of the data offset is not read
    bytes[8] = 0x20;  // nor is the header's load address
    writeBytes(path, bytes);
    memory.ram[0x1006] = 0x77;
    PsidTune tune;
    ASSERT_TRUE(loadPsid(path.c_str(), tune, memory));
    EXPECT_EQ(tune.initAddress, 0x1003);
    EXPECT_EQ(tune.playAddress, 0x1006);
    EXPECT_EQ(tune.loadAddress, 0x1000);
    EXPECT_EQ(memory.ram[0x1000], 0xA9);
    EXPECT_EQ(memory.ram[0x1005], 0x60);
    EXPECT_EQ(memory.ram[0x1006], 0x77);  // exactly the file's bytes
    EXPECT_EQ(memory.ram[0x0FFF], 0x00);
}

TEST_F(Psid, ProgramWrapsPastTheTopOfMemory)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/wrap.sid";
    writeBytes(path, makePsid(0x7C, 0, 0, 0xFFFE, {0x11, 0x22, 0x33}));
    PsidTune tune;
    ASSERT_TRUE(loadPsid(path.c_str(), tune, memory));
    EXPECT_EQ(memory.ram[0xFFFE], 0x11);
    EXPECT_EQ(memory.ram[0xFFFF], 0x22);
    EXPECT_EQ(memory.ram[0x0000], 0x33);
    EXPECT_EQ(memory.ram[0x0001], 0x00);
    // The loader fills RAM only: the processor sees the $E000 store there.
    EXPECT_EQ(memory.read(0xFFFE), 0x00);
}

TEST_F(Psid, MissingOrTruncatedFilesLoadNothing)
{
    ScratchFolder scratch;
    std::vector<uint8_t> full = makePsid(0x7C, 0x1000, 0x1003, 0x1000, {0x60});
    struct Case { const char *what; size_t length; };
    const Case cases[] = {
        {"ends inside the header words", 13},
        {"ends before the load address", 0x7D},
    };
    for (const Case &c : cases) {
        std::string path = scratch.path + "/short.sid";
        writeBytes(path, std::vector<uint8_t>(full.begin(), full.begin() + c.length));
        PsidTune tune;
        EXPECT_FALSE(loadPsid(path.c_str(), tune, memory)) << c.what;
    }
    PsidTune tune;
    EXPECT_FALSE(loadPsid((scratch.path + "/none.sid").c_str(), tune, memory));
    for (int i = 0; i < 0x10000; i++)
        ASSERT_EQ(memory.ram[i], 0) << i;
}

TEST_F(Psid, LoadAddressWithoutProgramIsAnEmptyTune)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/empty.sid";
    writeBytes(path, makePsid(0x7C, 0x1000, 0x1003, 0x1000, {}));
    PsidTune tune;
    ASSERT_TRUE(loadPsid(path.c_str(), tune, memory));
    EXPECT_EQ(tune.length, 0);
}

// A device, a named pipe or a folder would hang or grow the loader for ever;
// a file longer than header plus 64 KB is no tune. All load nothing, at once.
TEST_F(Psid, RefusesWhatIsNotARegularTuneSizedFile)
{
    ScratchFolder scratch;
    std::string pipe = scratch.path + "/pipe.sid";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string huge = scratch.path + "/huge.sid";
    writeBytes(huge, makePsid(0xFF, 0x1000, 0x1003, 0x1000, std::vector<uint8_t>(65537, 0xEA)));
    std::string largest = scratch.path + "/largest.sid";
    writeBytes(largest, makePsid(0xFF, 0x1000, 0x1003, 0x1000, std::vector<uint8_t>(65536, 0xEA)));
    const char *refused[] = {"/dev/zero", pipe.c_str(), scratch.path.c_str(), huge.c_str()};
    for (const char *path : refused) {
        PsidTune tune;
        EXPECT_FALSE(loadPsid(path, tune, memory)) << path;
    }
    for (int i = 0; i < 0x10000; i++)
        ASSERT_EQ(memory.ram[i], 0) << i;
    PsidTune tune;
    ASSERT_TRUE(loadPsid(largest.c_str(), tune, memory));
    EXPECT_EQ(tune.length, 65536);
}
