// The human model: a plan is held-key runs, and a person presses and lets go
// of each key a few frames early or late. A plan is human-playable at
// tolerance T when at least 90 % of seeded replays with every edge shifted by
// up to T frames reach the exit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gameplay/stage_state.h"
#include "tools/karvo-playtest/search.h"

enum { PLAN_KEYS = 3, SHIFTED_REPLAYS = 100, MIN_RUN_FRAMES = 6, START_GRACE_FRAMES = 255 };

// One held stretch of one key: pressed on frame `press`, let go on frame `release`.
struct HeldRun {
    long press, release;
};

// The runs of Left, Right and Up of a plan.
struct PlanRuns {
    std::vector<HeldRun> keys[PLAN_KEYS];
    long frames = 0;   // length of the plan
};

PlanRuns runsOfPlan(const std::vector<FrameKeys> &frames);
std::vector<FrameKeys> framesOfRuns(const PlanRuns &runs);
// Number of held stretches over all keys.
int keyRunCount(const PlanRuns &runs);
// The shortest press or release in the plan (the pauses between runs of a key
// count, the wait before its first press does not).
long shortestEdgeGap(const PlanRuns &runs);

// Every edge moved by its own uniform amount in [-t, +t], a release never
// before its press, runs of a key that meet are joined.
PlanRuns shiftPlan(const PlanRuns &runs, int t, uint32_t seed);

// The plan played from the stage start with nothing held after its end;
// true when the exit is reached (frames counts the frames played).
bool planReachesExit(int stage, const StartVariant &v, const std::vector<FrameKeys> &frames, long *played = nullptr,
                     double *endX = nullptr);

// Replays of the plan under shifts of up to t frames: how many of `count` reach the exit.
int shiftedSuccesses(int stage, const PlanRuns &runs, int t, int count, uint32_t seed);
// The same replays' ends short of the exit: the world x where each was lost, sorted.
std::vector<double> shiftedLosses(int stage, const PlanRuns &runs, int t, int count, uint32_t seed);

// Frames from the first landing at the start until a player who presses
// nothing is killed; `limit` when nothing kills them that soon.
long startGrace(int stage, long limit);

// Takeoffs whose landing spot lay outside the play field when the jump began:
// the frame of each, for the plan played once from the plain start.
std::vector<long> blindJumps(int stage, const std::vector<FrameKeys> &frames);
