// The jump planner's beam. A node is a plan and its swarm's snapshots at a
// frame after every edge of the plan, shifted as each member shifts it, has
// passed; candidates add one jump, one pause or a wait.
#include "tools/karvo-playtest/jumps.h"
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include "gameplay/stage_step.h"
#include "tools/karvo-playtest/beam.h"
#include "tools/karvo-playtest/human.h"
#include "tools/karvo-playtest/stage_view.h"
#include "tools/karvo-replay/replay.h"

namespace {

enum Kind { JUMP, PAUSE, WAIT };
enum { KEY_RIGHT = 1, KEY_UP = 2 };

struct Action {
    Kind kind;
    long press, release;   // JUMP: Up held; PAUSE: Right let go; WAIT: the swarm waits until `release`
};

const long jumpHolds[] = {8, 12, 18, 26, 40, 60};
const long pauseHolds[] = {12, 24, 48, 96};
const long PRESS_STEP = 3;   // frames between the press times tried
const long WINDOW = 100;   // how far past the earliest possible press a candidate may start
const long WAIT_FRAMES = 60;
const long COAST = 200;   // frames the swarm runs on after a candidate to see where it ends
const long STUCK_FRAMES = 30;   // a member whose x has not changed for so long is held by a wall
const double CLIMB_WEIGHT = 2;   // pixels of way worth one pixel of height climbed

struct Member {
    StageState stage;
    bool alive, atExit;
    long exitFrame;
    bool airborne = false;   // member 0 in a jump that has not come down yet
    double fieldRight = 0;   // the play field's right edge when that jump started
};

// A node: its plan is its line of actions, its swarm's snapshots are in the beam.
struct Node : BeamNode {
    long frame = 0;   // the swarm's snapshot frame
    long lastEdge = 0;   // the plan's latest edge as written
    int lost = 0;
    long windowEnd = 0;   // the earliest death of the swarm running on with Right held
    double progress = 0;
};

struct Outcome {
    int lost = 0, atExit = 0;   // of the members looked at
    double progress = 0;   // world x the hindmost living member runs on to
    long windowEnd = LONG_MAX;
    long latestExit = 0;
    long slack = LONG_MAX;   // frames the hindmost member stands on ground, free to jump, before its end
    bool blind = false;
};

// A candidate adds one action to its node's plan, judged first by a few members, then by all.
struct Candidate : BeamCandidate<Action> {
    Outcome quick, full;
};

// Each member's own lateness of one edge; member 0 plays the plan as written.
long edgeShift(uint32_t seed, int member, int key, int edge, int tolerance)
{
    if (member == 0 || tolerance == 0)
        return 0;
    uint64_t x = ((uint64_t)seed << 40) ^ ((uint64_t)member << 24) ^ ((uint64_t)edge << 4) ^ (uint64_t)key;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return (long)(x % (uint64_t)(2 * tolerance + 1)) - tolerance;
}

struct Run {
    long press, release;
};

// The runs of Right and Up of a plan as one member presses them.
struct MemberKeys {
    std::vector<Run> right, up;

    static bool in(const std::vector<Run> &runs, long f)
    {
        for (const Run &r : runs)
            if (f >= r.press && f < r.release)
                return true;
        return false;
    }
    StageKeys at(long f) const { return StageKeys{false, in(right, f), in(up, f), false, false}; }
};

Run shiftedRun(long press, long release, uint32_t seed, int member, int key, int index, int t)
{
    long p = std::max(0L, press + edgeShift(seed, member, key, 2 * index, t));
    long r = release == LONG_MAX ? LONG_MAX : std::max(p + 1, release + edgeShift(seed, member, key, 2 * index + 1, t));
    return Run{p, r};
}

MemberKeys keysOf(const std::vector<Action> &actions, int member, uint32_t seed, int t)
{
    MemberKeys k;
    long rightFrom = 0;
    int pauses = 0, jumps = 0;
    for (const Action &a : actions) {
        if (a.kind == JUMP)
            k.up.push_back(shiftedRun(a.press, a.release, seed, member, KEY_UP, jumps++, t));
        if (a.kind == PAUSE) {
            k.right.push_back(shiftedRun(rightFrom, a.press, seed, member, KEY_RIGHT, pauses++, t));
            rightFrom = a.release;
        }
    }
    k.right.push_back(shiftedRun(rightFrom, LONG_MAX, seed, member, KEY_RIGHT, pauses, t));
    return k;
}

// A member that ends against a wall is worth the highest step it stood on on
// the way, so that a climb up ledges counts as way made before the top is reached.
double climbedX(const StageState &s, const std::vector<std::pair<double, double>> &stood, double xBefore)
{
    double x = worldX(s);
    if (std::fabs(x - xBefore) > 1 || !standing(s.player))
        return x;
    double best = x;
    for (const auto &p : stood)
        best = std::max(best, p.first + CLIMB_WEIGHT * (s.player.playerY - p.second));
    return best;
}

struct Search {
    const JumpPlanOptions &o;
    long simulated = 0;

    long settleFrame(const Action &a) const
    {
        return a.kind == WAIT ? a.release : a.release + o.tolerance + 1;
    }
    // The earliest press of the action after this one.
    long nextPress(const Node &n, const Action &a) const
    {
        long gap = std::max(6L, 2L * o.tolerance + 2);
        long lastEdge = a.kind == WAIT ? n.lastEdge : a.release;
        return std::max(settleFrame(a) + o.tolerance, lastEdge + gap);
    }

    // One member from the node's frame: through the candidate, then running on.
    // With `keep`, the member's state at the settle frame is stored there.
    void playMember(const Node &n, const Member &from, const std::vector<Action> &plan, int m, long settle,
                    Outcome &out, Member *keep)
    {
        if (!from.alive) {
            if (keep)
                *keep = from;
            return;
        }
        if (from.atExit) {
            out.atExit++;
            out.latestExit = std::max(out.latestExit, from.exitFrame);
            if (keep)
                *keep = from;
            return;
        }
        MemberKeys keys = keysOf(plan, m, o.seed, o.tolerance);
        Member cur = from;
        StageState &s = cur.stage;
        bool wasStanding = standing(s.player);
        // a jump still in the air at the node (a stomp chain) is judged where it lands
        bool &airborne = cur.airborne;
        double &fieldRight = cur.fieldRight;
        long end = std::min(settle + COAST, o.maxFrames + 2 * o.tolerance);
        long freeFrom = nextPress(n, plan.back()), free = 0;
        // where it stood after the candidate, for a swarm that runs on into a wall
        std::vector<std::pair<double, double>> stood;
        double xBefore = 0;
        for (long f = n.frame; f < end; f++) {
            if (f == end - STUCK_FRAMES)
                xBefore = worldX(s);
            if (f >= settle && standing(s.player))
                stood.push_back({worldX(s), s.player.playerY});
            if (keep && f == settle) {
                *keep = cur;
                keep = nullptr;
            }
            StageEvents ev = stepStage(s, keys.at(f));
            simulated++;
            if (ev.outcome == StepOutcome::ExitReached && !s.ticks.dying) {
                cur.atExit = true;
                cur.exitFrame = f + 1;
                out.atExit++;
                out.latestExit = std::max(out.latestExit, f + 1);
                if (keep)
                    *keep = cur;
                return;
            }
            if (s.ticks.dying) {
                if (f < settle) {
                    out.lost++;
                    if (keep) {
                        cur.alive = false;
                        *keep = cur;
                    }
                } else {
                    out.windowEnd = std::min(out.windowEnd, f);
                    out.progress = std::min(out.progress, worldX(s));
                    out.slack = std::min(out.slack, free);
                }
                return;
            }
            free += f >= freeFrom && standing(s.player);
            if (m == 0) {
                bool now = standing(s.player);
                if (wasStanding && !now && s.player.playerDy < 0) {
                    airborne = true;
                    fieldRight = s.camera.scrollX + 320;
                }
                if (airborne && now) {
                    airborne = false;
                    out.blind |= worldX(s) + 16 > fieldRight;
                }
                wasStanding = now;
            }
        }
        if (keep)
            *keep = cur;
        out.progress = std::min(out.progress, climbedX(s, stood, xBefore));
    }

    // The first `count` members of the node's swarm through its plan and the action;
    // with `keep`, each member's state at the settle frame is stored there.
    Outcome judge(const Node &n, const Member *members, const std::vector<Action> &planSoFar, const Action &a,
                  int count, Member *keep)
    {
        std::vector<Action> plan = planSoFar;
        plan.push_back(a);
        long settle = settleFrame(a);
        Outcome out;
        out.progress = 1e9;
        for (int m = 0; m < count; m++)
            playMember(n, members[m], plan, m, settle, out, keep ? &keep[m] : nullptr);
        if (out.progress > 1e8)
            out.progress = 1e6;   // every living member at the exit
        return out;
    }
};

// Tiles of way, then members kept. A swarm that runs on into danger with no
// moment on the ground to jump from is as good as lost; a little room to
// choose the next press is worth a few tiles.
double scoreOf(const Outcome &out, int lostBefore)
{
    double room = out.slack == LONG_MAX ? 6 : std::min(out.slack, 24L) / 4.0;
    double trapped = out.slack == 0 ? 40 : 0;
    return std::floor(out.progress / 8) + room - trapped - 10000.0 * (lostBefore + out.lost) - (out.blind ? 1e7 : 0);
}

std::vector<FrameKeys> keysOfPlan(const std::vector<Action> &actions, long length)
{
    MemberKeys k = keysOf(actions, 0, 0, 0);
    std::vector<FrameKeys> frames((size_t)length);
    for (long f = 0; f < length; f++) {
        StageKeys s = k.at(f);
        frames[f] = FrameKeys{0, (uint8_t)(s.right ? 0x80 : 0), (uint8_t)(s.up ? 0x80 : 0)};
    }
    return frames;
}

// Moves one edge of one action; false when the plan would break a rule: runs
// and the pauses between the runs of one key no shorter than the gap.
bool moveEdge(std::vector<Action> &plan, size_t i, bool release, long delta, long gap)
{
    Action &a = plan[i];
    long &edge = release ? a.release : a.press;
    edge += delta;
    if (a.release - a.press < 6 || a.press < 0)
        return false;
    for (size_t j = 0; j < plan.size(); j++) {
        const Action &b = plan[j];
        if (j == i || b.kind != a.kind || b.kind == WAIT)
            continue;
        if (b.release <= a.press ? a.press - b.release < gap : a.release <= b.press ? b.press - a.release < gap : true)
            return false;
    }
    return true;
}

// One pass of the polish: each edge in turn is moved to where most of a
// second, larger swarm reaches the exit and no jump becomes blind; `moved`
// counts the edges it moved.
std::vector<Action> polishPass(const JumpPlanOptions &o, std::vector<Action> plan, long planEnd, long &simulated,
                               int &moved)
{
    const int count = 120;
    const long reach = 3;
    const int T = o.tolerance;
    const long gap = std::max(6L, 2L * T + 2);
    const uint32_t seed = o.seed * 7919u + 1000u;
    plan.erase(std::remove_if(plan.begin(), plan.end(), [](const Action &a) { return a.kind == WAIT; }), plan.end());
    std::stable_sort(plan.begin(), plan.end(), [](const Action &a, const Action &b) { return a.press < b.press; });

    std::vector<StageState> states(count);
    std::vector<char> alive(count);
    long frontier = 0;
    auto restart = [&] {
        ReplayOptions start;
        start.stage = o.stage;
        std::string error;
        for (StageState &s : states)
            startReplayStage(start, s, error);
        std::fill(alive.begin(), alive.end(), 1);
        frontier = 0;
    };
    auto advance = [&](long to) {
        for (int m = 0; m < count; m++) {
            if (!alive[m])
                continue;
            MemberKeys keys = keysOf(plan, m, seed, T);
            for (long f = frontier; f < to && alive[m]; f++) {
                StageEvents ev = stepStage(states[m], keys.at(f));
                simulated++;
                if (ev.outcome == StepOutcome::ExitReached || states[m].ticks.dying)
                    alive[m] = 0;   // out of the tuning either way
            }
        }
        frontier = std::max(frontier, to);
    };
    // How many living members reach the exit; -1 as soon as fewer than `bar` can.
    auto reachExit = [&](const std::vector<Action> &p, int bar) {
        int reached = 0, left = (int)std::count(alive.begin(), alive.end(), 1);
        for (int m = 0; m < count; m++) {
            if (!alive[m])
                continue;
            if (reached + left-- < bar)
                return -1;
            MemberKeys keys = keysOf(p, m, seed, T);
            StageState s = states[m];
            for (long f = frontier; f < planEnd; f++) {
                StageEvents ev = stepStage(s, keys.at(f));
                simulated++;
                if (ev.outcome == StepOutcome::ExitReached && !s.ticks.dying) {
                    reached++;
                    break;
                }
                if (s.ticks.dying)
                    break;
            }
        }
        return reached;
    };
    // the edges in the order they come
    std::vector<std::pair<size_t, int>> edges;
    for (size_t i = 0; i < plan.size(); i++)
        for (int e = 0; e < 2; e++)
            edges.push_back({i, e});
    auto edgeAt = [&](const std::pair<size_t, int> &x) { return x.second ? plan[x.first].release : plan[x.first].press; };
    std::stable_sort(edges.begin(), edges.end(),
                     [&](const auto &a, const auto &b) { return edgeAt(a) < edgeAt(b); });
    restart();
    for (const auto &x : edges) {
        size_t i = x.first;
        int e = x.second;
        long edge = edgeAt(x);
        if (edge - reach - T < frontier)
            restart();   // an edge just moved reaches past this one's first frame
        advance(edge - reach - T);
        // the unmoved edge first, then ever larger moves, each of which must
        // do better than the best so far: ties go to the smaller move
        int lived[2 * reach + 1];
        long best = 0;
        for (long k = 0; k <= 2 * reach; k++) {
            long d = k % 2 ? -(k + 1) / 2 : k / 2;
            std::vector<Action> tried = plan;
            int bar = d == 0 ? 0 : lived[best + reach] + 1;
            lived[d + reach] = moveEdge(tried, i, e == 1, d, gap) ? reachExit(tried, bar) : -1;
            // a move may not make a jump land where the screen did not show at takeoff
            if (lived[d + reach] > lived[best + reach] && !blindJumps(o.stage, keysOfPlan(tried, planEnd)).empty())
                lived[d + reach] = -1;
            if (lived[d + reach] > lived[best + reach])
                best = d;
        }
        if (best != 0) {
            moveEdge(plan, i, e == 1, best, gap);
            moved++;
        }
        if (o.progress)
            fprintf(stderr, "  polish action %zu %s at %ld: moved %+ld, %d of the swarm reach the exit\n", i,
                    e ? "release" : "press", edge, best, lived[best + reach]);
    }
    return plan;
}

// The found plan made steadier. A moved edge changes what the edges before it
// meet, so the passes go on until one moves nothing (or the last is done).
std::vector<Action> polishPlan(const JumpPlanOptions &o, std::vector<Action> plan, long planEnd, long &simulated)
{
    for (int pass = 1; pass <= o.polishPasses; pass++) {
        int moved = 0;
        plan = polishPass(o, plan, planEnd, simulated, moved);
        if (o.progress)
            fprintf(stderr, "polish pass %d: %d edges moved\n", pass, moved);
        if (moved == 0)
            break;
    }
    return plan;
}

// The plan of a demo: Right held from the first frame to the last, its gaps
// the pauses and the runs of Up the jumps; false for any other plan.
bool actionsOfKeys(const std::vector<FrameKeys> &frames, std::vector<Action> &plan)
{
    PlanRuns runs = runsOfPlan(frames);
    const std::vector<HeldRun> &right = runs.keys[1];
    if (!runs.keys[0].empty() || right.empty() || right.front().press != 0 || right.back().release != runs.frames)
        return false;
    plan.clear();
    for (size_t i = 1; i < right.size(); i++)
        plan.push_back(Action{PAUSE, right[i - 1].release, right[i].press});
    for (const HeldRun &r : runs.keys[2])
        plan.push_back(Action{JUMP, r.press, r.release});
    return true;
}

}   // namespace

JumpPlanResult searchJumpPlan(const JumpPlanOptions &o)
{
    auto started = std::chrono::steady_clock::now();
    JumpPlanResult result;
    Search search{o};
    const int T = o.tolerance;
    const long gap = std::max(6L, 2L * T + 2);
    Beam<Node, Member> beam;
    beam.group = o.members;
    BeamHistory<Action> history;

    beam.states.resize(o.members);
    ReplayOptions start;
    start.stage = o.stage;
    std::string error;
    for (Member &m : beam.states) {
        startReplayStage(start, m.stage, error);
        m.alive = true;
        m.atExit = false;
        m.exitFrame = 0;
    }
    {
        Node root;
        Outcome first = search.judge(root, beam.snapshots(0), {}, Action{WAIT, 0, 0}, o.members, nullptr);
        root.windowEnd = first.windowEnd;
        root.progress = first.progress;
        beam.nodes.push_back(root);
    }
    std::vector<Action> furthestPlan;
    long furthestLength = 0;

    for (int depth = 0; !beam.nodes.empty() && depth < 400; depth++) {
        std::vector<Candidate> cands;
        for (int b = 0; b < (int)beam.nodes.size(); b++) {
            const Node &n = beam.nodes[b];
            const Member *members = beam.snapshots(b);
            std::vector<Action> plan = history.path(n.history);
            long pMin = std::max(n.frame + T, n.lastEdge + gap);
            long pMax = std::min(n.windowEnd - 1, pMin + WINDOW);
            std::vector<Candidate> mine;
            auto tryAction = [&](Action a) {
                Candidate c;
                c.parent = b;
                c.choice = a;
                mine.push_back(c);
            };
            for (long hold : jumpHolds)
                for (long p = pMin; p <= pMax; p += PRESS_STEP)
                    tryAction(Action{JUMP, p, p + hold});
            for (long hold : pauseHolds)
                for (long p = pMin; p <= pMax; p += PRESS_STEP)
                    tryAction(Action{PAUSE, p, p + hold});
            if (n.windowEnd > pMin + WAIT_FRAMES + 2 * T)
                tryAction(Action{WAIT, n.frame, pMin + WAIT_FRAMES});
            for (Candidate &c : mine) {
                c.quick = search.judge(n, members, plan, c.choice, std::min(o.quickMembers, o.members), nullptr);
                c.score = scoreOf(c.quick, n.lost);
            }
            // the press in the middle of the presses that do as well is the one a person hits
            for (size_t i = 0; i < mine.size(); i++) {
                Candidate &c = mine[i];
                if (c.choice.kind == WAIT)
                    continue;
                int margin = 0;
                for (int side = -1; side <= 1; side += 2) {
                    int run = 0;
                    for (long j = (long)i + side; j >= 0 && j < (long)mine.size(); j += side) {
                        const Candidate &d = mine[j];
                        if (d.choice.kind != c.choice.kind ||
                            d.choice.release - d.choice.press != c.choice.release - c.choice.press ||
                            d.score < c.score)
                            break;
                        run++;
                    }
                    margin = side < 0 ? run : std::min(margin, run);
                }
                c.score += 0.01 * std::min(margin, 40) - (c.choice.kind == PAUSE ? 0.2 : 0.1);
            }
            sortBestFirst(mine, BeamTies::AnyOrder);
            // the best of each place the swarm runs on to, judged by the whole swarm
            std::set<long> places;
            std::vector<Candidate> best = takeBest(mine, 2 * (size_t)o.beamWidth, [&](Candidate &c) {
                if (c.quick.lost + n.lost > o.losses || c.quick.blind)
                    return false;
                c.place = (long)std::floor(c.quick.progress / 8) * 4 + c.choice.kind;
                if (!places.insert(c.place).second)
                    return false;
                c.full = search.judge(n, members, plan, c.choice, o.members, nullptr);
                double bonus = c.score - scoreOf(c.quick, n.lost);
                c.score = scoreOf(c.full, n.lost) + bonus;
                return true;
            });
            cands.insert(cands.end(), best.begin(), best.end());
        }
        sortBestFirst(cands, BeamTies::AnyOrder);
        if (o.showCandidates)
            for (size_t i = 0; i < cands.size() && i < 12; i++)
                fprintf(stderr, "  node %d kind %d %ld-%ld: quick lost %d x %.0f, full lost %d x %.0f win %ld blind %d score %.2f\n",
                        cands[i].parent, cands[i].choice.kind, cands[i].choice.press, cands[i].choice.release,
                        cands[i].quick.lost, cands[i].quick.progress, cands[i].full.lost, cands[i].full.progress,
                        cands[i].full.windowEnd, cands[i].full.blind, cands[i].score);

        // a plan whose living swarm is all at the exit ends the search
        for (const Candidate &c : cands) {
            const Node &n = beam.nodes[c.parent];
            int living = o.members - n.lost - c.full.lost;
            if (c.full.blind || n.lost + c.full.lost > o.losses || c.full.atExit < living)
                continue;
            std::vector<Action> plan = history.path(n.history);
            plan.push_back(c.choice);
            // Right held on past the latest member's arrival, whatever the polish moves
            long length = std::max(c.full.latestExit + T + 60, search.settleFrame(c.choice) + 60);
            if (o.polish)
                plan = polishPlan(o, plan, length + 170, search.simulated);
            result.found = true;
            result.keys = keysOfPlan(plan, length);
            result.bestWorldX = 1e6;
            break;
        }
        if (result.found)
            break;

        // one node per place and moment: the same spot reached twice is one way
        std::set<std::pair<long, long>> seen;
        std::vector<Candidate> kept = takeBest(cands, (size_t)o.beamWidth, [&](const Candidate &c) {
            const Node &n = beam.nodes[c.parent];
            if (c.full.blind || n.lost + c.full.lost > o.losses)
                return false;
            long settle = search.settleFrame(c.choice);
            return seen.insert({(long)std::floor(c.full.progress / 8), settle / 8}).second && settle <= o.maxFrames;
        });
        beam.advance(kept, history, [&](const Candidate &c, const Node &n, const Member *from, Member *to) {
            Node child;
            child.frame = search.settleFrame(c.choice);
            child.lastEdge = c.choice.kind == WAIT ? n.lastEdge : c.choice.release;
            child.lost = n.lost + c.full.lost;
            child.windowEnd = c.full.windowEnd;
            child.progress = c.full.progress;
            search.judge(n, from, history.path(n.history), c.choice, o.members, to);
            return child;
        });
        if (!beam.nodes.empty() && beam.nodes[0].progress > result.bestWorldX) {
            result.bestWorldX = beam.nodes[0].progress;
            furthestPlan = history.path(beam.nodes[0].history);
            furthestLength = beam.nodes[0].frame;
        }
        if (o.progress && !beam.nodes.empty())
            fprintf(stderr, "stage %d T %d: %zu actions, frame %ld, swarm runs on to x %.0f, %d lost, %zu nodes\n",
                    o.stage, T, history.path(beam.nodes[0].history).size(), beam.nodes[0].frame,
                    beam.nodes[0].progress, beam.nodes[0].lost, beam.nodes.size());
    }
    if (!result.found && furthestLength > 0)
        result.furthestKeys = keysOfPlan(furthestPlan, furthestLength + COAST);
    result.framesSimulated = search.simulated;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

bool polishJumpPlan(const JumpPlanOptions &o, std::vector<FrameKeys> &frames, long &simulated)
{
    std::vector<Action> plan;
    if (!actionsOfKeys(frames, plan))
        return false;
    long length = (long)frames.size();
    plan = polishPlan(o, plan, length + 170, simulated);
    frames = keysOfPlan(plan, length);
    return true;
}
