// The search for plans a person can play: a beam over key choices held for
// whole steps of at least 6 frames, where every node carries a swarm of
// stage snapshots, each pressing and letting go with its own human delays.
// Candidates are judged by how many of the swarm live and how far they got,
// so the plan that comes out is tolerant by construction, not checked after.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/karvo-playtest/search.h"

struct RobustOptions {
    int stage = 1;
    int tolerance = 4;   // T: every edge lands up to T frames early or late
    int particles = 24;   // snapshots per node, each with its own delays
    int survivors = 16;   // of them, this many must live to the exit
    int beamWidth = 24;
    int stragglers = 0;   // more nodes: the best of each of as many tiles behind the front
    int stepFrames = 6;   // the shortest press or release a person makes
    int lookahead = 0;   // frames played on to see a member that is already lost (0: none)
    long maxFrames = 59 * 85;   // leave ten time units at the exit
    uint32_t seed = 1;
    bool progress = false;   // tell how far the search got as it goes
};

struct RobustResult {
    bool found = false;
    std::vector<FrameKeys> keys;   // the plan as it should be pressed (edges centred in their window)
    std::vector<FrameKeys> furthestKeys;   // without a plan: the one whose swarm got furthest
    long framesSimulated = 0;
    double bestWorldX = 0;
    double seconds = 0;
};

RobustResult searchRobustPlan(const RobustOptions &options);
