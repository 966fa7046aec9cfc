// TGA pictures: loading with conversion to the display's layout, and the screenshot.
#include "display/picture.h"
#include <cstdio>
#include <cstring>
#include <string>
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

// One conversion table per layout: the loaders convert millions of pixels per
// world. The two layouts a display really has convert by a formula the
// compiler does many pixels at a time with; the table serves any other.
enum ConversionKind { CONVERT_BY_TABLE, CONVERT_TO_565, CONVERT_AS_STORED };

struct ConversionTable {
    bool valid;
    PixelLayout layout;
    ConversionKind kind;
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

// 5-6-5: the attribute bit falls off the top, green gains a low bit of 0.
static inline uint16_t to565(uint16_t v)
{
    return (uint16_t)(((v & 0x7FE0) << 1) | (v & 0x1F));
}

// Rebuilds the conversion table when the display's layout differs from the
// last one, and finds whether a formula gives the same pixels.
static void prepareConversion(const PixelLayout &layout)
{
    if (conversion.valid && memcmp(&conversion.layout, &layout, sizeof layout) == 0)
        return;
    bool same565 = true, sameAsStored = true;
    for (uint32_t v = 0; v < 65536; v++) {
        uint16_t px = convertTgaPixel((uint16_t)v, layout);
        conversion.pixel[v] = px;
        same565 &= px == to565((uint16_t)v);
        sameAsStored &= px == v;
    }
    conversion.kind = same565 ? CONVERT_TO_565 : sameAsStored ? CONVERT_AS_STORED : CONVERT_BY_TABLE;
    conversion.layout = layout;
    conversion.valid = true;
}

// Stored values to pixels, in place.
static void convertPixels(uint16_t *pixels, int count)
{
    switch (conversion.kind) {
    case CONVERT_TO_565:
        for (int i = 0; i < count; i++)
            pixels[i] = to565(pixels[i]);
        break;
    case CONVERT_AS_STORED: break;
    case CONVERT_BY_TABLE:
        for (int i = 0; i < count; i++)
            pixels[i] = conversion.pixel[pixels[i]];
        break;
    }
}

// The stored values are little-endian.
static void storedOrderToHost(uint16_t *pixels, int count)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (int i = 0; i < count; i++)
        pixels[i] = (uint16_t)(pixels[i] >> 8 | pixels[i] << 8);
#else
    (void)pixels;
    (void)count;
#endif
}

// Reads the whole pixel block straight into the destination and converts it there.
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
    size_t wanted = (size_t)pixelCount * 2;
    size_t got = 0;
    bool readFailed = !f;
    if (f) {
        if (fseek(f, 18, SEEK_SET) == 0)
            got = fread(destination, 1, wanted, f);
        readFailed = ferror(f) != 0;
        fclose(f);
    }
    // A file cut short holds fewer pixels than the picture has: drawn, its missing
    // part would be black without a word, so it cannot be opened either.
    if (got < wanted)
        readFailed = true;
    if (readFailed) {
        char text[512];
        snprintf(text, sizeof text, "Fatal error during installation:\r\nUnable to open %s!", path);
        fatalError(text);
    }
    storedOrderToHost(destination, pixelCount);

    // The key: the first non-zero pixel since start-up.
    int i = 0;
    for (; i < pixelCount && colourKey == 0; i++) {
        uint16_t px = conversion.pixel[destination[i]];
        destination[i] = px;
        colourKey = px;
    }
    convertPixels(destination + i, pixelCount - i);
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
