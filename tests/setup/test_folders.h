// Temporary folders and small file helpers for the setup tests.
#pragma once

#include <filesystem>
#include <string>

// A fresh folder that is removed again at the end of the test.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string &name);
    ~TempFolder();
};

// Changes the working directory for one test and puts it back afterwards.
struct WorkingDirectory {
    std::filesystem::path previous;
    explicit WorkingDirectory(const std::filesystem::path &to);
    ~WorkingDirectory();
};

std::string readBytes(const std::filesystem::path &file);
void writeBytes(const std::filesystem::path &file, const std::string &bytes);

// Puts the stand-in game program into folder under the name the launcher starts.
void installStandinGame(const std::filesystem::path &folder);

// The stand-in's record of its starts, one line per start ("" if it never ran).
std::string standinRecord(const std::filesystem::path &folder);

// Makes folder read-only for this process and the programs it starts from now
// on. Root writes through permissions, so there the folder is bound read-only
// in a mount namespace of the test's own (the process must have one thread).
// False, with the reason, when this machine allows neither.
bool makeFolderReadOnly(const std::filesystem::path &folder, std::string &why);

// Mounts a small file system on folder, empty, for the test to fill up (root
// only, in the test's own mount namespace). False, with the reason, if it cannot.
bool mountSmallDisk(const std::filesystem::path &folder, std::string &why);

// Undoes makeFolderReadOnly or mountSmallDisk at the end of a test, so the
// folder can be removed (what the small disk held goes with it).
struct FolderFaultUndo {
    std::filesystem::path folder;
    ~FolderFaultUndo();
};

// Fills the file system of folder with a file until not one byte more fits.
void fillDisk(const std::filesystem::path &folder);
