// The two scene renderers: background, clouds, tiles, objects, enemies and
// player, back to front, into the frame buffer.
#pragma once
#include <cstdint>
#include "gameplay/stage_state.h"

extern int32_t sceneFrameCounter;   // scenes drawn since start-up by either renderer
extern const int cloudRows[2];   // play-field row of the top of each cloud band

// A frame of a stage, at its camera.
void drawLevelScene(const StageState &s);
// A frame of the title map: always clouds, no enemies and no player.
void drawTitleScene(const StageState &s, double scrollX);
