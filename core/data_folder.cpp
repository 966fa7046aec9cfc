// Finding the Data folder for a game started outside its own folder.
#include "core/data_folder.h"
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

static std::string chosenDataFolder;

const std::string &dataFolder()
{
    return chosenDataFolder;
}

void setDataFolder(const std::string &folder)
{
    chosenDataFolder = folder;
}

// ============================================================================
// subfolderIgnoringCase: dir's subfolder called name in any case, or ""
// ============================================================================
static std::string subfolderIgnoringCase(const fs::path &dir, const char *name)
{
    std::error_code error;
    if (fs::is_directory(dir / name, error))
        return (dir / name).string();
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (strcasecmp(it->path().filename().c_str(), name) == 0 && it->is_directory(error))
            return it->path().string();
    return "";
}

// ============================================================================
// findDataFolder: the current folder's Data first, then the program's, then the installed one
// ============================================================================
std::string findDataFolder(const std::string &programFolder)
{
    if (!subfolderIgnoringCase(".", "Data").empty() || programFolder.empty())
        return "";
    std::error_code error;
    fs::path program = fs::absolute(programFolder, error);
    if (error)
        return "";
    // An installed game: <prefix>/games/KarvoWorlds and <prefix>/share/games/karvo-worlds/Data.
    const fs::path candidates[] = {program, program.parent_path() / "share" / "games" / "karvo-worlds"};
    for (const fs::path &parent : candidates) {
        std::string found = subfolderIgnoringCase(parent.lexically_normal(), "Data");
        if (!found.empty())
            return found;
    }
    return "";
}

// ============================================================================
// runningProgramFolder: where the running program's file lies
// ============================================================================
std::string runningProgramFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}

// ============================================================================
// redirectToDataFolder: a "Data\..." name into the chosen data folder
// ============================================================================
std::string redirectToDataFolder(const char *name)
{
    if (chosenDataFolder.empty())
        return name;
    size_t length = 0;
    while (name[length] && name[length] != '\\' && name[length] != '/')
        length++;
    if (length != 4 || strncasecmp(name, "data", 4) != 0)
        return name;
    if (!name[length])
        return chosenDataFolder;
    return chosenDataFolder + "/" + (name + length + 1);
}
