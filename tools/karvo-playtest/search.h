// The playtester's search: a beam over held-key choices, run on the real
// simulation with snapshots of the stage state, from the stage start to the exit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/safe_write.h"
#include "gameplay/stage_state.h"

// One starting situation the keys must work from (the power and the bouncers'
// random phases differ between games, so a demo is searched against several).
struct StartVariant {
    int power = 0;
    long rngSkip = 0;
};

struct SearchOptions {
    int stage = 1;
    std::vector<StartVariant> variants{StartVariant{}};
    int beamWidth = 300;
    int stepFrames = 4;           // frames one key choice is held
    long maxFrames = STAGE_TIME * 85;     // give up when the time would run out
};

// Keys of one frame: Left, Right, Up as key bytes (0 or 0x80).
struct FrameKeys {
    uint8_t left, right, up;
};

struct SearchResult {
    bool found = false;
    std::vector<FrameKeys> keys;  // from the first frame to the one that reaches the exit
    long framesSimulated = 0;     // search effort
    long nodesExpanded = 0;
    long deadEnds = 0;            // key choices that got the player killed
    double bestWorldX = 0;        // how far the search got
    double seconds = 0;
};

// The stage as karvo-replay starts it for one variant: a fresh run, no frame played.
void startVariant(int stage, const StartVariant &v, StageState &s);

// Searches a way to the exit for every variant at once.
SearchResult searchStage(const SearchOptions &options);
// The keys as a demo file of the stage: theme and stage bytes, then Left, Right, Up, Escape per frame.
std::vector<uint8_t> demoBytes(int theme, int stage, const std::vector<FrameKeys> &keys);
