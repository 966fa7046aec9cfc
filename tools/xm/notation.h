// The composition notation of our music (see assets/music/README.md):
// instruments, channels, note lines, drum grids, patterns and the order list,
// all turned into an XmModule with synthesised instruments.
#pragma once
#include <string>
#include "tools/xm/xm_module.h"

// Builds a module from composition text; sourceName prefixes the error messages.
// Returns false with "name:line: reason" in error when the text is wrong.
bool buildComposition(const std::string &text, const std::string &sourceName, XmModule &module, std::string &error);
