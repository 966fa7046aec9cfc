// Loading TGA pictures and writing the screenshot, on 5-6-5 and 5-5-5.
#include <gtest/gtest.h>
#include <cerrno>
#include <fstream>
#include <iterator>
#include "display/display.h"
#include "display/picture.h"
#include "core/safe_write.h"
#include "tests/display/display_fixture.h"

// Loads small hand-made TGA files and saves the screen, then compares pixels, globals and exit
// messages with values worked out by hand. Loading turns 15-bit file pixels into the display's
// layout, and the screenshot turns the display's layout back into 15-bit pixels. Each test enters
// a scratch folder and calls freshDisplay before it touches files, because colourKey and halfMask
// are globals that would otherwise carry over from the previous case.
TEST(LoadPicture, ConvertsToTheDisplayLayoutAndTakesTheFirstNonZeroAsKey)
{
    struct Case { bool use555; uint16_t magenta, withAttribute, white; };
    const Case cases[] = {
        {false, 0xF81F, 0xF81F, 0xFFDF},   // the attribute bit falls out of 5-6-5
        {true, 0x7C1F, 0xFC1F, 0x7FFF},    // and becomes the top bit in 5-5-5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use555 ? "5-5-5" : "5-6-5");
        ScratchFolder scratch("load-convert");
        freshDisplay(c.use555);
        // The leading zero must be passed over when the key is picked. For white, green gains an
        // empty low bit in 5-6-5: 31 << 11 | 31 << 6 | 31 is 0xFFDF, not 0xFFFF.
        writeTga("Data/Two.tga", {0x0000, 0x7C1F, 0xFC1F, 0x7FFF});
        uint16_t out[4] = {1, 1, 1, 1};
        loadPicture("Data\\two.TGA", 4, out);   // the name matches regardless of case
        EXPECT_EQ(out[0], 0x0000);
        EXPECT_EQ(out[1], c.magenta);
        EXPECT_EQ(out[2], c.withAttribute);
        EXPECT_EQ(out[3], c.white);
        EXPECT_EQ(colourKey, c.magenta);
        // The mask clears the top bit of each channel after a shift right by one, so no channel's
        // low bit spills into its neighbour. Green is one bit wider in 5-6-5, hence the two
        // values.
        EXPECT_EQ(halfMask, c.use555 ? 0x3DEF : 0x7BEF);
        EXPECT_EQ(halfMaskPair, (uint32_t)halfMask << 16 | halfMask);

        // The key never changes once set.
        writeTga("Data/Other.tga", {0x001F});
        loadPicture("Data\\Other.tga", 1, out);
        EXPECT_EQ(colourKey, c.magenta);
    }
}

TEST(LoadPicture, KeyComesFromALaterPictureWhenTheFirstIsAllZero)
{
    ScratchFolder scratch("load-key-later");
    freshDisplay(false);
    writeTga("Data/Zero.tga", {0, 0, 0});
    writeTga("Data/Blue.tga", {0, 0x001F});
    uint16_t out[3];
    // A key of 0 doubles as "not chosen yet", so a picture without any non-zero pixel leaves the
    // choice to the next load.
    loadPicture("Data\\Zero.tga", 3, out);
    EXPECT_EQ(colourKey, 0);
    loadPicture("Data\\Blue.tga", 2, out);
    EXPECT_EQ(colourKey, 0x001F);
}

TEST(LoadPicture, ReadsOnlyThePixelsAsked)
{
    ScratchFolder scratch("load-long");
    freshDisplay(false);
    // The fifth pixel is not black, so reading one too many would turn the 9 in out[4] into
    // 0xFFDF.
    writeTga("Data/Long.tga", {0x7FFF, 0x7FFF, 0x0000, 0x001F, 0x7FFF});
    uint16_t out[5] = {9, 9, 9, 9, 9};
    loadPicture("Data\\Long.tga", 4, out);
    EXPECT_EQ(out[0], 0xFFDF);
    EXPECT_EQ(out[1], 0xFFDF);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0x001F);
    EXPECT_EQ(out[4], 9);   // beyond the count nothing is written
}

TEST(LoadPictureDeathTest, MissingFileEndsTheGameWithThePathAsPassed)
{
    ScratchFolder scratch("load-missing");
    freshDisplay(false);
    uint16_t out[1];
    // The load runs in a child process, so its exit does not end the tests. The text is a regular
    // expression: four backslashes in the source match one in the message.
    EXPECT_EXIT(loadPicture("Data\\GameOver.tga", 1, out), testing::ExitedWithCode(1),
                "Fatal error during installation:\nUnable to open Data\\\\GameOver.tga!");
}

// Black graphics without a word are worse than the installation message: a
// picture cut short is no better than one missing.
TEST(LoadPictureDeathTest, FolderOrEmptyFileEndsTheGameLikeAMissingOne)
{
    ScratchFolder scratch("load-unreadable");
    freshDisplay(false);
    std::filesystem::create_directories("Data/Folder.tga");
    std::ofstream("Data/Empty.tga", std::ios::binary).flush();
    // Eighteen bytes are a whole TGA header with no pixel behind it.
    std::ofstream("Data/HeaderOnly.tga", std::ios::binary) << std::string(18, '\0');
    writeTga("Data/Short.tga", {0x7FFF, 0x7FFF}, 1);   // two pixels and half a third of four
    uint16_t out[4];
    for (const char *name : {"Data\\Folder.tga", "Data\\Empty.tga", "Data\\HeaderOnly.tga", "Data\\Short.tga"})
        EXPECT_EXIT(loadPicture(name, 4, out), testing::ExitedWithCode(1),
                    "Fatal error during installation:\nUnable to open .*tga!")
            << name;
}

static std::vector<uint8_t> readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the size check then reports.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Screenshot, WritesTheShownPlayFieldBottomRowFirst)
{
    // Green at half strength: 5-6-5 drops its low bit, 5-5-5 keeps it as it is.
    struct Case { bool use555; uint16_t white, red, halfGreen; };
    const Case cases[] = {{false, 0xFFFF, 0xF800, 0x0400}, {true, 0x7FFF, 0x7C00, 0x0200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use555 ? "5-5-5" : "5-6-5");
        ScratchFolder scratch("screenshot");
        freshDisplay(c.use555);
        for (uint16_t &p : display.visible)
            p = c.white;
        display.visible[239 * FIELD_WIDTH] = c.red;   // bottom-left
        display.visible[239 * FIELD_WIDTH + 2] = c.halfGreen;
        display.visible[FIELD_WIDTH - 1] = 0;         // top-right
        saveScreenshot();
        std::vector<uint8_t> f = readFile("DUMP.TGA");
        ASSERT_EQ(f.size(), 153618u);
        const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 16, 0};
        EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 18), std::vector<uint8_t>(header, header + 18));
        auto at = [&](size_t i) { return (uint16_t)(f[18 + 2 * i] | f[19 + 2 * i] << 8); };
        EXPECT_EQ(at(0), 0x7C00);                          // the bottom-left pixel comes first
        EXPECT_EQ(at(1), 0x7FFF);
        EXPECT_EQ(at(2), 0x0200);
        EXPECT_EQ(at(239 * 320 + 319), 0x0000);            // the top row comes last
        EXPECT_FALSE(std::filesystem::exists("DUMP.TGA.tmp"));
    }
}

TEST(Screenshot, ReplacesAnOldFileAndSkipsWhenItCannotWrite)
{
    ScratchFolder scratch("screenshot-replace");
    freshDisplay(false);
    { std::ofstream old("DUMP.TGA"); old << "old"; }
    // The block above has closed its stream by now, so the old three bytes are on disk before the
    // save replaces them.
    saveScreenshot();
    EXPECT_EQ(std::filesystem::file_size("DUMP.TGA"), 153618u);

    // No temporary file can be made: nothing is written, nothing breaks.
    std::filesystem::remove("DUMP.TGA");
    // The hook returns an errno value to make a step fail and 0 to let it go on.
    safeWriteHook = [](SafeWriteStep step) { return step == SafeWriteStep::CreateTemporary ? EACCES : 0; };
    saveScreenshot();
    // The hook is a global: left set, it would fail the saves of later tests too.
    safeWriteHook = nullptr;
    EXPECT_FALSE(std::filesystem::exists("DUMP.TGA"));
}
