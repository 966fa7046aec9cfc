// The file chooser's filter for C64 tune files.
#pragma once

#include <string>
#include <string_view>

// Description and pattern exactly as the chooser shows them.
constexpr const char *sidFilterDescription = "SID-Files (*.SID) ";
constexpr const char *sidFilterPattern = "*.SID";

// Turns a pattern into one that matches letters of either case ("*.SID" -> "*.[sS][iI][dD]"),
// for file choosers that compare names case-sensitively.
std::string anyCasePattern(std::string_view pattern);

// The chooser's wildcard string; with anyCase the pattern also matches ".sid" and ".Sid".
std::string sidFileWildcard(bool anyCase);
