// Data file names as the game writes them ("Data\Cry.raw") to real paths.
#pragma once
#include <string>

// Backslashes become slashes and every path component matches an existing
// entry regardless of case; components that match nothing stay as written.
std::string resolveDataPath(const char *name);
