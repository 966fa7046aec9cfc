// The ways out of the game that any layer may take. The shell installs what
// they do (shutdown, message box, window); without it they still end the
// program with the right status.
#pragma once
#include <string>

struct ExitHandlers {
    void (*fatal)(const char *text);   // reports a fatal error; need not return
    void (*closeNow)();   // the window's close button: let everything go
};

void setExitHandlers(const ExitHandlers &handlers);

[[noreturn]] void fatalError(const char *text);   // report, then exit status 1

// A box text with its CR LF and lone CR line breaks as plain line feeds: a
// terminal would write over the line before, SDL's box would draw them as boxes.
std::string lineFeedText(const char *text);
// The same for a terminal, ending in a line feed.
std::string terminalText(const char *text);
[[noreturn]] void endGameNow();   // exit status 0 at once

// Set once the game window is gone: every frame loop ends at its next turn.
bool windowClosed();
void markWindowClosed(bool closed);
