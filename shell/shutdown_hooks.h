// What shutdown stops besides the display, filled in by start-up.
#pragma once

struct ShutdownHooks {
    void (*stopSidPlayer)();
    void (*stopMusic)();   // music and sound kit, when the game ends early
};

extern ShutdownHooks shutdownHooks;
