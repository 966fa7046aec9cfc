// Text contrast as a player sees it: WCAG relative luminance and contrast
// ratio of 8-bit RGB pixels, and PNG pictures read back through libpng.
#pragma once
#include <png.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct RgbPixel {
    int r, g, b;
    bool operator==(const RgbPixel &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline double channelLuminance(int v)
{
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(RgbPixel p)
{
    return 0.2126 * channelLuminance(p.r) + 0.7152 * channelLuminance(p.g) + 0.0722 * channelLuminance(p.b);
}

inline double contrastRatio(RgbPixel a, RgbPixel b)
{
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A display pixel as the PNG writer spells it (each channel stretched to 0-255).
inline RgbPixel rgbOf565(uint16_t p)
{
    return {(p >> 11 & 31) * 255 / 31, (p >> 5 & 63) * 255 / 63, (p & 31) * 255 / 31};
}

struct RgbPicture {
    int w = 0, h = 0;
    std::vector<RgbPixel> px;
    RgbPixel at(int x, int y) const { return px[(size_t)y * w + x]; }
};

inline bool readPng(const std::string &path, RgbPicture &out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    out.w = (int)image.width;
    out.h = (int)image.height;
    out.px.resize((size_t)out.w * out.h);
    for (size_t i = 0; i < out.px.size(); i++)
        out.px[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return true;
}
