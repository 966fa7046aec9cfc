// PNG output of display pixels through libpng.
#include <png.h>
#include <cstdio>
#include "display/display.h"
#include "tools/png/png_out.h"
#include <vector>

// Display pixel to 8-bit RGB, whatever the layout.
static void toRgb(uint16_t p, const PixelLayout &l, png_byte *out)
{
    int shifts[3] = {l.redShift, l.greenShift, l.blueShift};
    int widths[3] = {l.redWidth, l.greenWidth, l.blueWidth};
    for (int i = 0; i < 3; i++) {
        // Full scale of the channel: 5 bits give 31. Multiplying by 255 before dividing keeps the
        // precision, so 31 becomes 255 and 16 becomes 131.
        int max = (1 << widths[i]) - 1;
        out[i] = (png_byte)(((p >> shifts[i]) & max) * 255 / max);
    }
}

// One row at a time, each pixel repeated scale times across and down.
bool writePng(const std::string &path, const uint16_t *pixels, int w, int h, int pitchPixels, int scale)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng jumps back here when a later call fails. What was
    // already written stays on disk.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w * scale, h * scale, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    PixelLayout layout = readPixelLayout();
    // Holds one enlarged row, three bytes to a pixel, reused for each source row.
    std::vector<png_byte> row((size_t)w * scale * 3);
    for (int y = 0; y < h; y++) {
        // At scale 3, pixel 2 fills output columns 6 to 8.
        for (int x = 0; x < w; x++)
            for (int s = 0; s < scale; s++)
                toRgb(pixels[(size_t)y * pitchPixels + x], layout, &row[((size_t)x * scale + s) * 3]);
        // The same row goes out scale times, which makes up the h * scale rows declared in the
        // header.
        for (int s = 0; s < scale; s++)
            png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may only show up here.
    return fclose(f) == 0;
}
