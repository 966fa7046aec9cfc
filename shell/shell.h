// The game shell: the ways every part of the game ends the program and
// hands waiting window messages their turn.
#pragma once

[[noreturn]] void fatalError(const char *text);  // shutdown, message box, text on stderr, exit status 1
void shutdown();                                 // stops the SID player, releases the display; safe to repeat
bool pumpMessages();                             // handles waiting messages; false once the window has gone
bool shellWindowClosed();                        // the window was closed: the flow must end now
[[noreturn]] void endGameNow();                  // the window's close button: let everything go, exit 0
