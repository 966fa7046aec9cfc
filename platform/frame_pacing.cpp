// Step schedule and picture choice; see frame_pacing.h.
#include "platform/frame_pacing.h"
#include <cmath>

FramePacing framePacing(double stepsPerSecond, double refreshHz)
{
    FramePacing p = {};
    p.step = 1.0 / stepsPerSecond;
    p.refresh = refreshHz > 0 ? 1.0 / refreshHz : 0;
    return p;
}

double pacingNextStep(FramePacing &p, double now)
{
    // The first step, or after a stall (loading, a dragged window): start afresh
    // instead of racing through the missed steps.
    if (p.stepTime == 0 || now - (p.stepTime + p.step) > (double)PACING_STALL_STEPS * p.step)
        p.stepTime = now;
    else
        p.stepTime += p.step;
    return p.stepTime;
}

void pacingRestart(FramePacing &p)
{
    p.stepTime = 0;
    p.skippedInRow = 0;
}

bool pacingShouldPresent(FramePacing &p, double now)
{
    // Half a step late: showing it would make the next one late as well.
    bool late = now - p.stepTime > 0.5 * p.step;
    if (late && p.skippedInRow < PACING_MAX_SKIPPED) {
        p.skippedInRow++;
        return false;
    }
    if (!late && p.refresh > 0 && p.lastRefresh > 0) {
        // The present waits for the next refresh; when that falls into the next
        // step, the next step's newer picture takes it.
        double refreshes = std::ceil((now - p.lastRefresh) / p.refresh);
        double nextRefresh = p.lastRefresh + (refreshes < 0 ? 0 : refreshes) * p.refresh;
        if (nextRefresh >= p.stepTime + p.step)
            return false;
    }
    p.skippedInRow = 0;
    return true;
}

void pacingPresented(FramePacing &p, double now)
{
    if (p.refresh > 0)
        p.lastRefresh = now;
}
