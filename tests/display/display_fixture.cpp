// Set-up helpers for the display tests.
#include "tests/display/display_fixture.h"
#include <cstdio>
#include <cstring>
#include "display/display.h"
#include "platform/headless.h"

// Builds the starting state of the display tests and reads pixels back for comparison.
// freshDisplay resets the global display, picks the layout, derives the blend masks from it,
// clears both pictures and locks the frame buffer; the readers copy, so later drawing does not
// change their results.
void freshDisplay(bool use555)
{
    headlessReset();
    if (use555)
        headlessUse555();
    colourKey = 0;
    // Must follow the layout switch, since the mask depends on the layout read here.
    halfMask = halfMaskFor(readPixelLayout());
    halfMaskPair = (uint32_t)halfMask << 16 | halfMask;
    mmxPresent = false;
    memset(display.frameSurface, 0, sizeof display.frameSurface);
    memset(display.visible, 0, sizeof display.visible);
    lockFrameBuffer();
}

void writeTga(const std::string &path, const std::vector<uint16_t> &pixels, size_t extraBytes)
{
    // A bare file name has no parent path, and the current folder stands in for it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    uint8_t header[18] = {0, 0, 2};
    fwrite(header, 1, 18, f);
    for (uint16_t p : pixels) {
        fputc(p & 255, f);
        fputc(p >> 8, f);
    }
    for (size_t i = 0; i < extraBytes; i++)
        fputc(0xAB, f);
    fclose(f);
}

ScratchFolder::ScratchFolder(const std::string &name)
{
    previous = std::filesystem::current_path();
    folder = std::filesystem::path(KARVO_BINARY_DIR) / "test-scratch" / name;
    // Files left by an earlier run are removed here, as the destructor keeps the folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

ScratchFolder::~ScratchFolder()
{
    std::filesystem::current_path(previous);
}

std::vector<uint16_t> fieldPixels()
{
    std::vector<uint16_t> out;
    for (int y = 0; y < FIELD_HEIGHT; y++)
        for (int x = 0; x < FIELD_WIDTH; x++)
            out.push_back(*fieldPixel(x, y));
    return out;
}

std::vector<uint16_t> framePixels()
{
    return std::vector<uint16_t>(display.frameSurface, display.frameSurface + FRAME_WIDTH * FRAME_HEIGHT);
}
