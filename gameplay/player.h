// The player and the camera: position, speed, sprite frame, the four probe
// results, and the per-frame movement against the map and the solid objects.
#pragma once
#include <cstdint>
#include "gameplay/level.h"

// Sprite frames of the player.
enum {
    PLAYER_STAND_RIGHT = 0, PLAYER_AIR_RIGHT = 4,
    PLAYER_STAND_LEFT = 5, PLAYER_AIR_LEFT = 9,
    PLAYER_DYING = 25,
};

struct Player {
    double playerX;      // play-field x of the sprite's left edge
    double playerY;      // map-area y of the sprite's top edge
    double playerDx;
    double playerDy;
    int32_t playerFrame;
    TileClass belowClass, aboveClass, rightClass, leftClass;   // latest probe
};

enum { BACKGROUND_SCROLL_MAX = 960 - 320 };   // the widest window of the background picture

struct Camera {
    double scrollX;            // world x of the play field's left edge
    double backgroundScroll;   // first column of the far background
    double cloudScroll[2];
    int32_t tilePhase;         // animated tiles, 0..3
};

// The level loop's per-stage counters that the movement reads and writes.
struct StageTicks {
    int32_t dying;
    int32_t leaving;
    int32_t deathStarted;
    int32_t inputTick;
    int32_t walkTick;
    int32_t gravityTick;
    int32_t frameTick;
    int32_t directionHeld;
    int32_t upHeldBefore;
    int32_t jumpArmed;
    int32_t walkStep;
    int32_t statsLatch;
};

extern Player player;
extern Camera camera;
extern StageTicks ticks;

// The keys the movement reads, from keyState.
bool keyDown(int dik);

TileClass feetProbe(double x, double y);
TileClass headProbe(double x, double y);
TileClass wallProbe(double x, double y);
void probePlayer();

void playerInputStep();      // step 1: speed and jump, every 8th input tick
void playerMoveStep();       // steps 2-6: release, gravity, contacts, movement, frame
bool playerTouchesHazard();  // deadly tile under the feet or at the middle of the body
