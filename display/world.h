// The graphics set of the current world: tile sheets, background frames,
// object sheet and every sprite cut out ready to blit. A load also rebuilds
// the level model's tile class and bounce tables.
#pragma once
#include <cstdint>

enum {
    TILE_SHEET_WIDTH = 320,
    TILE_SHEET_PIXELS = 320 * 200,   // each sheet sits in a 320 x 200 block; 320 x 80 is loaded
    BACKGROUND_WIDTH = 960,
    BACKGROUND_HEIGHT = 240,
    BACKGROUND_FRAMES = 20,
    ENEMY_SLOT = 1024,   // pixels per enemy frame slot
};

extern uint16_t tileSheets[4][TILE_SHEET_PIXELS];
extern uint16_t backgroundFrames[BACKGROUND_FRAMES][BACKGROUND_WIDTH * BACKGROUND_HEIGHT];
extern uint16_t objectSheet[320 * 200];
extern uint16_t playerFrames[36][24 * 24];
extern uint16_t flyingGemFrame[8 * 8];
extern uint16_t enemyFrames[8 * 40][ENEMY_SLOT];
extern uint16_t gemFrames[10][16 * 16];
extern uint16_t bonusBlockFrames[19][24 * 16];
extern uint16_t brickFrames[5][24 * 16];
extern uint16_t ledgeFrames[6][16 * 8];
extern int32_t backgroundFrame;   // background animation frame, 0 after each load

extern int32_t loadedWorldTheme;   // the theme of the set in memory

// Loads the set of a world theme behind the "LOADING" texts and rebuilds
// every cut-out and both tables.
void loadWorldGraphics(int theme);

// Player, enemy and object frames from spriteSheet and objectSheet as they are now.
void cutOutFrames();
