// karvo-preview's parts: the sample level it draws and the PNG writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A stage block showing the world's ground, water, scenery, every object
// pattern and every enemy kind, followed by a catalogue of all tile codes.
std::vector<uint8_t> sampleLevelBlock();
const int CATALOGUE_COLUMN = 48;   // first map column of the tile catalogue

// Writes 16-bit display pixels (w x h, rows pitchPixels apart) as an RGB PNG
// scaled by a whole factor. False when the file cannot be written.
bool writePng(const std::string &path, const uint16_t *pixels, int w, int h, int pitchPixels, int scale);
