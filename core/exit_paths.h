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

// A box text for a terminal: its CR LF and lone CR line breaks as new lines,
// which a terminal would otherwise use to write over the line before.
std::string terminalText(const char *text);
[[noreturn]] void endGameNow();   // exit status 0 at once

// Set once the game window is gone: every frame loop ends at its next turn.
bool windowClosed();
void markWindowClosed(bool closed);
