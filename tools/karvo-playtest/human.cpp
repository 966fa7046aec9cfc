// The human model's replays: plans taken apart into key runs, shifted as a
// person's timing shifts them, and played on the real stage step.
#include "tools/karvo-playtest/human.h"
#include <algorithm>
#include <memory>
#include <random>
#include "gameplay/stage_step.h"
#include "tools/karvo-playtest/search.h"
#include "tools/karvo-playtest/stage_view.h"
#include "tools/karvo-replay/replay.h"

// Turns key plans into held runs and back, moves the runs' edges with a seeded generator, and
// steps a stage with the resulting frames to see how it ends. A shifted replay goes from shiftPlan
// through framesOfRuns to planReachesExit. Key 0 is Left, 1 Right and 2 Up, and a run covers its
// press frame but not its release frame. Each function that steps a stage starts its own
// StageState.
static bool keyHeld(const FrameKeys &k, int key)
{
    return (key == 0 ? k.left : key == 1 ? k.right : k.up) != 0;
}

PlanRuns runsOfPlan(const std::vector<FrameKeys> &frames)
{
    PlanRuns runs;
    runs.frames = (long)frames.size();
    for (int key = 0; key < PLAN_KEYS; key++) {
        long start = -1;
        // One step past the end nothing counts as held, which closes a run still open there: a key
        // held on frames 7 to 9 of 10 gives the run 7-10.
        for (long f = 0; f <= runs.frames; f++) {
            bool held = f < runs.frames && keyHeld(frames[f], key);
            if (held && start < 0)
                start = f;
            if (!held && start >= 0) {
                runs.keys[key].push_back(HeldRun{start, f});
                start = -1;
            }
        }
    }
    return runs;
}

std::vector<FrameKeys> framesOfRuns(const PlanRuns &runs)
{
    long length = runs.frames;
    // A shifted release can lie past the plan's length, so the frames grow to the latest one;
    // otherwise the writes below would run off the end.
    for (const auto &key : runs.keys)
        for (const HeldRun &r : key)
            length = std::max(length, r.release);
    std::vector<FrameKeys> frames((size_t)length, FrameKeys{0, 0, 0});
    for (int key = 0; key < PLAN_KEYS; key++)
        for (const HeldRun &r : runs.keys[key])
            for (long f = std::max(0L, r.press); f < r.release; f++) {
                uint8_t &b = key == 0 ? frames[f].left : key == 1 ? frames[f].right : frames[f].up;
                b = 0x80;
            }
    return frames;
}

int keyRunCount(const PlanRuns &runs)
{
    int n = 0;
    for (const auto &key : runs.keys)
        n += (int)key.size();
    return n;
}

long shortestEdgeGap(const PlanRuns &runs)
{
    long shortest = runs.frames;
    for (const auto &key : runs.keys)
        for (size_t i = 0; i < key.size(); i++) {
            bool endsThePlan = key[i].release >= runs.frames;   // held into the exit
            if (!endsThePlan)
                shortest = std::min(shortest, key[i].release - key[i].press);
            if (i > 0)
                shortest = std::min(shortest, key[i].press - key[i - 1].release);
        }
    return shortest;
}

PlanRuns shiftPlan(const PlanRuns &runs, int t, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> shift(-t, t);
    PlanRuns out;
    out.frames = runs.frames;
    for (int key = 0; key < PLAN_KEYS; key++) {
        for (const HeldRun &r : runs.keys[key]) {
            long press = std::max(0L, r.press + shift(generator));
            // At least one frame stays held: with t = 6, a run 10-16 whose edges move to 15 and 11
            // becomes 15-16.
            long release = std::max(press + 1, r.release + shift(generator));
            auto &list = out.keys[key];
            // A press on or before the previous release leaves no frame with the key up: 10-20 and
            // 24-30 shifted to 10-23 and 22-31 become 10-31.
            if (!list.empty() && press <= list.back().release)
                list.back().release = std::max(list.back().release, release);   // the runs meet
            else
                list.push_back(HeldRun{press, release});
        }
    }
    return out;
}

// Frames a plan may run past its end with nothing held: a late edge near the
// exit needs a few more frames to get there.
enum { AFTER_PLAN_FRAMES = 170 };

bool planReachesExit(int stage, const StartVariant &v, const std::vector<FrameKeys> &frames, long *played,
                     double *endX)
{
    auto s = std::make_unique<StageState>();
    startVariant(stage, v, *s);
    long limit = (long)frames.size() + AFTER_PLAN_FRAMES;
    for (long f = 0; f < limit; f++) {
        StageKeys keys{false, false, false, false, false};
        if (f < (long)frames.size())
            keys = StageKeys{frames[f].left != 0, frames[f].right != 0, frames[f].up != 0, false, false};
        StageEvents events = stepStage(*s, keys);
        if (events.outcome == StepOutcome::ExitReached || s->ticks.dying) {
            if (played)
                *played = f + 1;
            if (endX)
                *endX = s->player.playerX + s->camera.scrollX;
            // Reaching the exit while dying counts as lost.
            return events.outcome == StepOutcome::ExitReached && !s->ticks.dying;
        }
    }
    if (played)
        *played = limit;
    if (endX)
        *endX = s->player.playerX + s->camera.scrollX;
    return false;
}

int shiftedSuccesses(int stage, const PlanRuns &runs, int t, int count, uint32_t seed)
{
    int reached = 0;
    for (int i = 0; i < count; i++) {
        // Every replay has its own seed, wrapping as unsigned: seed 2 gives 2000006, 2000007 and
        // on. shiftedLosses must keep the same formula for its positions to belong to the replays
        // that fail here.
        PlanRuns shifted = shiftPlan(runs, t, seed * 1000003u + (uint32_t)i);
        reached += planReachesExit(stage, StartVariant{}, framesOfRuns(shifted));
    }
    return reached;
}

std::vector<double> shiftedLosses(int stage, const PlanRuns &runs, int t, int count, uint32_t seed)
{
    std::vector<double> where;
    for (int i = 0; i < count; i++) {
        PlanRuns shifted = shiftPlan(runs, t, seed * 1000003u + (uint32_t)i);
        double x = 0;
        if (!planReachesExit(stage, StartVariant{}, framesOfRuns(shifted), nullptr, &x))
            where.push_back(x);
    }
    std::sort(where.begin(), where.end());
    return where;
}

long startGrace(int stage, long limit)
{
    auto s = std::make_unique<StageState>();
    startVariant(stage, StartVariant{}, *s);
    long landed = -1;
    const StageKeys none{false, false, false, false, false};
    // The limit counts from the landing: landing on frame 40 and dying on frame 300 gives 260.
    for (long f = 0; landed < 0 || f - landed < limit; f++) {
        if (f > 20 * 85)
            return landed < 0 ? 0 : limit;   // never lands: the fall kills long before this
        stepStage(*s, none);
        // Tested before the landing is noted, so a death on or before the landing frame gives 0.
        if (s->ticks.dying)
            return landed < 0 ? 0 : f - landed;
        if (landed < 0 && standing(s->player))
            landed = f;
    }
    return limit;
}

std::vector<long> blindJumps(int stage, const std::vector<FrameKeys> &frames)
{
    std::vector<long> blind;
    auto s = std::make_unique<StageState>();
    startVariant(stage, StartVariant{}, *s);
    bool wasStanding = false, airborne = false;
    long takeoff = 0;
    double fieldRight = 0;   // world x of the play field's right edge at takeoff
    double lastDy = 0;
    for (long f = 0; f < (long)frames.size(); f++) {
        StageKeys keys{frames[f].left != 0, frames[f].right != 0, frames[f].up != 0, false, false};
        StageEvents events = stepStage(*s, keys);
        // A jump still in the air here is left unjudged.
        if (events.outcome != StepOutcome::GoesOn || s->ticks.dying)
            break;
        const Player &p = s->player;
        bool now = standing(p);
        // a jump from the ground, a stomp's bounce or a jump the moment a foot
        // touches: each is a new choice, made with what the screen shows then
        bool kicked = p.playerDy < 0 && p.playerDy < lastDy - 1;
        // Updated only after the kick test, which needs the speed of the frame before: from 2 to
        // -5 is a kick, from -5 to -4.5 is not.
        lastDy = p.playerDy;
        // Walking off a ledge has no upward speed, so it starts no jump. A kick in the air
        // replaces both takeoff and field edge, so the landing is judged by the latest one.
        if ((wasStanding && !now && p.playerDy < 0) || (!now && kicked)) {
            airborne = true;
            takeoff = f;
            fieldRight = s->camera.scrollX + 320;
        }
        // the whole sprite must have been on screen where it comes down
        if (airborne && now) {
            airborne = false;
            // Both sides are world x: with the camera at 100 at takeoff the edge is 420, so
            // landing at 404 still fits and 405 is blind.
            if (p.playerX + s->camera.scrollX + 16 > fieldRight)
                blind.push_back(takeoff);
        }
        wasStanding = now;
    }
    return blind;
}
