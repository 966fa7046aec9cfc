// One frame of a stage in the order the game has always run it: the game's
// level loop and the headless runner both go through it, so the order lives
// here once. What they do differently (where the keys come from, drawing or
// not, flip and pacing, the pause, sounds, tracing, recording) is what they
// pass in; a way left empty is skipped.
#pragma once
#include <cstdint>
#include <functional>
#include "core/key_codes.h"
#include "gameplay/stage_state.h"

struct StageFrameWays {
    // Before anything of the frame; false ends the loop (the runner's frame limit).
    std::function<bool()> start;
    bool draw = true;   // scene, HUD and statistics into the frame buffer
    std::function<void()> drawn;   // the frame is in the frame buffer
    // The player's keys of the frame into the stage's key array (the game may
    // pause here, between reading the keys and acting on them); false ends the
    // loop (the pause saw the window close).
    std::function<bool(uint8_t keys[KEY_STATE_SIZE])> readKeys;
    std::function<void(const uint8_t keys[KEY_STATE_SIZE])> keysFinal;   // after the demo hook
    std::function<void(const StageEvents &events)> stepped;
    std::function<bool()> finish;   // the frame done; false ends the loop (the window went)
};

enum class StageFrameEnd {
    GoesOn,
    StageOver,   // the dying player is gone, or Escape was taken
    ExitReached,
    CheatEnd,   // End with the cheat on
    Stopped,   // a way said stop
};

// One frame of the stage: statistics key, drawing, keys, Escape, demo keys,
// the step. `keys` is the stage's key array: the player's keys are read into
// it, the demo hook rewrites it, and it is left as the stage last saw it.
StageFrameEnd runStageFrame(StageState &s, uint8_t keys[KEY_STATE_SIZE], const StageFrameWays &ways);
