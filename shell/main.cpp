// KarvoWorlds: the game program.
#include <cstdio>
#include "core/data_folder.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/startup.h"

// Applies the command line's choices before handing over to gameMain, and ends early for help, a
// usage error or a missing display.
int main(int argc, char **argv)
{
    CommandLine line = parseCommandLine(argc, argv);
    if (!line.startGame) {
        fputs(line.output.c_str(), stdout);
        if (!line.error.empty())
            fprintf(stderr, "%s\n", line.error.c_str());
        return line.exitStatus;
    }
    if (const char *why = platNoDisplayReason()) {
        fprintf(stderr, "KarvoWorlds: %s\n", why);
        return 1;
    }
    setDataFolder(line.dataDir.empty() ? findDataFolder(runningProgramFolder()) : line.dataDir);
    if (line.window != WINDOW_FROM_SETTINGS)
        platChooseWindowed(line.window == WINDOW_WINDOWED);
    // Must come before gameMain: readPreferences there lets a non-zero speed replace the
    // preferences' own, and runGameFlow takes up the practice stage.
    chooseForThisRun(line.speedPercent, line.practiceStage);
    return gameMain();
}
