// The difficulty table: for each stage's shipped plan the widest timing
// window that still gets 90 % of shifted replays to the exit, and the checks
// a fair stage passes (start grace, jumps whose landing is on screen).
#include "tools/karvo-playtest/report.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include "gameplay/stage_table.h"
#include "tools/karvo-playtest/human.h"
#include "tools/karvo-playtest/stage_view.h"

// The stage test replays with seed 12; seed 77 are timings no search or
// polish has seen, to tell a tolerant plan from one tuned to its replays.
enum { REPORT_SEED = 12, OTHER_SEED = 77, MAX_TOLERANCE = 12, NEEDED = SHIFTED_REPLAYS * 9 / 10 };

bool readDemoPlan(const std::string &path, std::vector<FrameKeys> &frames)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 6 || (bytes.size() - 2) % 4 != 0)
        return false;
    frames.clear();
    for (size_t i = 2; i + 3 < bytes.size(); i += 4)
        frames.push_back(FrameKeys{bytes[i], bytes[i + 1], bytes[i + 2]});
    return true;
}

bool printStageReport(const std::vector<int> &stages, const std::string &solutionsDir)
{
    bool allGood = true;
    printf("| Stage | Largest T | Reached at T | Other timings | Frames | Time left | Key runs | Shortest edge | Start grace | Blind jumps |\n");
    printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int stage : stages) {
        char name[32];
        snprintf(name, sizeof name, "/stage%02d.dmo", stage);
        std::vector<FrameKeys> frames;
        if (!readDemoPlan(solutionsDir + name, frames)) {
            printf("| %d | no solution in %s |||||||\n", stage, solutionsDir.c_str());
            allGood = false;
            continue;
        }
        long played = 0;
        bool reaches = planReachesExit(stage, StartVariant{}, frames, &played);
        PlanRuns runs = runsOfPlan(frames);
        int largest = -1, rate = 0;
        for (int t = 0; reaches && t <= MAX_TOLERANCE; t++) {
            int ok = shiftedSuccesses(stage, runs, t, SHIFTED_REPLAYS, REPORT_SEED);
            if (ok < NEEDED)
                break;
            largest = t;
            rate = ok;
        }
        long grace = startGrace(stage, 4 * START_GRACE_FRAMES);
        size_t blind = blindJumps(stage, frames).size();
        allGood &= reaches;
        char graceText[32];
        if (grace >= 4 * START_GRACE_FRAMES)
            snprintf(graceText, sizeof graceText, ">= %d", 4 * START_GRACE_FRAMES);
        else
            snprintf(graceText, sizeof graceText, "%ld", grace);
        if (largest < 0)
            printf("| %d | none | - | - | %ld | %d | %d | %ld | %s | %zu |\n", stage, played, timeLeftAtExit(played),
                   keyRunCount(runs), shortestEdgeGap(runs), graceText, blind);
        else
            printf("| %d | %d | %d %% | %d %% | %ld | %d | %d | %ld | %s | %zu |\n", stage, largest, rate,
                   shiftedSuccesses(stage, runs, largest, SHIFTED_REPLAYS, OTHER_SEED), played, timeLeftAtExit(played),
                   keyRunCount(runs), shortestEdgeGap(runs), graceText, blind);
        fflush(stdout);
    }
    return allGood;
}
