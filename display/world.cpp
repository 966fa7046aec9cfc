// Loading a world's graphics set and cutting every sprite out of its sheets.
#include "display/world.h"
#include <cstdio>
#include <cstring>
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "gameplay/level.h"
#include "platform/platform.h"

uint16_t tileSheets[4][TILE_SHEET_PIXELS];
uint16_t backgroundFrames[BACKGROUND_FRAMES][BACKGROUND_WIDTH * BACKGROUND_HEIGHT];
uint16_t objectSheet[320 * 200];
uint16_t playerFrames[36][24 * 24];
uint16_t flyingGemFrame[8 * 8];
uint16_t enemyFrames[8 * 40][ENEMY_SLOT];
uint16_t gemFrames[10][16 * 16];
uint16_t bonusBlockFrames[19][24 * 16];
uint16_t brickFrames[5][24 * 16];
uint16_t ledgeFrames[6][16 * 8];
int32_t backgroundFrame;

static const int mountainsPixels = 960 * 185;
static const int stripPixels = 960 * 45;
static const int stillPixels = 960 * 230;
static const int stripRow = 185;   // the water or lava strip starts below the mountains

// The files of one world; a null strip pattern means a still background.
struct WorldFiles {
    const char *tilePattern;   // %d = 1..4
    const char *background;
    const char *stripPattern;   // %d = 0..19, or null
    const char *objects;
};

static const WorldFiles worldFiles[8] = {
    {"Data\\Pexel%d.tga", "Data\\MountainsWater1.tga", "Data\\Water1_%d.tga", "Data\\objects.tga"},
    {"Data\\Snow%d.tga", "Data\\MountainsSnow.tga", nullptr, "Data\\SnowObj.tga"},
    {"Data\\CavePex%d.tga", "Data\\Cave2.tga", nullptr, "Data\\CaveObj.tga"},
    {"Data\\TitlePex%d.tga", "Data\\MountainsWater2.tga", "Data\\Water2_%d.tga", "Data\\TitleObj.tga"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Data\\Snow%d.tga", "Data\\Cave3.tga", nullptr, "Data\\SnowObj.tga"},
    {"Data\\Snow%d.tga", "Data\\Cave2.tga", nullptr, "Data\\SnowObj.tga"},
    {"Data\\LavaPex%d.tga", "Data\\MountainsLava.tga", "Data\\Lava%02d.tga", "Data\\LavaObj.tga"},
};

// One progress text at the fixed loading place; the dots add up on screen.
// A load takes milliseconds: the first text is shown, a dot only when the
// load has gone on long enough to be watched (a slow disk), since every
// present is a round trip to the display.
static double loadingShownAt;

static void showLoading(const char *text)
{
    bool first = strcmp(text, "LOADING   ") == 0;
    bool show = first || platSeconds() - loadingShownAt >= 0.1;
    drawTextOnScreen(text, 120, 50, textColour, show);
    if (show)
        loadingShownAt = platSeconds();
}

// The four animation phases of the tiles.
static void loadTileSheets(const WorldFiles &w)
{
    char path[64];
    for (int i = 0; i < 4; i++) {
        snprintf(path, sizeof path, w.tilePattern, i + 1);
        loadPicture(path, 320 * 80, tileSheets[i]);
    }
}

// The mountains go into every frame; each frame gets its own strip below them.
// Read and converted once, copied into the other frames.
static void loadMountains(const WorldFiles &w)
{
    loadPicture(w.background, mountainsPixels, backgroundFrames[0]);
    for (int f = 1; f < BACKGROUND_FRAMES; f++)
        memcpy(backgroundFrames[f], backgroundFrames[0], mountainsPixels * sizeof backgroundFrames[0][0]);
}

// Twenty water or lava strips, one below the mountains of each frame.
static void loadStrips(const WorldFiles &w)
{
    char path[64];
    for (int f = 0; f < BACKGROUND_FRAMES; f++) {
        snprintf(path, sizeof path, w.stripPattern, f);
        loadPicture(path, stripPixels, backgroundFrames[f] + stripRow * BACKGROUND_WIDTH);
    }
}

// The order of files and progress texts follows the world: see the table above.
int32_t loadedWorldTheme = -1;

void loadWorldGraphics(int theme)
{
    loadedWorldTheme = theme;
    showLoading("LOADING   ");
    if (theme >= 0 && theme < 8 && worldFiles[theme].tilePattern) {
        const WorldFiles &w = worldFiles[theme];
        if (theme == 0) {
            loadTileSheets(w);
            showLoading("LOADING.  ");
            loadMountains(w);
            showLoading("LOADING.. ");
            loadStrips(w);
            showLoading("LOADING...");
        } else if (theme == 3 || theme == 7) {
            showLoading("LOADING.  ");
            loadTileSheets(w);
            showLoading("LOADING.. ");
            loadMountains(w);
            showLoading("LOADING...");
            loadStrips(w);
        } else {
            loadTileSheets(w);
            loadPicture(w.background, stillPixels, backgroundFrames[0]);
        }
        loadPicture(w.objects, 64000, objectSheet);
    }
    backgroundFrame = 0;
    cutOutFrames();
}

// Copies a w x h rectangle at (x, y) of a 320-wide sheet, optionally mirrored.
static void cutOut(uint16_t *frame, const uint16_t *sheet, int x, int y, int w, int h, bool mirrored)
{
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            frame[r * w + c] = sheet[(y + r) * 320 + x + (mirrored ? w - 1 - c : c)];
}

// Every player, enemy and object frame from the sheets as they are now.
void cutOutFrames()
{
    for (int form = 0; form < 2; form++) {
        int base = 10 * form, y = 158 * form;
        for (int f = 0; f < 5; f++) {
            cutOut(playerFrames[base + f], spriteSheet, 24 * f, y, 24, 24, false);
            cutOut(playerFrames[base + 5 + f], spriteSheet, 24 * f, y, 24, 24, true);
        }
        cutOut(playerFrames[base + 25], spriteSheet, 118, y, 24, 24, false);
    }
    cutOut(flyingGemFrame, spriteSheet, 0, 24, 8, 8, false);
    for (int k = 0; k < 7; k++)
        for (int f = 0; f < 5; f++) {
            cutOut(enemyFrames[40 * k + f], spriteSheet, 24 * f, 32 + 18 * k, 24, 18, false);
            cutOut(enemyFrames[40 * k + 20 + f], spriteSheet, 24 * f, 32 + 18 * k, 24, 18, true);
        }
    for (int f = 0; f < 4; f++) {
        cutOut(enemyFrames[40 * 7 + f], spriteSheet, 120 + 24 * f, 32, 24, 18, false);
        cutOut(enemyFrames[40 * 7 + 20 + f], spriteSheet, 120 + 24 * f, 32, 24, 18, true);
    }
    for (int f = 0; f < 10; f++)
        cutOut(gemFrames[f], objectSheet, 16 * f, 0, 16, 16, false);
    for (int f = 0; f < 8; f++)
        cutOut(bonusBlockFrames[f], objectSheet, 24 * f, 16, 24, 16, false);
    for (int f = 10; f < 19; f++)
        cutOut(bonusBlockFrames[f], objectSheet, 24 * (f - 10), 32, 24, 16, false);
    for (int f = 0; f < 5; f++)
        cutOut(brickFrames[f], objectSheet, 24 * f, 48, 24, 16, false);
    for (int f = 0; f < 6; f++)
        cutOut(ledgeFrames[f], objectSheet, 16 * f, 64, 16, 8, false);
}
