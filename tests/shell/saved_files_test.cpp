// Files the game writes and reads from core: the safe write (links, modes, what
// it refuses, its temporary files) and the bounded read of a regular file, with
// the settings file read through it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "core/file_read.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// Checks the files the game saves and reads, in a temporary folder that is the current one during
// each test. writeFileAtomically must replace a file whole or leave it as it was, keep links, mode
// and owner, and refuse what is no regular file; safeWriteHook lets a test watch its steps or make
// one fail. removeStaleTemporaryFiles clears what a killed write left behind. readRegularFile
// takes regular files up to a limit, and readSettings falls back to defaults when its file cannot
// be used.
class SavedFiles : public ::testing::Test {
protected:
    fs::path dir, old;
    void SetUp() override
    {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("karvo-saved-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Set explicitly because create_directories leaves the mode to the umask, and the child
        // that runs as user 65534 must be able to create its temporary file here.
        fs::permissions(dir, fs::perms::all);   // a folder others write to, as a shared game folder is
        fs::current_path(dir);
    }
    void TearDown() override
    {
        // The hook is global; left in place, it would act on the writes of the next test.
        safeWriteHook = nullptr;
        fs::current_path(old);
        fs::remove_all(dir);
    }
    static std::string readText(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeText(const fs::path &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(SavedFiles, WritesThroughALinkToTheFileItNames)
{
    fs::create_directories("shared");
    writeText("shared/KarvoWorlds.hi", "old table");
    // A rename onto the link itself would turn it into a regular file and leave the shared table
    // old, so both the link and its target are checked below.
    fs::create_symlink("shared/KarvoWorlds.hi", "KarvoWorlds.hi");
    std::string error;
    ASSERT_TRUE(writeFileAtomically("KarvoWorlds.hi", std::string("new table"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink("KarvoWorlds.hi"));
    EXPECT_EQ(readText("shared/KarvoWorlds.hi"), "new table");
    // A link to a file not made yet names the file to make.
    fs::create_symlink("shared/RECORD.DMO", "RECORD.DMO");
    ASSERT_TRUE(writeFileAtomically("RECORD.DMO", std::string("keys"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink("RECORD.DMO"));
    EXPECT_EQ(readText("shared/RECORD.DMO"), "keys");
}

// A table shared by the players of one machine stays theirs: mode and owner as
// they were. Run as root, the owner is kept too; as another user only the mode.
TEST_F(SavedFiles, KeepsTheModeAndOwnerOfTheFileItReplaces)
{
    writeText("KarvoWorlds.hi", "old");
    // 0664 differs from the 0644 a new file gets under the common umask 022, so the mode must
    // really be carried over to the replacement.
    chmod("KarvoWorlds.hi", 0664);
    bool root = geteuid() == 0;
    // Giving a file to another user needs root, so the owner can be checked only then.
    if (root) {
        ASSERT_EQ(chown("KarvoWorlds.hi", 65534, 65534), 0);
    }
    std::string error;
    ASSERT_TRUE(writeFileAtomically("KarvoWorlds.hi", std::string("new"), &error)) << error;
    struct stat info;
    ASSERT_EQ(stat("KarvoWorlds.hi", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
        // The same through the eyes of another player of the machine.
        writeText("Shared.hi", "old");
        chmod("Shared.hi", 0666);
        // The privileges are dropped in a child, since the test process could not get them back
        // for the tests that follow.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: after setuid the process no longer has the right to change it.
            bool ok = setgid(65534) == 0 && setuid(65534) == 0 &&
                      writeFileAtomically("Shared.hi", std::string("theirs"));
            // _exit leaves without running the test program's exit handlers a second time; the
            // result travels in the status.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(stat("Shared.hi", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(readText("Shared.hi"), "theirs");
    }
}

TEST_F(SavedFiles, RefusesToReplaceWhatIsNoRegularFile)
{
    fs::create_directories("folder");
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    // The write follows links, so this one is judged by the device it leads to.
    fs::create_symlink("/dev/full", "device");
    struct Case { const char *name; const char *kind; };
    for (const Case &c : {Case{"folder", "a folder"}, Case{"fifo", "a FIFO"}, Case{"device", "a device"}}) {
        std::string error;
        // symlink_status looks at the link itself, so the check below also fails if "device" is no
        // longer a link.
        fs::file_status before = fs::symlink_status(c.name);
        EXPECT_FALSE(writeFileAtomically(c.name, std::string("bytes"), &error)) << c.name;
        EXPECT_NE(error.find(c.kind), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(c.name).type(), before.type()) << c.name;
    }
    if (geteuid() == 0) {
        // Root may replace a device node; the game must not.
        ASSERT_EQ(mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
        std::string error;
        EXPECT_FALSE(writeFileAtomically("null", std::string("bytes"), &error));
        EXPECT_TRUE(fs::is_character_file("null"));
    }
    // A refused write must not leave its temporary file behind either.
    std::vector<std::string> left;
    for (const fs::directory_entry &e : fs::directory_iterator("."))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            left.push_back(e.path().filename());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(SavedFiles, StepsComeInTheirOrderAndAFailedOneKeepsTheOldFile)
{
    // Both are static so that the hooks below can use them without capturing anything.
    static std::vector<SafeWriteStep> steps;
    static SafeWriteStep failing;
    steps.clear();
    // A hook that returns 0 lets the step go on; any other value is the errno with which the step
    // fails.
    safeWriteHook = [](SafeWriteStep step) {
        steps.push_back(step);
        return 0;
    };
    ASSERT_TRUE(writeFileAtomically("DUMP.TGA", std::string("picture")));
    // The bytes are synced before the rename, so that after a crash the name does not lead to a
    // half-written file; the folder is synced last to make the rename itself lasting.
    EXPECT_EQ(steps, (std::vector<SafeWriteStep>{SafeWriteStep::CreateTemporary, SafeWriteStep::WriteBytes,
                                                 SafeWriteStep::SyncFile, SafeWriteStep::Rename,
                                                 SafeWriteStep::SyncFolder}));
    // SyncFolder is not among these: by then the rename has put the new file in place and the old
    // one can no longer be kept.
    for (SafeWriteStep step : {SafeWriteStep::CreateTemporary, SafeWriteStep::WriteBytes, SafeWriteStep::SyncFile,
                               SafeWriteStep::Rename}) {
        failing = step;
        safeWriteHook = [](SafeWriteStep s) { return s == failing ? EIO : 0; };
        std::string error;
        EXPECT_FALSE(writeFileAtomically("DUMP.TGA", std::string("other"), &error));
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        EXPECT_EQ(readText("DUMP.TGA"), "picture");
    }
    safeWriteHook = nullptr;
    // Only DUMP.TGA is left, so the four failed writes have cleared away their temporary files.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// What a killed writer left goes at the next start; what a living writer holds stays.
TEST_F(SavedFiles, OnlyStaleTemporaryFilesAreRemoved)
{
    for (const char *name : {"KarvoWorlds.hi.tmp", "KarvoWorlds.hi.tmp.123.0", "KarvoWorlds.hi.tmp.77.4",
                             "KarvoWorlds.hi.tmpx", "KarvoWorlds.hi"})
        writeText(name, "x");
    int held = open("KarvoWorlds.hi.tmp.77.4", O_RDONLY);   // a writer at work
    // An flock belongs to the open file and not to the process, so a second open of this file
    // meets the lock even from the same program.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    removeStaleTemporaryFiles("KarvoWorlds.hi");
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi.tmp"));
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi.tmp.123.0"));
    EXPECT_TRUE(fs::exists("KarvoWorlds.hi.tmp.77.4"));
    EXPECT_TRUE(fs::exists("KarvoWorlds.hi.tmpx"));   // not a name of ours
    EXPECT_TRUE(fs::exists("KarvoWorlds.hi"));
    close(held);
    // The same clean-up with a full path; close has released the lock, so the last temporary file
    // goes too.
    removeStaleTemporaryFiles(dir.string() + "/KarvoWorlds.hi");
    EXPECT_FALSE(fs::exists("KarvoWorlds.hi.tmp.77.4"));
}

TEST_F(SavedFiles, StartUpRemovesWhatKilledSavesLeft)
{
    for (const char *name : {"KarvoWorlds.hi.tmp.41.0", "DUMP.TGA.tmp", "DUMP.TGA.tmp.41.1", "RECORD.DMO.tmp"})
        writeText(name, "half");
    readSettingsAndHighscores();
    // Nothing at all may remain: the temporary files are gone and start-up has created no file of
    // its own.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 0);
}

TEST_F(SavedFiles, ReadsOnlyRegularFilesUpToTheirLimit)
{
    fs::create_directories("folder");
    ASSERT_EQ(mkfifo("fifo", 0644), 0);   // opening it must not wait for a writer
    // The link leads to a device that never ends, so a reader that did not check the type would
    // read on up to its limit.
    fs::create_symlink("/dev/zero", "zero");
    writeText("small", "12345");
    writeText("large", std::string(100, 'x'));
    struct Case { const char *name; FileRead result; const char *said; };
    // The limit in the loop is 99, so the 100 bytes of "large" are one too many.
    const Case cases[] = {
        {"small", FileRead::Ok, ""},
        {"missing", FileRead::Missing, "missing does not exist"},
        {"folder", FileRead::NotRegular, "folder is a folder"},
        {"fifo", FileRead::NotRegular, "fifo is not a regular file"},
        {"zero", FileRead::NotRegular, "zero is not a regular file"},
        {"large", FileRead::TooLarge, "large is larger than 99 bytes"},
    };
    for (const Case &c : cases) {
        // bytes starts with old text to show that a failed read empties it and does not leave the
        // caller with stale data.
        std::string bytes = "stale", why;
        EXPECT_EQ(readRegularFile(c.name, 99, bytes, &why), c.result) << c.name;
        EXPECT_EQ(why, c.said);
        EXPECT_EQ(bytes, c.result == FileRead::Ok ? "12345" : "") << c.name;
    }
    std::string bytes;
    EXPECT_EQ(readRegularFile("large", 100, bytes), FileRead::Ok);   // the limit itself fits
    EXPECT_EQ(bytes.size(), 100u);
}

// A settings file that is no file: the game goes on with the defaults and says why.
TEST_F(SavedFiles, SettingsThatAreNoFileGiveTheDefaultsWithAWord)
{
    fs::create_directories("folder.ini");
    ASSERT_EQ(mkfifo("fifo.ini", 0644), 0);
    fs::create_symlink("/dev/zero", "zero.ini");
    // The three leading bytes push the file past maxSettingsFileBytes, so it is refused for its
    // size.
    writeText("huge.ini", std::string("\x01\x01\x01", 3) + std::string(maxSettingsFileBytes, 'p'));
    for (const char *name : {"folder.ini", "fifo.ini", "zero.ini", "huge.ini"}) {
        // Set to the opposite of the default, so the check below shows that readSettings really
        // restores it.
        settings.displayOverride = true;
        testing::internal::CaptureStderr();
        readSettings(name);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.mixRate, 44100) << name;
        EXPECT_FALSE(settings.displayOverride) << name;
        EXPECT_FALSE(settings.hardSidEnabled) << name;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_NE(said.find("default settings"), std::string::npos) << said;
    }
    testing::internal::CaptureStderr();
    readSettings("missing.ini");   // no file at all is no news
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}   // namespace
