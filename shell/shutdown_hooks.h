// What shutdown stops besides the display, filled in by start-up.
#pragma once

struct ShutdownHooks {
    void (*stopSidPlayer)();
};

extern ShutdownHooks shutdownHooks;

void fatalErrorReport(const char *text);   // a fatal error without the exit (tests)
