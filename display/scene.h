// The two scene renderers: background, clouds, tiles, objects, enemies and
// player, back to front, into the frame buffer.
#pragma once
#include <cstdint>

extern int32_t sceneFrameCounter;   // scenes drawn since start-up by either renderer
extern const int cloudRows[2];      // play-field row of the top of each cloud band

void drawLevelScene(double scrollX);
void drawTitleScene(double scrollX);
