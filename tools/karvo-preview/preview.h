// karvo-preview's parts: the sample level it draws and the PNG writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A stage block showing the world's ground, water, scenery, every object
// pattern and every enemy kind, followed by a catalogue of all tile codes.
std::vector<uint8_t> sampleLevelBlock();
const int CATALOGUE_COLUMN = 48;   // first map column of the tile catalogue

