// The player's movement: the four probes against the map and the solid
// objects, speed, jumps, gravity, the camera and the sprite frame.
#pragma once
#include "gameplay/stage_state.h"

// The map probes look only; they change nothing.
TileClass feetProbe(const StageState &s, double x, double y);
TileClass headProbe(const StageState &s, double x, double y);
TileClass wallProbe(const StageState &s, double x, double y);
// Classifies the player's surroundings: feet, head, right and left.
void probePlayer(StageState &s);
// Ledges the player stands on start to crumble.
void crumbleLedgesUnderfoot(StageState &s);

// Speed and jump from the keys, every 8th input tick.
void playerInputStep(StageState &s);
// Releasing Up, gravity, contacts, the move with the camera, the frame.
void playerMoveStep(StageState &s);
// Deadly tile under the feet or at the middle of the body.
bool playerTouchesHazard(const StageState &s);
