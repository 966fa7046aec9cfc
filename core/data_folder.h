// Where the game's pictures, music and sounds come from. The game reads
// "Data\..." names relative to its current folder; a game started elsewhere
// (an installed one, or one started from a desktop launcher) finds its Data
// folder next to the program or in the installed data folder instead.
#pragma once
#include <string>

// The Data folder "Data\..." names resolve into; empty while it is the
// current folder's own Data (the names then resolve as they are written).
const std::string &dataFolder();
void setDataFolder(const std::string &folder);

// The first Data folder of: the current folder, the program's folder, and
// <program's folder>/../share/games/karvo-worlds. Empty when the current
// folder has one, or when none is found (the game then reports the missing
// file as ever). Every folder name matches regardless of case.
std::string findDataFolder(const std::string &programFolder);

// The folder of the running program ("" where the system cannot tell).
std::string runningProgramFolder();

// "Data\TitlePex1.tga" -> "<data folder>\TitlePex1.tga" while the data folder
// is elsewhere; every other name comes back as it is.
std::string redirectToDataFolder(const char *name);
