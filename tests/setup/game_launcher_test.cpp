// Starting the game from the current directory, with no shell in between.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "setup/game_launcher.h"
#include "tests/setup/test_folders.h"

namespace fs = std::filesystem;

namespace {

// Waits for the started program and tells whether it ended normally with status 0.
bool waitForCleanEnd(long processId) {
    int status = 0;
    // Blocks until the child ends, so its record is complete before a test reads it. waitpid gives
    // -1 on failure, which counts as no clean end.
    if (waitpid(static_cast<pid_t>(processId), &status, 0) != processId) return false;
    // The exit status has a meaning only after WIFEXITED; a program killed by a signal gives
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(GameLauncher, StartsTheGameOfTheCurrentFolderDirectly) {
    TempFolder outer("launch");
    // A folder name a shell would act on: with no shell in between it is only a name.
    const fs::path gameFolder = outer.path / "games; touch injected $(touch injected2) `touch injected3`";
    fs::create_directory(gameFolder);
    installStandinGame(gameFolder);
    {
        // startGame looks in the process's current directory, so this has to be set before the
        // call.
        WorkingDirectory inGameFolder(gameFolder);
        GameStart start = startGame();
        ASSERT_TRUE(start.started) << start.reason;
        ASSERT_TRUE(waitForCleanEnd(start.processId));
    }
    EXPECT_EQ(standinRecord(gameFolder), "argc=1 argv0=KarvoWorlds cwd=" + gameFolder.string() + "\n");
    // An injected touch would create its file in whatever directory was current, so both the
    // game's folder and the one around it are searched.
    for (const char* name : {"injected", "injected2", "injected3"}) {
        EXPECT_FALSE(fs::exists(gameFolder / name)) << name;
        EXPECT_FALSE(fs::exists(outer.path / name)) << name;
    }
}

TEST(GameLauncher, EachArgumentReachesTheGameWholeAndUntouched) {
    TempFolder folder("arguments");
    installStandinGame(folder.path);
    {
        WorkingDirectory inGameFolder(folder.path);
        GameStart start = startGame({}, {"--practice", "12", "two words; touch injected"});
        ASSERT_TRUE(start.started) << start.reason;
        ASSERT_TRUE(waitForCleanEnd(start.processId));
    }
    // argc=4 counts the program name and three arguments: the last one holds spaces and a
    // semicolon and still arrives as a single argv3.
    EXPECT_EQ(standinRecord(folder.path), "argc=4 argv0=KarvoWorlds argv1=--practice argv2=12 "
                                          "argv3=two words; touch injected cwd=" + folder.path.string() + "\n");
    EXPECT_FALSE(fs::exists(folder.path / "injected"));
}

TEST(GameLauncher, AMissingGameIsReportedNotStarted) {
    TempFolder folder("nogame");
    WorkingDirectory inFolder(folder.path);
    GameStart start = startGame();
    // The failure has to be known when startGame returns, with a reason to show and no process to
    // wait for.
    EXPECT_FALSE(start.started);
    EXPECT_FALSE(start.reason.empty());
}

TEST(GameLauncher, OnlyTheGameInTheCurrentFolderCounts) {
    // A KarvoWorlds elsewhere on the search path must not be picked up.
    TempFolder elsewhere("path");
    TempFolder folder("empty");
    installStandinGame(elsewhere.path);
    // Copied into a string because the pointer from getenv may no longer hold once setenv changes
    // the variable.
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", elsewhere.path.c_str(), 1);
    GameStart start;
    {
        WorkingDirectory inFolder(folder.path);
        start = startGame();
    }
    // Put back before anything is checked, so later tests find the old search path.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(start.started);
    // Runs only when the check above has failed: the wrongly started program is waited for, so
    // that its record is there for the next check.
    if (start.started) waitForCleanEnd(start.processId);
    EXPECT_EQ(standinRecord(elsewhere.path), "");
}

TEST(GameLauncher, WithoutAGameHereTheOneBesideTheSetupProgramRunsHere) {
    // An installed KarvoSetup runs in the player's folder; the game lies beside KarvoSetup.
    TempFolder programs("programs");
    TempFolder player("player");
    installStandinGame(programs.path);
    {
        WorkingDirectory inPlayerFolder(player.path);
        // The argument names a second folder to look in, used when the current one has no game.
        GameStart start = startGame(programs.path);
        ASSERT_TRUE(start.started) << start.reason;
        ASSERT_TRUE(waitForCleanEnd(start.processId));
    }
    // The record lies in the player's folder because the game keeps the current directory and is
    // not moved to the folder its program came from.
    EXPECT_EQ(readBytes(player.path / "KarvoWorlds.started"),
              "argc=1 argv0=KarvoWorlds cwd=" + player.path.string() + "\n");
    EXPECT_EQ(standinRecord(programs.path), "");
}

TEST(GameLauncher, TheGameOfTheCurrentFolderComesFirst) {
    TempFolder programs("programs");
    TempFolder gameFolder("game");
    installStandinGame(programs.path);
    installStandinGame(gameFolder.path);
    // The cwd in the record could not tell the two copies apart, since either would run in the
    // current folder. Spoiling the copy in programs makes a wrong choice show as a failed start.
    fs::remove(programs.path / gameProgramName);
    fs::create_directory(programs.path / gameProgramName);   // not a program: would fail if chosen
    {
        WorkingDirectory inGameFolder(gameFolder.path);
        GameStart start = startGame(programs.path);
        ASSERT_TRUE(start.started) << start.reason;
        ASSERT_TRUE(waitForCleanEnd(start.processId));
    }
    EXPECT_EQ(standinRecord(gameFolder.path), "argc=1 argv0=KarvoWorlds cwd=" + gameFolder.path.string() + "\n");
}

}  // namespace
