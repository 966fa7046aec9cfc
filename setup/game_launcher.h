// Starts the game from the current directory, the way the setup program ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
constexpr const char *gameProgramName = "KarvoWorlds.exe";
#else
constexpr const char *gameProgramName = "KarvoWorlds";
#endif

struct GameStart {
    bool started = false;
    long processId = 0;   // of the game, when it started
    std::string reason;   // why not, otherwise
};

// Runs the game directly (no shell), without waiting for it, in the current directory: the
// game program found there, or else the one in programFolder (an installed KarvoSetup lies
// beside the game while it saves the settings in the player's own folder).
// Each of arguments reaches the game as one argument, whatever it holds.
GameStart startGame(const std::filesystem::path &programFolder = {}, const std::vector<std::string> &arguments = {});

// Where the running setup program lies ("" where the system cannot tell).
std::filesystem::path setupProgramFolder();
