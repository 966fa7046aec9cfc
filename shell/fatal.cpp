// The two ways out: the orderly shutdown and the fatal error box.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "core/exit_paths.h"
#include "display/display.h"
#include "platform/platform.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "shell/shutdown_hooks.h"

ShutdownHooks shutdownHooks;

// Stop the C64 player, release the display; safe to repeat
void shutdown()
{
    shell.shutdownCount++;
    if (shutdownHooks.stopSidPlayer)
        shutdownHooks.stopSidPlayer();
    releaseDisplay();
}

// The close button at any moment: music, kit, tune, display, exit 0.
// Files the game writes are always complete (written aside and renamed), so
// ending between two frames loses nothing.
static void closeNow()
{
    if (shutdownHooks.stopMusic)
        shutdownHooks.stopMusic();
    shutdown();
    destroyWindow();
}

// A player who gives up on the box (Ctrl+C, a desktop's end-task) gets the
// fatal status at once; nothing is left to save by then.
static void endFatallyAtOnce(int)
{
    _exit(1);
}

// Everything of a fatal error but the exit. The box is tried whenever a
// display may be reached, also before the game window exists.
void fatalErrorReport(const char *text)
{
    signal(SIGTERM, endFatallyAtOnce);
    signal(SIGINT, endFatallyAtOnce);
    shutdown();
    fputs(terminalText(text).c_str(), stderr);
    fflush(stderr);
    platMessageBox("Karvo DirectX Beta", lineFeedText(text).c_str());
    destroyWindow();
}

void installExitHandlers()
{
    setExitHandlers(ExitHandlers{fatalErrorReport, closeNow});
}
