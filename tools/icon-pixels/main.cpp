// karvo-icon-pixels IN.png OUT.h NAME: the icon's pixels as RGBA bytes in a
// header, so the game carries its window icon without reading a file.
#include <png.h>
#include <cstdio>
#include <string>
#include <vector>

// Decodes the PNG through libpng's simplified API, builds the whole header text in memory and
// writes it in one call, returning 2 for a wrong argument count and 1 when reading or writing
// fails.
int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: karvo-icon-pixels IN.png OUT.h NAME\n");
        return 2;
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        fprintf(stderr, "karvo-icon-pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    // The format must be set between the two read calls: it makes libpng convert to four bytes a
    // pixel, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        fprintf(stderr, "karvo-icon-pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::string name = argv[3];
    std::string text = "// Made by karvo-icon-pixels from " + std::string(argv[1]) + "\n#pragma once\n";
    text += "constexpr int " + name + "Width = " + std::to_string(image.width) + ";\n";
    text += "constexpr int " + name + "Height = " + std::to_string(image.height) + ";\n";
    text += "static const unsigned char " + name + "Rgba[] = {";
    for (size_t i = 0; i < pixels.size(); i++)
        text += (i % 16 ? " " : "\n    ") + std::to_string(pixels[i]) + ",";
    text += "\n};\n";
    FILE *out = fopen(argv[2], "wb");
    bool written = out && fwrite(text.data(), 1, text.size(), out) == text.size();
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write
    // too.
    if (out && fclose(out) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "karvo-icon-pixels: cannot write %s\n", argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
