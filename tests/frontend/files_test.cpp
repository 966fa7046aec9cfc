// KarvoWorlds.ini and KarvoWorlds.hi: reading, the default table, saving and the integrity test.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "frontend/highscores.h"
#include "core/safe_write.h"
#include "core/settings.h"

namespace fs = std::filesystem;

// Runs the settings and highscore code on real files in a folder made for each test, and compares
// the globals settings and highscoreTable, or the file's bytes, with what is expected. SetUp makes
// that folder the current one, so the game's relative file names land there, and TearDown goes
// back and deletes it. Most highscore tests build the default table, change it in memory, save it
// and read it back. Tests that make a save fail do so through safeWriteHook, a global they have to
// clear again. Reads that must end the game run in a child process.
class FilesTest : public ::testing::Test {
protected:
    fs::path dir, old;
    void SetUp() override
    {
        old = fs::current_path();
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("karvo-files-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // Leaves the folder before it is deleted; otherwise the process would stand in a folder
        // that no longer exists.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void writeFile(const char *name, const std::string &bytes)
    {
        // The stream lives for this statement only, so the file is closed and complete when the
        // next line reads it.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // Temporary files of saves beside the table, whoever left them.
    int temporaryFiles()
    {
        int count = 0;
        for (const fs::directory_entry &e : fs::directory_iterator("."))
            count += e.path().filename().string().rfind("KarvoWorlds.hi.tmp", 0) == 0;
        return count;
    }
    std::string readFile(const char *name)
    {
        std::ifstream f(name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(FilesTest, SettingsBytes)
{
    struct Case { std::string bytes; int rate; bool override_, sid; const char *path; };
    // The first byte selects the mixing rate, the second the display override and the third the
    // sid flag; the path follows. The explicit lengths are needed because a zero byte would
    // otherwise end the string.
    const Case cases[] = {
        {std::string("\x01\x01\x00", 3) + "/music/Tune_1.sid", 22050, true, false, "/music/Tune_1.sid"},
        {std::string("\x07\x00\x01", 3) + "a.sid", 44100, false, true, "a.sid"},
        {std::string("\x02\x00\x00", 3) + "x.sid\r\n", 11025, false, false, "x.sid"},   // the line end is no part of the path
        {std::string("\x00\x01", 2), 44100, true, false, ""},            // short file: missing flag clear
        {std::string(""), 44100, false, false, ""},
        {std::string("\x01", 1), 22050, false, false, ""},
        {std::string("\x00\x00\x00", 3) + "one\ntwo", 44100, false, false, "one"},
    };
    for (const Case &c : cases) {
        writeFile("KarvoWorlds.ini", c.bytes);
        readSettings("KarvoWorlds.ini");
        EXPECT_EQ(settings.mixRate, c.rate);
        EXPECT_EQ(settings.displayOverride, c.override_);
        EXPECT_EQ(settings.hardSidEnabled, c.sid);
        EXPECT_STREQ(settings.sidTunePath, c.path);
    }
    fs::remove("KarvoWorlds.ini");
    readSettings("KarvoWorlds.ini");
    EXPECT_EQ(settings.mixRate, 44100);
    EXPECT_FALSE(settings.displayOverride);
}

TEST_F(FilesTest, LongPathIsCutAt254Characters)
{
    writeFile("KarvoWorlds.ini", std::string("\x00\x00\x00", 3) + std::string(300, 'p'));
    readSettings("KarvoWorlds.ini");
    EXPECT_EQ(strlen(settings.sidTunePath), 254u);
}

TEST_F(FilesTest, DefaultTableIsTheNoticeFrom2000To600)
{
    readHighscores("KarvoWorlds.hi");
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi"));   // nothing written at start-up
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        const HighscoreEntry &e = highscoreTable[i];
        // Fifteen entries fall by 100 each, from 2000 to 2000 - 14 * 100 = 600.
        EXPECT_EQ(e.score, 2000 - 100 * i);
        EXPECT_EQ(e.level, 0);
        EXPECT_EQ(e.checkValue, computeCheckValue(e));
        EXPECT_LE(strlen(e.name), 17u);
        bool empty = i == 3 || i == 4 || i == 7 || i == 12 || i == 14;
        EXPECT_EQ(e.name[0] == 0, empty) << i;
        for (const char *p = e.name; *p; p++)
            EXPECT_FALSE(*p >= 'a' && *p <= 'z') << e.name;
    }
    // The title has 12 characters, so (17 - 12) / 2 gives two blanks in front.
    EXPECT_STREQ(highscoreTable[0].name, "  KARVO WORLDS");   // centred in 17
}

TEST_F(FilesTest, SavedTableReadsBackWithEmptyNames)
{
    buildDefaultHighscores();
    snprintf(highscoreTable[2].name, 256, "ACE PLAYER");
    highscoreTable[2].score = 12345;
    highscoreTable[2].level = 20;
    // An empty name still has to take a line of its own, or every line after it would be read as
    // the wrong field.
    highscoreTable[3].name[0] = 0;
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi.tmp"));
    std::string text = readFile("KarvoWorlds.hi");
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        lines++;
    // Fifteen entries of four lines each: name, score, level and check value.
    EXPECT_EQ(lines, 60u);
    EXPECT_EQ(text.find("ACE PLAYER\r\n12345\r\n20\r\n"), text.find("ACE PLAYER"));

    HighscoreEntry saved[HIGHSCORE_ENTRIES];
    memcpy(saved, highscoreTable, sizeof saved);
    // Clears the table so that the values compared below can only come from the file.
    memset(highscoreTable, 0, sizeof highscoreTable);
    readHighscores("KarvoWorlds.hi");
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        EXPECT_STREQ(highscoreTable[i].name, saved[i].name);
        EXPECT_EQ(highscoreTable[i].score, saved[i].score);
        EXPECT_EQ(highscoreTable[i].level, saved[i].level);
    }
    // A file with Unix line ends reads the same.
    std::string unixText;
    for (char c : text)
        if (c != '\r')
            unixText += c;
    writeFile("KarvoWorlds.hi", unixText);
    readHighscores("KarvoWorlds.hi");
    EXPECT_STREQ(highscoreTable[2].name, "ACE PLAYER");
}

TEST_F(FilesTest, ManipulatedTableEndsTheGame)
{
    buildDefaultHighscores();
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    const std::string good = readFile("KarvoWorlds.hi");
    std::string edited = good;
    // The check value in the file still belongs to the old name, so the entry no longer matches
    // it.
    edited[edited.find("KARVO")] = 'C';         // one letter for another
    writeFile("KarvoWorlds.hi", edited);
    EXPECT_EXIT(readHighscores("KarvoWorlds.hi"), ::testing::ExitedWithCode(1),
                "Error: Highscore seems to be manipulated!\n\nPlease delete \"KarvoWorlds.hi\"");
    writeFile("KarvoWorlds.hi", good.substr(0, 200));   // ends before 15 entries
    EXPECT_EXIT(readHighscores("KarvoWorlds.hi"), ::testing::ExitedWithCode(1), "manipulated");
    // A score beyond 32 bits would wrap to another score that passes its check.
    buildDefaultHighscores();
    highscoreTable[0].score = 1000;
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    std::string wrapped = readFile("KarvoWorlds.hi");
    wrapped.replace(wrapped.find("\r\n1000\r\n"), 10, "\r\n4294968296\r\n");
    writeFile("KarvoWorlds.hi", wrapped);
    EXPECT_EXIT(readHighscores("KarvoWorlds.hi"), ::testing::ExitedWithCode(1), "manipulated");
    writeFile("KarvoWorlds.hi", good);
    readHighscores("KarvoWorlds.hi");           // the untouched file passes
}

// Two games in one folder: the second save reads the table again under the lock,
// so the first one's entry stays (the whole programs race in hall_of_fame_race.sh).
TEST_F(FilesTest, SavingAnEntryKeepsWhatAnotherGameSavedMeanwhile)
{
    buildDefaultHighscores();
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    HighscoreEntry ours = {};
    snprintf(ours.name, sizeof ours.name, "OURS");
    ours.score = 3000;
    ours.level = 20;
    HighscoreEntry theirs = ours;
    snprintf(theirs.name, sizeof theirs.name, "THEIRS");
    theirs.score = 2500;
    // The other game saves its entry into the table both read at the start.
    insertHighscore(0, theirs);
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    // Brings back the table as our game read it at the start, without the other entry. Saving this
    // one whole would lose THEIRS.
    buildDefaultHighscores();
    insertHighscore(0, ours);
    // The result is the place the entry got in the table read again: 3000 beats 2500, so it is
    // still 0.
    EXPECT_EQ(saveHighscoreEntry("KarvoWorlds.hi", 0), 0);
    readHighscores("KarvoWorlds.hi");
    EXPECT_STREQ(highscoreTable[0].name, "OURS");
    EXPECT_STREQ(highscoreTable[1].name, "THEIRS");
    // The old leader has moved down two places, one for each new entry.
    EXPECT_EQ(highscoreTable[2].score, 2000);
}

// A folder in the table's place is said to be one, not called manipulated.
TEST_F(FilesTest, FolderInPlaceOfTheTableIsNamed)
{
    fs::create_directories("KarvoWorlds.hi");
    EXPECT_EXIT(readHighscores("KarvoWorlds.hi"), ::testing::ExitedWithCode(1),
                "Error: \"KarvoWorlds.hi\" is a folder, not the highscore file!");
}

// A full disk: the save says so, and the old table stays as it was.
TEST_F(FilesTest, FullDiskKeepsTheOldTable)
{
    buildDefaultHighscores();
    ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
    // Within this test the name hides the fixture's old path, which TearDown still uses.
    const std::string old = readFile("KarvoWorlds.hi");
    safeWriteHook = [](SafeWriteStep step) { return step == SafeWriteStep::WriteBytes ? ENOSPC : 0; };
    // Makes the table differ from the file, so a write that went through would show in the
    // comparison below.
    highscoreTable[0].score = 99999;
    std::string error;
    EXPECT_FALSE(saveHighscores("KarvoWorlds.hi", &error));
    // Cleared before the checks, so that no later save meets the full disk.
    safeWriteHook = nullptr;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(readFile("KarvoWorlds.hi"), old);
    EXPECT_EQ(temporaryFiles(), 0);
}

// The game killed at any moment of a save leaves the old or the new table,
// whole; the temporary file it may leave goes at the next start.
TEST_F(FilesTest, KilledWhileSavingLeavesTheOldOrTheNewTable)
{
    // The only two contents the file may ever have from here on. The second one is on disk when
    // the first child starts.
    std::string tables[2];
    for (int t = 0; t < 2; t++) {
        buildDefaultHighscores();
        highscoreTable[0].score = 5000 + t;
        snprintf(highscoreTable[1].name, sizeof highscoreTable[1].name, "%s", t ? "SECOND" : "FIRST");
        ASSERT_TRUE(saveHighscores("KarvoWorlds.hi"));
        tables[t] = readFile("KarvoWorlds.hi");
    }
    srand(17);
    int leftovers = 0;
    // The loop variable hides the system call of the same name, hence the :: in front of the call
    // below.
    for (int kill = 0; kill < 1000; kill++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two tables in turn until it is killed.
            for (int t = 0;; t ^= 1) {
                // Has to build the tables exactly as the parent did above, as the parent compares
                // whole files. The loop has no end, so the child never gets as far as TearDown and
                // cannot delete the folder.
                buildDefaultHighscores();
                highscoreTable[0].score = 5000 + t;
                snprintf(highscoreTable[1].name, sizeof highscoreTable[1].name, "%s", t ? "SECOND" : "FIRST");
                saveHighscores("KarvoWorlds.hi");
            }
        }
        // Waits 0 to 2999 microseconds, so the kills fall at different points: before the first
        // save, inside one or between two.
        usleep((useconds_t)(rand() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; until then it could still change the file that is
        // read next.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Makes sure the signal ended the child and that it did not stop by itself.
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string now = readFile("KarvoWorlds.hi");
        ASSERT_TRUE(now == tables[0] || now == tables[1]) << "after kill " << kill << ": " << now.size() << " bytes";
        // Counts the rounds that end with a temporary file present, not the files.
        leftovers += temporaryFiles() > 0;
    }
    EXPECT_GT(leftovers, 0) << "no kill fell inside a write: the test proves nothing";
    writeFile("KarvoWorlds.hi.tmp", "half a table of an older game");
    readHighscores("KarvoWorlds.hi");   // the next start
    EXPECT_EQ(temporaryFiles(), 0);
    // Score and name have to come from the same save: 5000 goes with FIRST and 5001 with SECOND.
    EXPECT_EQ(highscoreTable[0].score == 5000 ? std::string("FIRST") : std::string("SECOND"), highscoreTable[1].name);
}

TEST_F(FilesTest, CheckValueWeighsNameScoreAndLevel)
{
    HighscoreEntry a = {};
    HighscoreEntry b = a;
    EXPECT_EQ(computeCheckValue(a), computeCheckValue(b));
    b.level = 1;
    EXPECT_NE(computeCheckValue(a), computeCheckValue(b));
    b = a;
    b.score = 400;
    EXPECT_NE(computeCheckValue(a), computeCheckValue(b));
    b = a;
    snprintf(b.name, 256, "\xE9");              // high characters count as negative bytes
    // 0xE9 is 233, which as a signed byte is 233 - 256 = -23. Treated as unsigned it would add 233
    // and older tables would fail their check.
    EXPECT_EQ(computeCheckValue(b), computeCheckValue(a) - 23);
    b = a;
    b.score = -5;                               // no root: a fixed value, no undefined cast
    EXPECT_EQ(computeCheckValue(b), INT32_MIN);
}

TEST_F(FilesTest, HighscoreRows)
{
    struct Case { int level; const char *name; int score; std::string row; };
    // A row is 28 characters wide: two digits of level, a blank, 17 for the name and 8 for the
    // score, set to the right. With ACE and 1234 that leaves 14 + 4 = 18 blanks. The last case
    // fills both fields, so name and score touch.
    const Case cases[] = {
        {5, "ACE", 1234, "05 ACE" + std::string(18, ' ') + "1234"},
        {20, "", 600, "20" + std::string(23, ' ') + "600"},
        {0, "  KARVO WORLDS", 2000, "00   KARVO WORLDS" + std::string(7, ' ') + "2000"},
        {12, "ABCDEFGHIJKLMNOPQ", 99999999, "12 ABCDEFGHIJKLMNOPQ99999999"},
    };
    for (const Case &c : cases) {
        HighscoreEntry e = {};
        snprintf(e.name, 256, "%s", c.name);
        e.level = c.level;
        e.score = c.score;
        char row[64];
        formatHighscoreRow(e, row);
        EXPECT_EQ(std::string(row), c.row);
    }
}
