// Reading and writing KarvoWorlds.ini as the setup dialog does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <functional>

#include <cctype>
#include <unistd.h>
#include <string>

#include "setup/settings_file.h"
#include "tests/setup/test_folders.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Pins down the bytes of the settings file and what its reader and writer do when something is
// wrong. The file holds a rate code, a display override flag and a HardSID flag, one byte each,
// then the tune path up to the end. readSettingsFile gives an empty optional when there is no
// file; loadSettingsOrDefaults puts defaults in its place and can hand back a problem text.
// writeSettingsFile replaces the file and answers with a SaveResult. Each test works in a
// TempFolder of its own and writes or compares raw bytes, so an error shared by reader and writer
// would still show.
struct ReadCase {
    const char *what;
    // The s suffix keeps the zero bytes, where a plain C string would end at the first. The path
    // stands in a literal of its own because a hex escape takes in every hex digit after it:
    // joined up, \x00 and a.sid would begin with the one escape \x00a.
    std::string bytes;
    // 0 is 44100 Hz, 1 is 22050 Hz and 2 is 11025 Hz; an unknown code such as 7 has to come out as
    // 0.
    int rateChoice;
    bool displayOverride;
    bool hardSidEnabled;
    std::string tunePath;
};

// The instantiation below runs as Files/SettingsRead, so the plain tests named SettingsRead form a
// separate suite and need not use this fixture.
class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, ShowsWhatTheFileHolds)
{
    const ReadCase &c = GetParam();
    TempFolder folder("read");
    writeBytes(folder.path / settingsFileName, c.bytes);
    auto settings = readSettingsFile(folder.path / settingsFileName);
    // Stops the test here, because reading through an empty optional is undefined.
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->rateChoice, c.rateChoice);
    EXPECT_EQ(settings->displayOverride, c.displayOverride);
    EXPECT_EQ(settings->hardSidEnabled, c.hardSidEnabled);
    EXPECT_EQ(settings->tunePath, c.tunePath);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(ReadCase{"11025 Hz, override, no HardSID",
                               "\x02\x01\x00"s
                               "/home/ann/Music/karvo.sid",
                               2, true, false, "/home/ann/Music/karvo.sid"},
                      ReadCase{"22050 Hz with a 17-character path",
                               "\x01\x01\x00"s
                               "tunes/karvo15.sid",
                               1, true, false, "tunes/karvo15.sid"},
                      ReadCase{"HardSID on, nothing else", "\x00\x00\x01"s, 0, false, true, ""},
                      ReadCase{"an unknown rate code plays at 44100 Hz",
                               "\x07\x00\x00"s
                               "a.sid",
                               0, false, false, "a.sid"},
                      ReadCase{"any non-zero flag byte counts as set", "\x01\x02\xff"s, 1, true, true, ""},
                      ReadCase{"only the first line is the path",
                               "\x00\x00\x01"s
                               "x.sid\r\nsecond line",
                               0, false, true, "x.sid"},
                      ReadCase{"a lone line feed ends the path too",
                               "\x00\x00\x01"s
                               "x.sid\nmore",
                               0, false, true, "x.sid"},
                      ReadCase{"a zero byte ends the path",
                               "\x00\x01\x00"s
                               "a.sid\0junk"s,
                               0, true, false, "a.sid"},
                      ReadCase{"a path with spaces and shell characters stays as it is",
                               "\x00\x00\x01"s
                               "my tunes/$(rm -rf x); `a`.sid",
                               0, false, true, "my tunes/$(rm -rf x); `a`.sid"},
                      // The game reads a missing flag byte as clear; the dialog shows what the game will do.
                      ReadCase{"an empty file", ""s, 0, false, false, ""},
                      ReadCase{"a file of one byte", "\x02"s, 2, false, false, ""}),
    [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores here and wants each name once, so
        // the texts must still differ after the replacement. "HardSID on, nothing else" becomes
        // HardSID_on__nothing_else.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(SettingsRead, LongPathIsCutTo254Bytes)
{
    TempFolder folder("long");
    // The file has 303 bytes. The limit of 254 counts the path alone, without the three bytes
    // before it.
    writeBytes(folder.path / settingsFileName, "\x00\x00\x00"s + std::string(300, 'p'));
    auto settings = readSettingsFile(folder.path / settingsFileName);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->tunePath, std::string(254, 'p'));
}

// A folder, a FIFO or /dev/zero in the file's place: the defaults, and the reason for the box.
TEST(SettingsRead, WhatIsNoFileGivesTheDefaultsAndSaysWhy)
{
    TempFolder folder("nofile");
    const std::filesystem::path file = folder.path / settingsFileName;
    // A reader that opened these without a look at their kind could hang instead of failing: a
    // FIFO with no writer blocks the open, and /dev/zero has no end. An ASSERT in a maker leaves
    // just the maker, not the test.
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_directories(file); },
        [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
        [&] { std::filesystem::create_symlink("/dev/zero", file); },
    };
    for (const auto &make : makers) {
        // Clears what the round before made. For the symbolic link this removes the link and not
        // /dev/zero.
        std::filesystem::remove_all(file);
        make();
        std::string problem;
        SetupSettings settings = loadSettingsOrDefaults(file, &problem);
        EXPECT_EQ(settings.rateChoice, rate44100);
        EXPECT_EQ(settings.tunePath, "");
        EXPECT_NE(problem.find(settingsFileName), std::string::npos) << problem;
    }
    std::filesystem::remove_all(file);
    // Filled beforehand to show that the call empties the text, not merely leaves it alone.
    std::string problem = "stale";
    loadSettingsOrDefaults(file, &problem);
    EXPECT_EQ(problem, "");   // no file is no problem
}

TEST(SettingsRead, NoFileGivesTheDefaults)
{
    TempFolder folder("none");
    // The empty optional sets a missing file apart from an empty one, which reads as the same
    // values.
    EXPECT_FALSE(readSettingsFile(folder.path / settingsFileName).has_value());
    SetupSettings settings = loadSettingsOrDefaults(folder.path / settingsFileName);
    EXPECT_EQ(settings.rateChoice, rate44100);
    EXPECT_FALSE(settings.displayOverride);
    EXPECT_FALSE(settings.hardSidEnabled);
    EXPECT_EQ(settings.tunePath, "");
}

TEST(SettingsWrite, SavingUnchangedSettingsWritesBackTheSameBytes)
{
    // Only files already in the writer's own form can come back byte for byte: a known rate code,
    // flags of 0 or 1 and a path of at most 254 bytes without a line end. The last one sits
    // exactly on the limit.
    for (const std::string &bytes : {"\x02\x01\x00"s
                                     "/home/ann/Music/karvo.sid",
                                     "\x01\x00\x01"s
                                     "C:\\Games\\k.SID",
                                     "\x00\x00\x00"s, "\x00\x01\x01"s + std::string(254, 'q')}) {
        TempFolder folder("roundtrip");
        const fs::path file = folder.path / settingsFileName;
        writeBytes(file, bytes);
        SaveResult result = writeSettingsFile(file, loadSettingsOrDefaults(file));
        EXPECT_TRUE(result.saved) << result.reason;
        EXPECT_EQ(readBytes(file), bytes);
    }
}

TEST(SettingsWrite, DefaultsWriteThreeZeroBytesAndNoPath)
{
    TempFolder folder("defaults");
    const fs::path file = folder.path / settingsFileName;
    ASSERT_TRUE(writeSettingsFile(file, loadSettingsOrDefaults(file)).saved);
    EXPECT_EQ(readBytes(file), "\x00\x00\x00"s);
}

TEST(SettingsWrite, ReplacesAnOlderLongerFileWholeAndLeavesNoTemporaryFile)
{
    TempFolder folder("replace");
    const fs::path file = folder.path / settingsFileName;
    // 203 old bytes against 15 new ones: if the file were overwritten in place without being
    // shortened, the rest of the old path would show in the comparison.
    writeBytes(file, "\x02\x01\x01"s + std::string(200, 'o'));
    // hardSidEnabled keeps its default, hence the zero in the third byte expected below.
    SetupSettings settings;
    settings.rateChoice = rate22050;
    settings.displayOverride = true;
    settings.tunePath = "/music/k.sid";
    ASSERT_TRUE(writeSettingsFile(file, settings).saved);
    EXPECT_EQ(readBytes(file), "\x01\x01\x00"s
                               "/music/k.sid");
    // Counting the entries catches a leftover temporary file whatever its name is.
    int entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder.path))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SettingsWrite, OverlongPathsAreCutTo254BytesWithoutSplittingACharacter)
{
    struct Case {
        std::string path;
        std::string stored;
    };
    const std::string e = "\xc3\xa9";   // é in UTF-8
    // In the third case byte 254 is the first half of é, so the whole character goes and 253 bytes
    // stay. In the fourth, 252 + 2 bytes fit exactly and only the b is dropped.
    for (const Case &c :
         {Case{std::string(300, 'a'), std::string(254, 'a')}, Case{std::string(254, 'a'), std::string(254, 'a')},
          Case{std::string(253, 'a') + e, std::string(253, 'a')},
          Case{std::string(252, 'a') + e + "b", std::string(252, 'a') + e}}) {
        TempFolder folder("cut");
        const fs::path file = folder.path / settingsFileName;
        SetupSettings settings;
        settings.tunePath = c.path;
        ASSERT_TRUE(writeSettingsFile(file, settings).saved);
        EXPECT_EQ(readBytes(file), "\x00\x00\x00"s + c.stored);
    }
}

TEST(SettingsWrite, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    TempFolder folder("fail");
    // A folder where the file should be: nothing can be renamed over it.
    fs::create_directory(folder.path / settingsFileName);
    SaveResult result = writeSettingsFile(folder.path / settingsFileName, SetupSettings{});
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(fs::is_directory(folder.path / settingsFileName));
    int entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder.path))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file must not be left behind";

    // No file can be created in a folder that does not exist. This too has to come back as a
    // reason and not as an exception.
    SaveResult missingFolder = writeSettingsFile(folder.path / "no such folder" / settingsFileName, SetupSettings{});
    EXPECT_FALSE(missingFolder.saved);
    EXPECT_FALSE(missingFolder.reason.empty());
}

// A read-only game folder and a full disk: the save says why it failed, the
// old file stays byte for byte, and no temporary file is left.
TEST(SettingsWrite, AReadOnlyFolderOrAFullDiskKeepTheOldFile)
{
    const std::string old = "\x01\x01\x00"s
                            "/music/old.sid";
    SetupSettings changed;
    changed.tunePath = std::string(200, 'n');
    for (bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "read-only folder");
        TempFolder folder("fault");
        const fs::path file = folder.path / settingsFileName;
        std::string why;
        // Declared after folder, so it is destroyed before it, and ahead of the faults, so it is
        // already in place when a skip leaves the test early.
        FolderFaultUndo undo{folder.path};
        if (fullDisk) {
            // The disk is mounted before the old file is written, because a mount hides what the
            // folder held. Filling comes last, or the old file would find no room. GTEST_SKIP
            // returns from the whole test, not just from this round.
            if (!mountSmallDisk(folder.path, why))
                GTEST_SKIP() << why;
            writeBytes(file, old);
            fillDisk(folder.path);
        } else {
            // The other way round here: once the folder is read-only, the old file could not be
            // created.
            writeBytes(file, old);
            if (!makeFolderReadOnly(folder.path, why))
                GTEST_SKIP() << why;
        }
        SaveResult result = writeSettingsFile(file, changed);
        EXPECT_FALSE(result.saved);
        // These are the system's own texts for ENOSPC, EROFS and EACCES. Permission bits do not
        // stop root, so for user 0 the refusal is expected from a read-only file system instead.
        EXPECT_EQ(result.reason, fullDisk ? "No space left on device"
                                          : (geteuid() == 0 ? "Read-only file system" : "Permission denied"));
        EXPECT_EQ(readBytes(file), old);
        // Besides the settings file only the entry named filler may be there; any other would be a
        // temporary file left by the failed save.
        for (const auto &entry : fs::directory_iterator(folder.path))
            EXPECT_TRUE(entry.path() == file || entry.path().filename() == "filler") << entry.path();
    }
}

}   // namespace
