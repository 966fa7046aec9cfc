// The whole program headless: start-up, title screen, games, demos and the
// hall of fame, driven by a key script counted in game steps (flips).
#pragma once
#include <string>
#include <vector>
#include "tools/karvo-replay/replay.h"

struct FlowReplayOptions {
    std::vector<KeyRun> keys;    // held from the first step on; nothing after the end
    long maxFrames = 100000;     // the run is cut after this many steps
};

// Runs the program from its start-up; prints the JSON report and never returns
// when the frame limit cuts the run. Returns the program's exit status.
int runFlowReplay(const FlowReplayOptions &options);
// What the report says about the game at this moment ("quit" or "cut").
std::string flowReportJson(const char *end);
