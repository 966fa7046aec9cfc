// Display pixels as PNG files, for the tools that show what the game draws.
#pragma once
#include <cstdint>
#include <string>

// w x h pixels in the display's layout, rows pitchPixels apart, each pixel
// repeated scale times across and down; false when the file cannot be written.
bool writePng(const std::string &path, const uint16_t *pixels, int w, int h, int pitchPixels, int scale);
