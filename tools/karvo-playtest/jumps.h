// The jump planner: a plan as a person plays a run-and-jump stage. Right is
// held from the start; the plan's choices are jumps (Up held for a while) and
// pauses (Right let go for a while). Every candidate is played by a swarm of
// shifted copies of the plan, and after its last edge the swarm runs on with
// Right held until the next danger kills it: how far the hindmost member gets
// is the candidate's worth. Few edges, each chosen in the middle of the
// presses that work, is what makes a plan tolerant.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/karvo-playtest/search.h"

struct JumpPlanOptions {
    int stage = 1;
    int tolerance = 4;   // T: every edge lands up to T frames early or late
    int members = 40;   // shifted copies that judge the best candidates
    int quickMembers = 8;   // the first of them, for a first look at every candidate
    int losses = 1;   // members that may be lost over the whole plan
    int beamWidth = 6;
    long maxFrames = 59 * 85;   // leave ten time units at the exit
    uint32_t seed = 1;
    bool progress = false;
    bool showCandidates = false;   // with progress: the best candidates of every step
    bool polish = true;   // each edge of the found plan moved to where a larger swarm does best
    int polishPasses = 3;   // passes over the edges; the polish stops early when one moves none
};

struct JumpPlanResult {
    bool found = false;
    std::vector<FrameKeys> keys;   // the plan with its edges where they were searched
    std::vector<FrameKeys> furthestKeys;   // without a plan: the one that got furthest
    long framesSimulated = 0;
    double bestWorldX = 0;
    double seconds = 0;
};

JumpPlanResult searchJumpPlan(const JumpPlanOptions &options);

// The polish alone, on a plan of Right held throughout with jumps and pauses
// (a found plan, or one polished before); false for a plan of another shape.
bool polishJumpPlan(const JumpPlanOptions &options, std::vector<FrameKeys> &frames, long &simulated);
