#include "tests/setup/test_folders.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

// Makes a unique folder under the system's temporary folder.
TempFolder::TempFolder(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("karvo-setup-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

// Removes the folder and all it holds.
TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Enters the folder, remembering where the test was.
WorkingDirectory::WorkingDirectory(const fs::path& to) : previous(fs::current_path()) {
    fs::current_path(to);
}

// Goes back to where the test was.
WorkingDirectory::~WorkingDirectory() {
    fs::current_path(previous);
}

// The whole file as bytes.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file with these bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the built stand-in in as "KarvoWorlds", executable.
void installStandinGame(const fs::path& folder) {
    fs::copy_file(SETUP_STANDIN_GAME, folder / "KarvoWorlds", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "KarvoWorlds", fs::perms::owner_all, fs::perm_options::add);
}

// What the stand-in wrote, if anything.
std::string standinRecord(const fs::path& folder) {
    return readBytes(folder / "KarvoWorlds.started");
}
