// Starts the game from the current directory, the way the setup program ends.
#pragma once

#include <string>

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

// Runs the game program of the current directory directly (no shell), without waiting for it.
GameStart startGame();
