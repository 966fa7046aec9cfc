// When each game step begins and whether its picture is shown: a pure
// function of clock readings, so that a simulated display can check it.
//
// Steps come every 1/85 s by the clock. When the display waits for its
// refresh (vsync), a picture is shown only in a step whose time holds a
// refresh, so every refresh shows the newest finished step and the game never
// slows to the display's rate. A step that starts late (a slow present, a
// busy processor) is not shown, at most a few in a row, so the game keeps
// its speed on a machine that cannot show 85 pictures a second.
#pragma once

struct FramePacing {
    double step;         // seconds per game step
    double refresh;      // seconds per display refresh; 0: presents do not wait for it
    double stepTime;     // when the current step began (by the schedule)
    double lastRefresh;  // a known refresh instant (a synchronised present just returned); 0: none yet
    int skippedInRow;    // late steps not shown since the last picture
};

enum {
    PACING_MAX_SKIPPED = 3,   // late steps left unshown in a row before one is shown anyway
    // Further behind than this (about 0.35 s): start the schedule afresh. A
    // busy machine may wake the game a tenth of a second late now and then;
    // those steps are caught up, or the whole stage would run slow.
    PACING_STALL_STEPS = 30,
};

FramePacing framePacing(double stepsPerSecond, double refreshHz);
// The time the next step may begin, given the clock now; moves the schedule on.
double pacingNextStep(FramePacing &p, double now);
// The steps a pause did not take are not owed: the next step starts at once.
void pacingRestart(FramePacing &p);
// After the wait: show this step's picture now?
bool pacingShouldPresent(FramePacing &p, double now);
// A synchronised present returned at `now`: a refresh has just happened.
void pacingPresented(FramePacing &p, double now);
