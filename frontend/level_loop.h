// One stage attempt on screen: the stage stepped frame by frame with its
// scene, HUD, sounds and demo keys, then the time bonus tally or the
// game-over display.
#pragma once
#include <cstdint>
#include "core/key_codes.h"
#include "gameplay/stage_state.h"

// How a stage attempt ended; the values are the ones the game flow counts with.
enum class LevelResult : int { LifeLost = 0, Completed = 1, Escaped = 255 };

// The stage that the game, the title map and the demos run in. Its generator,
// clouds and tile phase run on from one attempt to the next.
extern StageState stageState;

// Plays one attempt of the block with the game's figures, which the attempt
// changes (score, gems, lives, time, power, statistics).
LevelResult playLevel(Game &game, const uint8_t *block, int32_t length);

// The version label and HUD heading pictures (start of an attempt).
void renderLevelCaptions();
// Scene, HUD and statistics lines of the stage into the frame buffer.
void drawLevelFrame(const StageState &s);
// F1 in the frame's keys flips the statistics lines once per press; a new
// attempt waits for F1 to be let go.
void toggleStatistics(Game &game, const uint8_t keys[KEY_STATE_SIZE]);
void resetStatisticsToggle();
// The effects of a frame, through the sound kit.
void playStageEffects(const StageEvents &events);

// Runs after the game-over display with the game's final figures (the hall of
// fame, set by the flow).
extern void (*afterGameOver)(const Game &game);

// Demo keys of the running attempt: the file of the game's demoPath recorded
// (demoMode 1) or played back (2). A file that cannot be made or opened leaves
// the stage without it.
void openDemoFile(const Game &game);
// Records the frame's steering keys, or replaces them in `keys` from the file.
void demoHook(uint8_t keys[KEY_STATE_SIZE]);
void closeDemoFile();
