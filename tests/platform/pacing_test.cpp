// The step schedule against simulated displays: the game keeps 85 steps a
// second whatever the refresh, every refresh shows the newest finished step,
// and a slow present costs pictures, never speed.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "platform/frame_pacing.h"

namespace {

struct Shown {
    int step;
    double at;
};

struct PacedRun {
    std::vector<double> inputAt;      // when each step read its keys
    std::vector<double> finishedAt;   // when each step's picture was ready (its flip)
    std::vector<Shown> shown;         // pictures in the order the display showed them
    int longestSkipRun = 0;
};

// A display refreshing every 1/hz s from `phase` on (hz 0: presents do not
// wait); each step works a little (1 to 4 ms), then flips; a synchronised
// present returns at the refresh that shows it, a slow one after `presentCost`.
PacedRun simulate(double hz, double phase, double presentCost, int steps, double rate = 85)
{
    PacedRun run;
    FramePacing p = framePacing(rate, hz);
    double now = 10.0, refresh = hz > 0 ? 1 / hz : 0;
    unsigned seed = 12345;
    int skipRun = 0;
    for (int k = 0; k < steps; k++) {
        run.inputAt.push_back(now);
        seed = seed * 1103515245u + 12345u;
        now += 0.001 + 0.003 * ((seed >> 16) % 1000) / 1000.0;
        double begin = pacingNextStep(p, now);
        if (begin > now)
            now = begin;
        run.finishedAt.push_back(now);
        if (!pacingShouldPresent(p, now)) {
            run.longestSkipRun = std::max(run.longestSkipRun, ++skipRun);
            continue;
        }
        skipRun = 0;
        if (refresh > 0)
            now = phase + std::ceil((now - phase) / refresh) * refresh;
        now += presentCost;
        run.shown.push_back({k, refresh > 0 ? now : now - presentCost});
        pacingPresented(p, now);
    }
    return run;
}

double stepsPerSecond(const PacedRun &run)
{
    size_t n = run.finishedAt.size();
    return (n - 1) / (run.finishedAt[n - 1] - run.finishedAt[0]);
}

}  // namespace

TEST(FramePacing, EveryRefreshShowsTheNewestStepAtEightyFiveStepsASecond)
{
    const double step = 1.0 / 85;
    for (double hz : {60.0, 75.0, 120.0, 144.0, 165.0}) {
        SCOPED_TRACE(hz);
        double refresh = 1 / hz;
        double phase = 10.0 + 0.37 * refresh;
        PacedRun run = simulate(hz, phase, 0, 85 * 20);
        EXPECT_NEAR(stepsPerSecond(run), 85.0, 85.0 * 0.002);

        // Walk the refreshes of the middle 18 seconds: what shows at each is the
        // last present at or before it, and no finished step may be newer.
        size_t nextShown = 0, nextFinished = 0;
        int showing = -1, newest = -1, refreshes = 0, stale = 0;
        for (double t = phase + std::ceil((11.0 - phase) / refresh) * refresh; t < 29.0; t += refresh, refreshes++) {
            while (nextShown < run.shown.size() && run.shown[nextShown].at <= t + 1e-9)
                showing = run.shown[nextShown++].step;
            while (nextFinished < run.finishedAt.size() && run.finishedAt[nextFinished] <= t + 1e-9)
                newest = (int)nextFinished++;
            if (showing != newest)
                stale++;
        }
        EXPECT_GT(refreshes, (int)(17 * hz));
        EXPECT_EQ(stale, 0);

        double worstDelay = 0;
        for (const Shown &s : run.shown)
            worstDelay = std::max(worstDelay, s.at - run.inputAt[s.step]);
        EXPECT_LE(worstDelay, step + refresh + 1e-9);

        if (hz >= 85)
            EXPECT_EQ(run.shown.size(), run.finishedAt.size()) << "each step shown once";
        else
            EXPECT_NEAR((double)run.shown.size() / 20, hz, 1.0) << "one picture per refresh";
    }
}

TEST(FramePacing, ASlowPresentCostsPicturesNotSpeed)
{
    struct Case {
        double presentCost;
        int minPicturesPerSecond;
    };
    for (Case c : {Case{0.0, 85}, Case{0.008, 40}, Case{0.020, 35}, Case{0.030, 25}}) {
        SCOPED_TRACE(c.presentCost);
        PacedRun run = simulate(0, 0, c.presentCost, 85 * 20);
        EXPECT_NEAR(stepsPerSecond(run), 85.0, 85.0 * 0.002);
        EXPECT_LE(run.longestSkipRun, PACING_MAX_SKIPPED);
        EXPECT_GE((double)run.shown.size() / 20, c.minPicturesPerSecond);
    }
}

TEST(FramePacing, ALateWakeUpOnABusyMachineIsCaughtUpNotLost)
{
    FramePacing p = framePacing(85, 0);
    double start = 5.0, now = start;
    int steps = 0;
    for (; steps < 85 * 4; steps++) {
        double begin = pacingNextStep(p, now);
        now = std::max(now, begin) + 0.0005;
        if (steps % 85 == 40)
            now += 0.165;   // woken this late, as measured beside busy loops
    }
    EXPECT_NEAR(steps / (p.stepTime - start + 1.0 / 85), 85.0, 85.0 * 0.002);
}

TEST(FramePacing, AStallStartsTheScheduleAfreshInsteadOfRacing)
{
    FramePacing p = framePacing(85, 0);
    double now = 5.0;
    EXPECT_EQ(pacingNextStep(p, now), now);
    EXPECT_NEAR(pacingNextStep(p, now + 0.001), now + 1.0 / 85, 1e-12);
    now += 2.0;   // a world loaded
    EXPECT_EQ(pacingNextStep(p, now), now);
    EXPECT_TRUE(pacingShouldPresent(p, now));
    // A pause shorter than a stall (a window shown again soon) owes no steps either.
    EXPECT_NEAR(pacingNextStep(p, now + 0.001), now + 1.0 / 85, 1e-12);
    now += 0.05;
    pacingRestart(p);
    EXPECT_EQ(pacingNextStep(p, now), now);
    EXPECT_NEAR(pacingNextStep(p, now + 0.001), now + 1.0 / 85, 1e-12);
}

// A slower game speed is the same steps, fewer a second, on every display.
TEST(FramePacing, GameSpeedTakesFewerStepsASecond)
{
    for (int speed : {100, 90, 80, 70, 60, 50}) {
        double rate = 85.0 * speed / 100;
        for (double hz : {60.0, 144.0, 165.0}) {
            SCOPED_TRACE(std::to_string(speed) + " % at " + std::to_string(hz) + " Hz");
            PacedRun run = simulate(hz, 10.0 + 0.37 / hz, 0, (int)(rate * 20), rate);
            EXPECT_NEAR(stepsPerSecond(run), rate, rate * 0.005);
        }
    }
}

TEST(FramePacing, AStepHalfAStepLateIsSkippedButNeverFourInARow)
{
    FramePacing p = framePacing(85, 0);
    double step = 1.0 / 85;
    struct Case { double late; bool shown; };
    for (Case c : {Case{0.4, true}, Case{0.6, false}}) {
        SCOPED_TRACE(c.late);
        p.skippedInRow = 0;
        double due = pacingNextStep(p, 5.0);
        EXPECT_EQ(pacingShouldPresent(p, due + c.late * step), c.shown);
    }
    p = framePacing(85, 0);
    double due = pacingNextStep(p, 5.0);
    std::vector<bool> shown;
    for (int i = 0; i < PACING_MAX_SKIPPED + 1; i++) {
        shown.push_back(pacingShouldPresent(p, due + 0.6 * step));
        due = pacingNextStep(p, due + 0.6 * step);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true}));
}

// A window shown again starts the schedule afresh, the count of unshown
// steps too: a late step right after it is skipped as any first late one is.
TEST(FramePacing, ARestartForgetsTheStepsLeftUnshownBeforeIt)
{
    FramePacing p = framePacing(85, 0);
    double step = 1.0 / 85, due = pacingNextStep(p, 5.0);
    for (int i = 0; i < PACING_MAX_SKIPPED; i++) {
        ASSERT_FALSE(pacingShouldPresent(p, due + 0.6 * step));
        due = pacingNextStep(p, due + 0.6 * step);
    }
    pacingRestart(p);
    due = pacingNextStep(p, 9.0);
    EXPECT_FALSE(pacingShouldPresent(p, due + 0.6 * step));
}
