// The two ways out: the orderly shutdown and the fatal error box.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Everything of a fatal error but the exit
void fatalErrorReport(const char *text)
{
    bool hadDisplay = display.displayObject;
    shutdown();
    if (hadDisplay)
        platMessageBox("Karvo DirectX Beta", text);
    size_t n = strlen(text);
    fputs(text, stderr);
    if (n == 0 || text[n - 1] != '\n')
        fputc('\n', stderr);
    fflush(stderr);
    destroyWindow();
}

void installExitHandlers()
{
    setExitHandlers(ExitHandlers{fatalErrorReport, closeNow});
}
