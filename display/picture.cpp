// TGA pictures: loading with conversion to the display's layout, and the screenshot.
#include "display/picture.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "display/display.h"
#include "core/exit_paths.h"
#include "core/paths.h"
#include "core/safe_write.h"

const int cloudHeights[2] = {23, 42};

uint16_t hallOfFamePicture[320 * 240];
uint16_t gameOverPicture[320 * 240];
uint16_t levelCompletedPicture[320 * 240];
uint16_t spriteSheet[320 * 200];
uint16_t cloudPictures[2][CLOUD_WIDTH * 42];

// One conversion table per layout: the loaders convert millions of pixels per world.
struct ConversionTable {
    bool valid;
    PixelLayout layout;
    uint16_t pixel[65536];
};
static ConversionTable conversion;

// Converts one stored 1-5-5-5 value; the attribute bit rides along with red.
uint16_t convertTgaPixel(uint16_t v, const PixelLayout &layout)
{
    uint32_t redMul = layout.redWidth == 6 ? 2 : 1;
    uint32_t greenMul = layout.greenWidth == 6 ? 2 : 1;
    uint32_t blueMul = layout.blueWidth == 6 ? 2 : 1;
    uint32_t red = (uint32_t)(v >> 10) * redMul << layout.redShift;
    uint32_t green = ((uint32_t)(v >> 5) & 31) * greenMul << layout.greenShift;
    uint32_t blue = ((uint32_t)v & 31) * blueMul << layout.blueShift;
    return (uint16_t)(red + green + blue);
}

// Rebuilds the conversion table when the display's layout differs from the last one.
static void prepareConversion(const PixelLayout &layout)
{
    if (conversion.valid && memcmp(&conversion.layout, &layout, sizeof layout) == 0)
        return;
    for (uint32_t v = 0; v < 65536; v++)
        conversion.pixel[v] = convertTgaPixel((uint16_t)v, layout);
    conversion.layout = layout;
    conversion.valid = true;
}

// Reads the whole pixel block in one go and converts it in place.
void loadPicture(const char *path, int pixelCount, uint16_t *destination)
{
    PixelLayout layout = readPixelLayout();
    halfMask = halfMaskFor(layout);
    halfMaskPair = ((uint32_t)halfMask << 16) | halfMask;
    prepareConversion(layout);

    std::string real = resolveDataPath(path);
    // A folder, a device or a file with no pixel at all would give black
    // graphics without a word: such a picture counts as one that cannot be opened.
    struct stat info;
    FILE *f = nullptr;
    if (stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 18)
        f = fopen(real.c_str(), "rb");
    if (pixelCount < 0)
        pixelCount = 0;
    static std::vector<uint8_t> bytes;
    bytes.assign((size_t)pixelCount * 2, 0);
    size_t got = 0;
    bool readFailed = !f;
    if (f) {
        if (fseek(f, 18, SEEK_SET) == 0)
            got = fread(bytes.data(), 1, bytes.size(), f);
        readFailed = ferror(f) != 0;
        fclose(f);
    }
    if (readFailed) {
        char text[512];
        snprintf(text, sizeof text, "Fatal error during installation:\r\nUnable to open %s!", path);
        fatalError(text);
    }
    // A short file leaves its missing pixels at 0, including a half pixel at the end.
    if (got & 1)
        bytes[got - 1] = 0;

    const uint8_t *p = bytes.data();
    int i = 0;
    for (; i < pixelCount && colourKey == 0; i++, p += 2) {
        uint16_t px = conversion.pixel[p[0] | p[1] << 8];
        destination[i] = px;
        if (px != 0) {
            colourKey = px;
        }
    }
    for (; i < pixelCount; i++, p += 2)
        destination[i] = conversion.pixel[p[0] | p[1] << 8];
}

// The pictures every screen may need, loaded once after world 3.
void loadStartupPictures()
{
    loadPicture("Data\\HallOfFame.tga", 76800, hallOfFamePicture);
    loadPicture("Data\\GameOver.tga", 76800, gameOverPicture);
    loadPicture("Data\\LevelCompleted.tga", 76800, levelCompletedPicture);
    loadPicture("Data\\Sprites1.tga", 64000, spriteSheet);
    loadPicture("Data\\Wolken1.tga", CLOUD_WIDTH * cloudHeights[0], cloudPictures[0]);
    loadPicture("Data\\Wolken2.tga", CLOUD_WIDTH * cloudHeights[1], cloudPictures[1]);
}

// Writes the play field as the player sees it, bottom row first, 1-5-5-5.
bool saveScreenshot()
{
    PixelLayout layout = readPixelLayout();
    int redOut = layout.redShift + (layout.redWidth == 6);
    int greenOut = layout.greenShift + (layout.greenWidth == 6);
    int blueOut = layout.blueShift + (layout.blueWidth == 6);

    static uint8_t file[18 + FIELD_WIDTH * FIELD_HEIGHT * 2];
    static const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 16, 0};
    memcpy(file, header, sizeof header);

    int32_t pitch = 0;
    const uint8_t *visible = (const uint8_t *)lockVisibleSurface(&pitch);
    uint8_t *out = file + 18;
    for (int row = FIELD_HEIGHT - 1; row >= 0; row--) {
        const uint16_t *src = (const uint16_t *)(visible + row * pitch);
        for (int col = 0; col < FIELD_WIDTH; col++) {
            uint16_t p = src[col];
            uint16_t v = (uint16_t)(((p >> redOut) & 31) << 10 | ((p >> greenOut) & 31) << 5 | ((p >> blueOut) & 31));
            *out++ = (uint8_t)(v & 0xFF);
            *out++ = (uint8_t)(v >> 8);
        }
    }
    unlockVisibleSurface();

    // The key is read every frame it is held: one line per run of failures, not one per frame.
    static bool failureTold = false;
    std::string error;
    if (writeFileAtomically("DUMP.TGA", file, sizeof file, &error)) {
        failureTold = false;
        return true;
    }
    if (!failureTold) {
        fprintf(stderr, "The screenshot could not be saved: %s\n", error.c_str());
        failureTold = true;
    }
    return false;
}
