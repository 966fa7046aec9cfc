// Pictures read from the game's 16-bit TGA files, and the screenshot.
#pragma once
#include <cstdint>

enum {
    CLOUD_WIDTH = 640,
};

extern const int cloudHeights[2];   // rows of the upper and lower cloud band

// The six pictures loaded once at start-up.
extern uint16_t hallOfFamePicture[320 * 240];
extern uint16_t gameOverPicture[320 * 240];
extern uint16_t levelCompletedPicture[320 * 240];
extern uint16_t spriteSheet[320 * 200];
extern uint16_t cloudPictures[2][CLOUD_WIDTH * 42];

// Reads pixelCount pixels from byte 18 of the file on, converted to the
// display's layout. Sets colourKey from the first non-zero pixel since
// start-up. A missing, unreadable or empty file (or a folder) ends the game;
// a short one leaves 0 pixels.
void loadPicture(const char *path, int pixelCount, uint16_t *destination);

// Hall of fame, game over, level completed, sprites and the two cloud bands.
void loadStartupPictures();

// Writes "DUMP.TGA" from the play field as shown; when it cannot be written the
// old file stays, stderr says why (once until a save works again) and it is false.
bool saveScreenshot();

// Converts one stored TGA value (1-5-5-5) to a pixel of the given layout.
struct PixelLayout;
uint16_t convertTgaPixel(uint16_t v, const PixelLayout &layout);
