// Writes an XmModule as a FastTracker 2 Extended Module (version 1.04).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "tools/xm/xm_module.h"

// Encodes the whole module; returns false (and says why) when it does not fit the format.
bool encodeXm(const XmModule &module, std::vector<uint8_t> &out, std::string &error);
// Encodes and writes to path through a temporary file renamed into place.
bool writeXmFile(const XmModule &module, const std::string &path, std::string &error);
