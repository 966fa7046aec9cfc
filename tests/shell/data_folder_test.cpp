// A game started outside its own folder finds Data beside the program or in the installed data folder.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "core/data_folder.h"
#include "core/paths.h"

namespace fs = std::filesystem;

// Checks which folder findDataFolder picks and how resolveDataPath redirects names once
// setDataFolder has chosen one. The fixture gives its tests an empty current folder under a
// temporary root, and makeData plants a data folder with Cry.raw wherever a test wants one. The
// chosen folder and the current folder belong to the whole process, so TearDown puts both back.
class DataFolderTest : public ::testing::Test {
protected:
    fs::path root, old;
    void SetUp() override
    {
        old = fs::current_path();
        root = fs::temp_directory_path() / ("karvo-datafolder-" + std::to_string(getpid()));
        fs::create_directories(root / "here");
        fs::current_path(root / "here");
    }
    void TearDown() override
    {
        setDataFolder("");
        // Step out of the tree before deleting it, or the process would be left in a current
        // folder that no longer exists.
        fs::current_path(old);
        fs::remove_all(root);
    }
    fs::path makeData(const fs::path &parent, const char *name = "Data")
    {
        fs::create_directories(parent / name);
        std::ofstream(parent / name / "Cry.raw") << "x";
        return parent / name;
    }
};

TEST_F(DataFolderTest, SearchOrderCurrentFolderProgramFolderInstalledFolder)
{
    const fs::path prefix = root / "prefix";
    const std::string games = (prefix / "games").string();
    fs::create_directories(games);
    EXPECT_EQ(findDataFolder(games), "");   // nowhere: the game reports the missing file as ever

    // The folders are added from the last place searched to the first, so each new one has to win
    // over those already there.
    fs::path installed = makeData(prefix / "share" / "games" / "karvo-worlds");
    EXPECT_EQ(findDataFolder(games), installed.string());

    fs::path beside = makeData(games, "DATA");   // any case
    EXPECT_EQ(findDataFolder(games), beside.string());

    makeData(".", "data");
    EXPECT_EQ(findDataFolder(games), "");   // the current folder's own comes first
    EXPECT_EQ(findDataFolder(""), "");
}

TEST_F(DataFolderTest, OnlyDataNamesMoveIntoTheChosenFolder)
{
    fs::path data = makeData(root / "elsewhere");
    setDataFolder(data.string());
    struct Case { const char *name; std::string expected; };
    // The whole first part of the name must be Data, in any case: Database only has its backslash
    // turned, and an absolute path stays as it is.
    const Case cases[] = {
        {"Data\\Cry.raw", data.string() + "/Cry.raw"},
        {"data\\CRY.RAW", data.string() + "/Cry.raw"},
        {"DATA/cry.raw", data.string() + "/Cry.raw"},
        {"Database\\Cry.raw", "Database/Cry.raw"},
        {"RECORD.DMO", "RECORD.DMO"},
        {"KarvoWorlds.hi", "KarvoWorlds.hi"},
        {"/music/tune.sid", "/music/tune.sid"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveDataPath(c.name), c.expected) << c.name;

    setDataFolder("");
    EXPECT_EQ(resolveDataPath("Data\\Cry.raw"), "Data/Cry.raw");   // written as it stands
}

TEST(DataFolder, TheRunningProgramsFolderIsWhereThisTestLies)
{
    EXPECT_EQ(fs::path(runningProgramFolder()), fs::canonical("/proc/self/exe").parent_path());
}
