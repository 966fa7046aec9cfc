// Temporary folders and small file helpers for the setup tests.
#pragma once

#include <filesystem>
#include <string>

// A fresh folder that is removed again at the end of the test.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name);
    ~TempFolder();
};

// Changes the working directory for one test and puts it back afterwards.
struct WorkingDirectory {
    std::filesystem::path previous;
    explicit WorkingDirectory(const std::filesystem::path& to);
    ~WorkingDirectory();
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Puts the stand-in game program into folder under the name the launcher starts.
void installStandinGame(const std::filesystem::path& folder);

// The stand-in's record of its starts, one line per start ("" if it never ran).
std::string standinRecord(const std::filesystem::path& folder);
