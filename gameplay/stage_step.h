// One frame of a stage, the only way a stage moves on: the game, the title's
// demos, karvo-replay and the playtester all step a stage through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "gameplay/stage_state.h"

// The keys of the key array that a stage reads.
StageKeys stageKeysFrom(const uint8_t keys[256]);

// Start of an attempt: player, camera and counters reset, the block loaded.
// The clouds, the tile phase, the generator and the game's figures carry over.
void beginStage(StageState &s, const uint8_t *block, int32_t length);
// Escape, as the loop sees it before the demo's keys: the stage ends.
void escapeStage(StageState &s, const StageKeys &keys);
// True once the dying player has left the screen (or Escape was taken).
bool stageOver(const StageState &s);
// One frame with the keys known: movement, objects, hazards, enemies, death
// and the counters. Draws and plays nothing: it returns what happened.
StageEvents stepStage(StageState &s, const StageKeys &keys);

// The figures of the running game that a stage attempt changes, copied back.
void storeStageFigures(Game &game, const StageState &s);

// The time bonus tally's counters.
struct Tally {
    int32_t n;   // frames of the tally
    int32_t idle;   // frames counted after timeLeft reached 0, in steps of 4
};
// One tally frame: every 4th frame a unit of timeLeft becomes 40 points; true
// when a unit was counted (the loop plays the star for it).
bool tallyCount(Tally &tally, Game &game);
// Escape during the tally: the units left are worth 50 each.
void tallyEscape(Game &game);
// The tally's count line, "05   x    40 =    200" for 5 units and 200 points.
void formatTallyLine(char *line, size_t size, int32_t timeLeft, int32_t score);
