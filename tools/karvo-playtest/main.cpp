// karvo-playtest: searches a way through stages from their start (power 0,
// no cheat) to the exit, writes each as a demo file, replays it through
// karvo-replay's runner and prints a table of frames, time left and effort.
// With --tolerance it searches plans a person can play; --report measures the
// shipped solutions.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <nlohmann/json.hpp>
#include "gameplay/level.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-playtest/human.h"
#include "tools/karvo-playtest/jumps.h"
#include "tools/karvo-playtest/report.h"
#include "tools/karvo-playtest/robust.h"
#include "tools/karvo-playtest/search.h"
#include "tools/karvo-playtest/stage_view.h"
#include "tools/karvo-replay/replay.h"

// Plays the written demo as karvo-replay would: a fresh run with the variant's start.
static ReplayResult replayDemo(const std::string &path, int stage, const StartVariant &v)
{
    ReplayOptions o;
    o.stage = stage;
    o.demoFile = path;
    o.power = v.power;
    o.rngSkip = v.rngSkip;
    o.draw = false;
    ReplayResult r{};
    std::string error;
    if (!runReplay(o, r, error)) {
        fprintf(stderr, "karvo-playtest: %s\n", error.c_str());
        r.result = -1;
    }
    return r;
}

// "P:R" pairs: power level and numbers drawn from the level generator.
// "POWER:RNGSKIP", each a whole number: a power level and draws of the level
// generator, which repeats itself within 2^32 of them.
static bool parseVariant(const std::string &text, StartVariant &v)
{
    char *end = nullptr;
    errno = 0;
    long power = strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != ':' || errno != 0 || power < 0 || power > INT_MAX)
        return false;
    const char *skip = end + 1;
    long long rngSkip = strtoll(skip, &end, 10);
    if (end == skip || *end != 0 || errno != 0 || rngSkip < 0 || rngSkip > 4294967295LL)
        return false;
    v.power = (int)power;
    v.rngSkip = (long)rngSkip;
    return true;
}

// Whether a plan can be written at `path`: its folder is there, and nothing but a
// regular file stands in its place. Said before a search of minutes, not after it.
static bool planPathUsable(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ignored)) {
        fprintf(stderr, "karvo-playtest: --output %s: no folder %s\n", path.c_str(), folder.c_str());
        return false;
    }
    fs::file_status status = fs::status(path, ignored);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        fprintf(stderr, "karvo-playtest: --output %s is %s, not a file to write a plan to\n", path.c_str(),
                fs::is_directory(status) ? "a folder" : "not a regular file");
        return false;
    }
    return true;
}

// Where a stage's plan goes: the named file, or stageNN.dmo in the output folder.
static std::string planPath(int stage, const std::string &outDir, const std::string &output)
{
    char name[32];
    snprintf(name, sizeof name, "stage%02d.dmo", stage);
    return output.empty() ? outDir + "/" + name : output;
}

// The plan as the stage's demo file; false (and said) when it cannot be written.
static bool writePlan(int stage, const std::string &path, const std::vector<FrameKeys> &keys)
{
    if (writeFileAtomically(path, demoBytes(stageTable[stage].theme, stage, keys)))
        return true;
    fprintf(stderr, "karvo-playtest: cannot write %s\n", path.c_str());
    return false;
}

// A search without a plan: how far it got, and the furthest try written to
// be looked at where its swarm is lost.
static void tellNoPlan(int stage, int tolerance, double bestX, double seconds, const std::vector<FrameKeys> &furthest,
                       const std::string &outDir, const std::string &output, const std::string &partialDir)
{
    printf("%5d  %d  no plan found (got to x %.0f, %.1f s)\n", stage, tolerance, bestX, seconds);
    if (!furthest.empty())
        writePlan(stage,
                  partialDir.empty() ? planPath(stage, outDir, output) + ".furthest" : planPath(stage, partialDir, ""),
                  furthest);
    fflush(stdout);
}

// Plans a person can play, written as the stages' demo files and measured.
static int searchRobustPlans(const std::vector<int> &stages, RobustOptions options, const std::string &outDir,
                             const std::string &output, const std::string &partialDir)
{
    int failures = 0;
    printf("stage  T  frames  runs  reached   frames simulated  seconds\n");
    for (int stage : stages) {
        options.stage = stage;
        RobustResult r = searchRobustPlan(options);
        if (!r.found) {
            tellNoPlan(stage, options.tolerance, r.bestWorldX, r.seconds, r.furthestKeys, outDir, output, partialDir);
            failures++;
            continue;
        }
        std::string path = planPath(stage, outDir, output);
        if (!writePlan(stage, path, r.keys))
            return 1;
        PlanRuns runs = runsOfPlan(r.keys);
        int reached = shiftedSuccesses(stage, runs, options.tolerance, SHIFTED_REPLAYS, 12);
        long played = 0;
        planReachesExit(stage, StartVariant{}, r.keys, &played);
        printf("%5d  %d  %6ld  %4d  %3d/%d  %16ld  %7.1f\n", stage, options.tolerance, played, keyRunCount(runs),
               reached, (int)SHIFTED_REPLAYS, r.framesSimulated, r.seconds);
        fflush(stdout);
        failures += reached < SHIFTED_REPLAYS * 9 / 10;
    }
    return failures ? 1 : 0;
}

// Where the shifted replays that missed the exit were lost, as tiles.
static void printLosses(const std::vector<double> &where)
{
    if (where.empty())
        return;
    printf("       lost at column (times):");
    for (size_t i = 0; i < where.size();) {
        size_t j = i;
        while (j < where.size() && (int)(where[j] / 8) == (int)(where[i] / 8))
            j++;
        printf(" %d (%zu)", (int)(where[i] / 8), j - i);
        i = j;
    }
    printf("\n");
}

// One line for a jump plan: how many shifted replays reach the exit at the
// test's timings and at others, and where the rest were lost; false below 90 %.
static bool printJumpPlan(int stage, int tolerance, const std::vector<FrameKeys> &keys, long simulated,
                          double seconds)
{
    PlanRuns runs = runsOfPlan(keys);
    int reached = shiftedSuccesses(stage, runs, tolerance, SHIFTED_REPLAYS, 12);
    // timings the search never met, to see whether the plan holds beyond them
    int other = shiftedSuccesses(stage, runs, tolerance, SHIFTED_REPLAYS, 77);
    long played = 0;
    planReachesExit(stage, StartVariant{}, keys, &played);
    printf("%5d  %d  %6ld  %4d  %3d/%d  %3d/%d  %16ld  %7.1f\n", stage, tolerance, played, keyRunCount(runs), reached,
           (int)SHIFTED_REPLAYS, other, (int)SHIFTED_REPLAYS, simulated, seconds);
    printLosses(shiftedLosses(stage, runs, tolerance, SHIFTED_REPLAYS, 12));
    fflush(stdout);
    return reached >= SHIFTED_REPLAYS * 9 / 10;
}

// Plans of jumps and pauses with Right held, written and measured like the swarm's.
static int searchJumpPlans(const std::vector<int> &stages, JumpPlanOptions options, const std::string &outDir,
                           const std::string &output, const std::string &partialDir)
{
    int failures = 0;
    printf("stage  T  frames  runs  reached  other seeds   frames simulated  seconds\n");
    for (int stage : stages) {
        options.stage = stage;
        JumpPlanResult r = searchJumpPlan(options);
        if (!r.found) {
            tellNoPlan(stage, options.tolerance, r.bestWorldX, r.seconds, r.furthestKeys, outDir, output, partialDir);
            failures++;
            continue;
        }
        if (!writePlan(stage, planPath(stage, outDir, output), r.keys))
            return 1;
        failures += !printJumpPlan(stage, options.tolerance, r.keys, r.framesSimulated, r.seconds);
    }
    return failures ? 1 : 0;
}

// A written plan polished again (more passes, another seed) and written anew.
static int polishJumpPlanFile(int stage, JumpPlanOptions options, const std::string &from, const std::string &outDir,
                              const std::string &output)
{
    std::vector<FrameKeys> keys;
    if (!readDemoPlan(from, keys)) {
        fprintf(stderr, "karvo-playtest: cannot read %s\n", from.c_str());
        return 1;
    }
    options.stage = stage;
    auto started = std::chrono::steady_clock::now();
    long simulated = 0;
    if (!polishJumpPlan(options, keys, simulated)) {
        fprintf(stderr, "karvo-playtest: %s is not a plan of Right held throughout with jumps and pauses\n",
                from.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!writePlan(stage, planPath(stage, outDir, output), keys))
        return 1;
    printf("stage  T  frames  runs  reached  other seeds   frames simulated  seconds\n");
    return printJumpPlan(stage, options.tolerance, keys, simulated, seconds) ? 0 : 1;
}

// Everything the command line can ask for.
struct PlaytestOptions {
    std::vector<int> stages;
    std::string outDir = ".", output;
    std::vector<std::string> variantTexts;
    SearchOptions search;
    bool effort = false;
    bool report = false;
    std::string solutionsDir = KARVO_SOURCE_DIR "/assets/solutions";
    RobustOptions robust;
    std::string partialDir;
    int whereTolerance = 0;
    bool jumps = false;
    JumpPlanOptions jumpOptions;
    bool noPolish = false;
    std::string polishFrom;
    // which of the options with defaults were given
    bool widthGiven = false, survivorsGiven = false, whereGiven = false, toleranceGiven = false;
};

static void addOptions(CLI::App &app, PlaytestOptions &o)
{
    app.add_option("--stage", o.stages, "Stages to solve (default: all 19)")->check(CLI::Range(1, 19));
    // folders are checked before a search of minutes, not when its plan is written
    app.add_option("--out", o.outDir, "Folder for stageNN.dmo (default: the current folder)")->check(CLI::ExistingDirectory);
    app.add_option("--output", o.output, "File name for the demo of a single stage");
    app.add_option("--variant", o.variantTexts,
                   "POWER:RNGSKIP start that the keys must also work from (repeatable; default 0:0)");
    app.add_option("--width", o.search.beamWidth, "Nodes kept per step (default 300)")->check(CLI::Range(1, 100000));
    app.add_flag("--effort", o.effort, "Also find the narrowest beam (1, 2, 4 ... up to --width) that still gets through");
    app.add_option("--step", o.search.stepFrames, "Frames one key choice is held (default 4)")->check(CLI::Range(1, 64));
    app.add_flag("--report", o.report, "Measure the solutions: largest timing tolerance, start grace, blind jumps");
    app.add_option("--solutions", o.solutionsDir, "Folder of stageNN.dmo for --report (default: the source tree's)");
    app.add_option("--tolerance", o.robust.tolerance, "Search a plan that works with every key edge up to T frames off")
        ->check(CLI::Range(0, 12));
    app.add_option("--particles", o.robust.particles, "Shifted copies judged per node with --tolerance (default 24)")
        ->check(CLI::Range(1, 256));
    app.add_option("--survivors", o.robust.survivors, "Of them, how many must reach the exit (default all)")
        ->check(CLI::Range(1, 256));
    app.add_option("--seed", o.robust.seed, "With --tolerance: seed of the swarm's timing (another seed, another try)");
    app.add_flag("--progress", o.robust.progress, "With --tolerance: tell how far the search got every 300 frames");
    app.add_option("--lookahead", o.robust.lookahead,
                   "With --tolerance, frames played on to judge a step by who is already lost (default 0)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--stragglers", o.robust.stragglers,
                   "With --tolerance: also keep the best node of each of N tiles behind the front (default 0)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--partial", o.partialDir,
                   "With --tolerance: folder for the plan that got furthest where none reaches the exit (default: stageNN.dmo.furthest beside the output)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--where", o.whereTolerance,
                   "With --report: the columns where the solution's shifted replays at tolerance T are lost")
        ->check(CLI::Range(0, 12));
    app.add_flag("--jumps", o.jumps,
                 "With --tolerance: plan jumps and pauses with Right held, judged by a swarm running on to the next danger");
    app.add_option("--members", o.jumpOptions.members, "With --jumps: shifted copies that judge a candidate (default 40)")
        ->check(CLI::Range(1, 256));
    app.add_option("--losses", o.jumpOptions.losses, "With --jumps: members the plan may lose (default 1)")
        ->check(CLI::Range(0, 256));
    app.add_flag("--candidates", o.jumpOptions.showCandidates,
                 "With --jumps: print the best candidates of every step (what each does to the swarm)");
    app.add_flag("--no-polish", o.noPolish, "With --jumps: hand out the plan as found, without moving its edges");
    app.add_option("--polish-passes", o.jumpOptions.polishPasses,
                   "With --jumps: most passes of the polish over the edges (default 3; it stops when one moves none)")
        ->check(CLI::Range(1, 20));
    app.add_option("--polish", o.polishFrom,
                   "With --jumps and one --stage: polish this written plan (Right held, jumps and pauses) and write it anew")
        ->check(CLI::ExistingFile);
}

// The stages, the variants and the polish choice from what was given; false with a message.
static bool completeOptions(PlaytestOptions &o)
{
    o.jumpOptions.polish = !o.noPolish;
    if (o.stages.empty())
        for (int s = 1; s <= STAGE_COUNT; s++)
            o.stages.push_back(s);
    if (!o.output.empty() && o.stages.size() != 1) {
        fprintf(stderr, "karvo-playtest: --output needs exactly one --stage\n");
        return false;
    }
    if (!o.output.empty() && !planPathUsable(o.output))
        return false;
    if (!o.variantTexts.empty()) {
        o.search.variants.clear();
        for (const std::string &t : o.variantTexts) {
            StartVariant v;
            if (!parseVariant(t, v)) {
                fprintf(stderr, "karvo-playtest: --variant '%s' is not POWER:RNGSKIP (skip 0-4294967295)\n",
                        t.c_str());
                return false;
            }
            o.search.variants.push_back(v);
        }
    }
    return true;
}

// --report --where T: where the shifted replays of each solution are lost at the tolerance.
static int reportWhereLost(const PlaytestOptions &o)
{
    for (int stage : o.stages) {
        char name[32];
        snprintf(name, sizeof name, "/stage%02d.dmo", stage);
        std::vector<FrameKeys> frames;
        if (!readDemoPlan(o.solutionsDir + name, frames)) {
            fprintf(stderr, "karvo-playtest: cannot read %s%s\n", o.solutionsDir.c_str(), name);
            return 1;
        }
        PlanRuns runs = runsOfPlan(frames);
        printf("stage %d at T %d: %d/%d reach the exit\n", stage, o.whereTolerance,
               shiftedSuccesses(stage, runs, o.whereTolerance, SHIFTED_REPLAYS, 12), (int)SHIFTED_REPLAYS);
        printLosses(shiftedLosses(stage, runs, o.whereTolerance, SHIFTED_REPLAYS, 12));
    }
    return 0;
}

// --tolerance --jumps: jump plans, or the polish of a written one.
static int planJumps(PlaytestOptions &o)
{
    JumpPlanOptions &j = o.jumpOptions;
    j.tolerance = o.robust.tolerance;
    j.seed = o.robust.seed;
    j.progress = o.robust.progress;
    if (o.widthGiven)
        j.beamWidth = o.search.beamWidth;
    if (!o.polishFrom.empty()) {
        if (o.stages.size() != 1) {
            fprintf(stderr, "karvo-playtest: --polish needs exactly one --stage\n");
            return 2;
        }
        return polishJumpPlanFile(o.stages[0], j, o.polishFrom, o.outDir, o.output);
    }
    return searchJumpPlans(o.stages, j, o.outDir, o.output, o.partialDir);
}

// --tolerance: plans a person can play, judged by a swarm of shifted copies.
static int planRobustly(PlaytestOptions &o)
{
    RobustOptions &r = o.robust;
    if (r.survivors > r.particles || !o.survivorsGiven)
        r.survivors = r.particles;
    r.beamWidth = o.widthGiven ? o.search.beamWidth : r.beamWidth;
    return searchRobustPlans(o.stages, r, o.outDir, o.output, o.partialDir);
}

// The plain beam search: the fastest way to each exit, proven by replaying it.
static int planFastest(PlaytestOptions &o)
{
    SearchOptions &options = o.search;
    int failures = 0;
    nlohmann::json table = nlohmann::json::array();
    printf("stage  frames  timeLeft  narrowest  deaths  nodes     frames simulated  seconds\n");
    for (int stage : o.stages) {
        if (!stageTable[stage].block) {
            printf("%5d  not built\n", stage);
            failures++;
            continue;
        }
        options.stage = stage;
        // the narrowest beam that still finds a way: 1 means running straight on is enough
        int narrowest = 0;
        if (o.effort) {
            SearchOptions probe = options;
            for (probe.beamWidth = 1; probe.beamWidth < options.beamWidth && !narrowest; probe.beamWidth *= 2)
                if (searchStage(probe).found)
                    narrowest = probe.beamWidth;
        }
        SearchResult r = searchStage(options);
        if (o.effort && !narrowest && r.found)
            narrowest = options.beamWidth;
        if (!r.found) {
            printf("%5d  no way found (got to x %.0f; %ld nodes, %.1f s)\n", stage, r.bestWorldX,
                   r.nodesExpanded, r.seconds);
            fflush(stdout);
            failures++;
            continue;
        }
        std::string path = planPath(stage, o.outDir, o.output);
        if (!writePlan(stage, path, r.keys))
            return 1;
        // the written file must play to the exit from every start it was searched for
        int worstTime = STAGE_TIME;
        bool proven = true;
        for (const StartVariant &v : options.variants) {
            ReplayResult check = replayDemo(path, stage, v);
            proven &= check.result == 1;
            worstTime = std::min(worstTime, timeLeftAtExit(check.frames));
        }
        ReplayResult plain = replayDemo(path, stage, options.variants[0]);
        double deaths = r.nodesExpanded ? 100.0 * r.deadEnds / r.nodesExpanded : 0;
        std::string narrowText = o.effort ? std::to_string(narrowest) : "-";
        printf("%5d  %6ld  %8d  %9s  %5.1f%%  %8ld  %16ld  %7.1f%s\n", stage, plain.frames, worstTime,
               narrowText.c_str(), deaths, r.nodesExpanded, r.framesSimulated, r.seconds,
               proven ? "" : "  REPLAY FAILED");
        fflush(stdout);
        failures += !proven;
        table.push_back({{"stage", stage}, {"frames", plain.frames}, {"timeLeft", worstTime},
                         {"nodes", r.nodesExpanded}, {"narrowestBeam", narrowest}, {"deathsPercent", deaths}, {"framesSimulated", r.framesSimulated},
                         {"seconds", r.seconds}, {"proven", proven}});
    }
    fprintf(stderr, "%s\n", table.dump().c_str());
    return failures ? 1 : 0;
}

int main(int argc, char **argv)
{
    CLI::App app{"Finds a way through Karvo Worlds stages and writes it as demo files."};
    PlaytestOptions o;
    addOptions(app, o);
    CLI11_PARSE(app, argc, argv);
    o.widthGiven = app.count("--width") > 0;
    o.survivorsGiven = app.count("--survivors") > 0;
    o.whereGiven = app.count("--where") > 0;
    o.toleranceGiven = app.count("--tolerance") > 0;
    if (!completeOptions(o))
        return 2;
    if (o.report)
        return o.whereGiven ? reportWhereLost(o) : (printStageReport(o.stages, o.solutionsDir) ? 0 : 1);
    if (o.toleranceGiven)
        return o.jumps ? planJumps(o) : planRobustly(o);
    return planFastest(o);
}
