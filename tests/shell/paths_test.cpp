// Data names as the game writes them find the files whatever their case.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "core/paths.h"

// Builds a small Data tree, makes its parent the current folder and checks that resolveDataPath
// turns backslashes into slashes and gives each part of a name the case it has on disk.
TEST(Paths, BackslashesAndCaseResolveToTheFileOnDisk)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("karvo-paths-" + std::to_string(getpid()));
    fs::create_directories(dir / "Data" / "Sub");
    std::ofstream(dir / "Data" / "Cry.raw") << "x";
    std::ofstream(dir / "Data" / "Sub" / "level15.dmo") << "x";
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);

    struct Case { const char *name, *expected; };
    const Case cases[] = {
        {"Data\\Cry.raw", "Data/Cry.raw"},
        {"Data\\CRY.RAW", "Data/Cry.raw"},
        {"data\\cry.Raw", "Data/Cry.raw"},
        {"DATA/sub\\LEVEL15.DMO", "Data/Sub/level15.dmo"},
        {"Data\\missing.raw", "Data/missing.raw"},     // nothing matches: kept as written
        {"record.dmo", "record.dmo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveDataPath(c.name), c.expected) << c.name;
    // An absolute name is matched too, from its own folder and not from the current one.
    EXPECT_EQ(resolveDataPath((dir.string() + "\\DATA\\cry.raw").c_str()), (dir / "Data" / "Cry.raw").string());

    // Go back before remove_all, so that the process does not stand in a deleted folder.
    ASSERT_EQ(chdir(old), 0);
    fs::remove_all(dir);
}
