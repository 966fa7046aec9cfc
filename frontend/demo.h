// Playing a recorded stage attempt: the attract mode's three demos and RECORD.DMO.
#pragma once
#include "core/game_state.h"
#include "frontend/demo_file.h"

extern int attractDemoCounter;

// The recording that U on the title plays.
constexpr const char *RECORDED_DEMO_NAME = "record.dmo";

// A demo plays with the game's figures and changes them as a stage attempt
// does; stage and demo mode are set for it and back after it.
void playDemo(Game &game, const char *name);   // empty name: the next attract demo
// Whether the demo at `path` can be played: Ok, Missing or Damaged.
DemoRead checkDemoFile(const char *path);
