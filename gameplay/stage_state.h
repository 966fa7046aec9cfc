// Everything a stage is made of while it runs, in one record: the level model,
// the player, the camera, the counters, the game's figures as the stage sees
// them and the generator. A copy of it is a snapshot of the stage.
#pragma once
#include <cstdint>
#include "core/game_state.h"
#include "gameplay/level.h"

// Sprite frames of the player.
enum : int32_t {
    PLAYER_STAND_RIGHT = 0,
    PLAYER_AIR_RIGHT = 4,
    PLAYER_STAND_LEFT = 5,
    PLAYER_AIR_LEFT = 9,
    PLAYER_DYING = 25,
};

struct Player {
    double playerX;   // play-field x of the sprite's left edge
    double playerY;   // map-area y of the sprite's top edge
    double playerDx;
    double playerDy;
    int32_t playerFrame;
    TileClass belowClass, aboveClass, rightClass, leftClass;   // latest probe
};

constexpr double BACKGROUND_SCROLL_MAX = 960 - 320;   // the widest window of the background picture

struct Camera {
    double scrollX;   // world x of the play field's left edge
    double backgroundScroll;   // first column of the far background
    double cloudScroll[2];
    int32_t tilePhase;   // animated tiles, 0..3
};

// The stage's counters that the movement reads and writes.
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
};

// The keys a stage reads in one frame.
struct StageKeys {
    bool left, right, up;
    bool escape;   // ends the stage
    bool end;   // ends the stage with the cheat on
};

// The sound effects of the stage, each played on its channel and rate.
enum Effect { EFFECT_STAR, EFFECT_JUMP, EFFECT_SMASH, EFFECT_CRY, EFFECT_UPGRADE, EFFECT_CRUMBLE };

struct PlayedEffect {
    Effect effect;
    int channel;
    int rate;
};

// What one frame of a stage decided.
enum class StepOutcome {
    GoesOn,   // keep looping
    ExitReached,   // the head touched an exit tile
    CheatEnd,   // End held with cheatMode: wait for its release, then end the loop
};

enum { MAX_FRAME_EFFECTS = 32 };

// What one frame tells the loop that shows it.
struct StageEvents {
    StepOutcome outcome;
    bool lifeLost;   // the player's death began this frame
    int32_t scoreGained;
    int effectCount;   // effects past MAX_FRAME_EFFECTS in one frame are dropped
    PlayedEffect effects[MAX_FRAME_EFFECTS];
};

struct StageState {
    Game game;   // the running game's figures; the stage changes score to statsVisible
    Level level;
    Player player;
    Camera camera;
    StageTicks ticks;
    StageKeys keys;   // this frame's keys
    StageEvents events;   // this frame's events so far
    uint32_t random = 1;   // the set-up's generator
    int32_t enemyAnimTick;   // enemy updates since the program started
};

// An effect of this frame, in the order the frame plays them.
void playEffect(StageState &s, Effect effect, int channel, int rate);
