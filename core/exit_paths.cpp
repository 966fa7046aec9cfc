/*
 * Ends the program through whichever handlers are installed, falling back to standard error and a
 * plain exit, and keeps the flag that tells the frame loops the window is gone.
 */
#include "core/exit_paths.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static ExitHandlers handlers;
static std::atomic<bool> windowGone;

void setExitHandlers(const ExitHandlers &h)
{
    handlers = h;
}

std::string lineFeedText(const char *text)
{
    std::string lines;
    for (const char *p = text; *p; p++) {
        if (*p == '\r') {
            lines += '\n';
            // A CR LF pair counts as one break: "a\r\nb\rc" becomes "a\nb\nc". Reading p[1] stays
            // within the text, since at worst it is the ending zero.
            if (p[1] == '\n')
                p++;
        } else {
            lines += *p;
        }
    }
    return lines;
}

std::string terminalText(const char *text)
{
    std::string lines = lineFeedText(text);
    if (lines.empty() || lines.back() != '\n')
        lines += '\n';
    return lines;
}

// Without a shell the text still reaches the player's terminal.
static void printFatalText(const char *text)
{
    fputs(terminalText(text).c_str(), stderr);
    fflush(stderr);
}

void fatalError(const char *text)
{
    // The handler may return; the exit below still ends the program.
    if (handlers.fatal)
        handlers.fatal(text);
    else
        printFatalText(text);
    exit(1);   // a failure never looks like success
}

void endGameNow()
{
    if (handlers.closeNow)
        handlers.closeNow();
    exit(0);
}

bool windowClosed()
{
    return windowGone.load(std::memory_order_relaxed);
}

void markWindowClosed(bool closed)
{
    windowGone.store(closed, std::memory_order_relaxed);
}
