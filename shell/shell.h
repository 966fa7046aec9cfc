// The game shell: the orderly shutdown, and the pump that hands waiting
// window messages their turn between stage attempts.
#pragma once

void shutdown();   // stops the SID player, releases the display; safe to repeat
bool pumpMessages();   // handles waiting messages; false once the window has gone
// What a fatal error does in the game: shutdown, message box, text on stderr (no exit).
void fatalErrorReport(const char *text);
// Installs the shell's fatal error and close-button handling for every layer.
void installExitHandlers();
