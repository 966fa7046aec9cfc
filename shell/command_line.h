// The game's command line: a few conventional options on top of the settings
// file. Without options the game starts exactly as the settings file says.
#pragma once
#include <string>

enum WindowChoice { WINDOW_FROM_SETTINGS, WINDOW_WINDOWED, WINDOW_FULLSCREEN };

struct CommandLine {
    bool startGame;   // false: print and end at once with exitStatus
    int exitStatus;   // 0 for --help and --version, 2 for a usage error
    std::string output;   // for standard output (help, version)
    std::string error;   // one line for standard error
    WindowChoice window;   // --windowed / --fullscreen, for this run only
    std::string dataDir;   // --data-dir: the Data folder to read instead
    int speedPercent = 0;   // --speed: game speed for this run, 50..100; 0: the preferences'
    int practiceStage = 0;   // --practice: the stage to practise first, 1..19; 0: the title
};

CommandLine parseCommandLine(int argc, const char *const *argv);
