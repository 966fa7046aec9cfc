// Shared set-up of the display tests: a fresh headless display in either
// pixel layout, small TGA files and a scratch folder to run in.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A headless display in 5-6-5 (or 5-5-5), frame buffer locked and black,
// no key colour yet, plain blitter path.
void freshDisplay(bool use555);

// Writes an 18-byte header and the given 1-5-5-5 values, low byte first.
void writeTga(const std::string &path, const std::vector<uint16_t> &pixels, size_t extraBytes = 0);

// Runs the test inside an empty scratch folder and returns to where it was.
struct ScratchFolder {
    std::filesystem::path previous, folder;
    explicit ScratchFolder(const std::string &name);
    ~ScratchFolder();
};

// Every play-field pixel, row by row.
std::vector<uint16_t> fieldPixels();
// The whole frame buffer, guard band included.
std::vector<uint16_t> framePixels();
