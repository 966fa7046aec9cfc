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
    if (waitpid(static_cast<pid_t>(processId), &status, 0) != processId) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(GameLauncher, StartsTheGameOfTheCurrentFolderDirectly) {
    TempFolder outer("launch");
    // A folder name a shell would act on: with no shell in between it is only a name.
    const fs::path gameFolder = outer.path / "games; touch injected $(touch injected2) `touch injected3`";
    fs::create_directory(gameFolder);
    installStandinGame(gameFolder);
    {
        WorkingDirectory inGameFolder(gameFolder);
        GameStart start = startGame();
        ASSERT_TRUE(start.started) << start.reason;
        ASSERT_TRUE(waitForCleanEnd(start.processId));
    }
    EXPECT_EQ(standinRecord(gameFolder), "argc=1 argv0=KarvoWorlds cwd=" + gameFolder.string() + "\n");
    for (const char* name : {"injected", "injected2", "injected3"}) {
        EXPECT_FALSE(fs::exists(gameFolder / name)) << name;
        EXPECT_FALSE(fs::exists(outer.path / name)) << name;
    }
}

TEST(GameLauncher, AMissingGameIsReportedNotStarted) {
    TempFolder folder("nogame");
    WorkingDirectory inFolder(folder.path);
    GameStart start = startGame();
    EXPECT_FALSE(start.started);
    EXPECT_FALSE(start.reason.empty());
}

TEST(GameLauncher, OnlyTheGameInTheCurrentFolderCounts) {
    // A KarvoWorlds elsewhere on the search path must not be picked up.
    TempFolder elsewhere("path");
    TempFolder folder("empty");
    installStandinGame(elsewhere.path);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", elsewhere.path.c_str(), 1);
    GameStart start;
    {
        WorkingDirectory inFolder(folder.path);
        start = startGame();
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(start.started);
    if (start.started) waitForCleanEnd(start.processId);
    EXPECT_EQ(standinRecord(elsewhere.path), "");
}

}  // namespace
