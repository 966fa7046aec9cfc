// The swarm search. A plan P' of steps is searched with every edge delayed by
// 0..2T frames; the plan handed out is P' pressed T frames later, so that a
// person's ±T around it is exactly the swarm's 0..2T.
#include "tools/karvo-playtest/robust.h"
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include "gameplay/stage_step.h"
#include "tools/karvo-playtest/beam.h"
#include "tools/karvo-playtest/key_choices.h"
#include "tools/karvo-playtest/stage_view.h"
#include "tools/karvo-replay/replay.h"

namespace {

enum { KEYS = 3, RUNS_KEPT = 6 };
// Lineages part this many steps back; each may fill a quarter of the beam.
enum { BRANCH_STEPS = 20, BRANCH_SHARE = 4 };
const double LAGGARD_WEIGHT = 0.75;

bool choiceKey(const KeyChoice &c, int key)
{
    return key == 0 ? c.left : key == 1 ? c.right : c.up;
}

// The shifted runs of one key that can still matter.
struct ShiftedKey {
    long press[RUNS_KEPT], release[RUNS_KEPT];
    int count;

    bool held(long frame) const
    {
        for (int i = 0; i < count; i++)
            if (frame >= press[i] && frame < release[i])
                return true;
        return false;
    }
    void pressAt(long frame, long now)
    {
        // runs over before this frame no longer matter; when still full, the oldest goes
        int kept = 0;
        for (int i = 0; i < count; i++)
            if (release[i] > now) {
                press[kept] = press[i];
                release[kept] = release[i];
                kept++;
            }
        count = kept;
        if (count == RUNS_KEPT) {
            std::copy(press + 1, press + RUNS_KEPT, press);
            std::copy(release + 1, release + RUNS_KEPT, release);
            count--;
        }
        press[count] = frame;
        release[count] = LONG_MAX;
        count++;
    }
    void releaseAt(long frame)
    {
        if (count > 0)
            release[count - 1] = std::max(frame, press[count - 1] + 1);
    }
};

// One member of a node's swarm.
struct Particle {
    StageState stage;
    ShiftedKey keys[KEYS];
    bool alive, atExit;
};

// A node: the choice of its last step, and how far its swarm got.
struct Node : BeamNode {
    int choice = -1;
    int atExit = 0;
    double meanX = 0;
};

// A candidate, judged on a scratch swarm: how many live, where they stand.
struct Candidate : BeamCandidate<uint8_t> {
    int alive = 0, atExit = 0;
    double meanX = 0;
    int branch = -1;   // its line's entry some steps back
};

// The delay of one edge for one particle: a fixed hash, so that the candidates
// of a step meet the same human.
int edgeDelay(uint32_t seed, int particle, long step, int key, int tolerance)
{
    // the first plays the plan as written
    if (particle == 0)
        return tolerance;
    uint64_t x = ((uint64_t)seed << 40) ^ ((uint64_t)particle << 24) ^ ((uint64_t)step << 2) ^ (uint64_t)key;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return (int)(x % (uint64_t)(2 * tolerance + 1));
}

// One step of the plan for one particle: the edges of the step with this
// particle's delays, then the step's frames.
void stepParticle(Particle &p, int particle, long step, int previous, int choice, const RobustOptions &o,
                  long &simulated)
{
    if (!p.alive || p.atExit)
        return;
    long start = step * o.stepFrames;
    for (int key = 0; key < KEYS; key++) {
        bool before = previous >= 0 && choiceKey(keyChoices[previous], key);
        bool now = choiceKey(keyChoices[choice], key);
        if (before == now)
            continue;
        long at = start + edgeDelay(o.seed, particle, step, key, o.tolerance);
        if (now)
            p.keys[key].pressAt(at, start);
        else
            p.keys[key].releaseAt(at);
    }
    for (long f = start; f < start + o.stepFrames; f++) {
        StageKeys k{p.keys[0].held(f), p.keys[1].held(f), p.keys[2].held(f), false, false};
        StageEvents events = stepStage(p.stage, k);
        simulated++;
        if (events.outcome == StepOutcome::ExitReached) {
            p.atExit = !p.stage.ticks.dying;
            p.alive = p.atExit;
            return;
        }
        if (p.stage.ticks.dying) {
            p.alive = false;
            return;
        }
    }
}

// A member that dies within the next frames whether it holds its keys or lets
// go of all of them is as good as lost: a walk off a ledge, a creature too close.
bool doomed(const StageState &from, int choice, int frames, long &simulated)
{
    const KeyChoice &c = keyChoices[choice];
    const StageKeys ways[2] = {{c.left, c.right, c.up, false, false}, {false, false, false, false, false}};
    for (const StageKeys &k : ways) {
        StageState s = from;
        bool lost = false;
        for (int f = 0; f < frames && !lost; f++) {
            StageEvents events = stepStage(s, k);
            simulated++;
            if (events.outcome == StepOutcome::ExitReached)
                break;
            lost = s.ticks.dying;
        }
        if (!lost)
            return false;
    }
    return true;
}

// How a node's swarm stands: the living, those at the exit, where they are.
// A swarm that drifts apart means the plan leans on lucky timing somewhere
// (a bump against a wall, a late stop), so the node is judged mostly by its
// hindmost member; the mean still counts, so a swarm may climb a step in turns.
void judge(Candidate &n, const Particle *swarm, int count)
{
    n.alive = n.atExit = 0;
    double sum = 0, lo = 1e9, hi = -1e9;
    const Particle *lead = nullptr;
    for (int i = 0; i < count; i++) {
        const Particle &p = swarm[i];
        if (!p.alive)
            continue;
        n.alive++;
        n.atExit += p.atExit;
        double x = p.atExit ? 1e6 : worldX(p.stage);
        sum += x;
        if (!p.atExit) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (!lead && !p.atExit)
            lead = &p;
    }
    n.meanX = n.alive ? sum / n.alive : 0;
    double spread = lead ? hi - lo : 0;
    // each lost member costs as much as eight tiles of way
    double hindmost = lead ? lo : n.meanX;
    n.score = n.meanX - LAGGARD_WEIGHT * (n.meanX - hindmost) - 64.0 * (count - n.alive);
    n.place = 0;
    if (lead) {
        const Player &pl = lead->stage.player;
        n.place = ((long)(n.meanX / 8) << 20) | ((long)std::min(spread / 8, 15.0) << 12) |
                 ((long)(pl.playerY / 8 + 64) << 4) |
                 (pl.playerDx > 0   ? 2
                  : pl.playerDx < 0 ? 1
                                    : 0);
    }
}

// The plan of a history entry: pressed T frames later than searched, and the
// last choice held on for the latest of the swarm to arrive.
std::vector<FrameKeys> keysOfPath(const BeamHistory<uint8_t> &history, int last, const RobustOptions &o)
{
    std::vector<uint8_t> path = history.path(last);
    std::vector<FrameKeys> keys(o.tolerance, FrameKeys{0, 0, 0});
    for (size_t i = 0; i < path.size(); i++) {
        int hold = o.stepFrames + (i + 1 == path.size() ? 2 * o.tolerance + o.stepFrames : 0);
        keys.insert(keys.end(), hold, frameKeysOf(keyChoices[path[i]]));
    }
    return keys;
}

}   // namespace

RobustResult searchRobustPlan(const RobustOptions &o)
{
    auto started = std::chrono::steady_clock::now();
    RobustResult result;
    const int m = o.particles, width = o.beamWidth;
    const int kept = width + o.stragglers;
    Beam<Node, Particle> beam;
    beam.group = m;
    BeamHistory<uint8_t> history;
    std::vector<Particle> scratch((size_t)m);
    std::vector<Candidate> candidates;

    ReplayOptions start;
    start.stage = o.stage;
    std::string error;
    beam.states.resize(m);
    for (Particle &p : beam.states) {
        startReplayStage(start, p.stage, error);
        for (ShiftedKey &k : p.keys)
            k.count = 0;
        p.alive = true;
        p.atExit = false;
    }
    beam.nodes.push_back(Node{});

    int found = -1, furthest = -1;
    long steps = o.maxFrames / o.stepFrames;
    for (long step = 0; step < steps && !beam.nodes.empty() && found < 0; step++) {
        // every choice on every node, judged on a scratch swarm
        candidates.clear();
        for (size_t b = 0; b < beam.nodes.size(); b++) {
            const Node &node = beam.nodes[b];
            for (int c = 0; c < KEY_CHOICE_COUNT; c++) {
                for (int i = 0; i < m; i++) {
                    scratch[i] = beam.snapshots(b)[i];
                    stepParticle(scratch[i], i, step, node.choice, c, o, result.framesSimulated);
                }
                if (o.lookahead > 0)
                    for (int i = 0; i < m; i++)
                        if (scratch[i].alive && !scratch[i].atExit &&
                            doomed(scratch[i].stage, c, o.lookahead, result.framesSimulated))
                            scratch[i].alive = false;
                Candidate n;
                n.parent = (int)b;
                n.choice = (uint8_t)c;
                n.branch = history.ancestorAt(node.history, step - BRANCH_STEPS);
                judge(n, scratch.data(), m);
                // holding Up decides how high a jump goes long before the place shows it
                n.place = n.place << 1 | (keyChoices[c].up ? 1 : 0);
                if (n.alive < o.survivors)
                    continue;
                candidates.push_back(n);
            }
        }
        sortBestFirst(candidates, BeamTies::KeepOrder);
        // one node per cell, and no lineage may take more than its share at
        // first: when the leading one runs into a trap, the others are still there
        std::unordered_set<long> seen;
        std::unordered_map<int, int> perBranch;
        std::vector<Candidate> heldBack;
        const int share = std::max(2, width / BRANCH_SHARE);
        std::vector<Candidate> chosen = takeBest(candidates, (size_t)width, [&](const Candidate &n) {
            if (n.atExit < o.survivors && !seen.insert(n.place).second)
                return false;
            if (++perBranch[n.branch] > share) {
                heldBack.push_back(n);
                return false;
            }
            return true;
        });
        for (size_t i = 0; i < heldBack.size() && (int)chosen.size() < width; i++)
            chosen.push_back(heldBack[i]);
        // and the best of each tile just behind the front, so that a way that
        // waits for a creature to come is not crowded out by those that ran on
        if (o.stragglers > 0 && !chosen.empty()) {
            double front = 0;
            std::unordered_set<long> tiles;
            for (const Candidate &n : chosen) {
                front = std::max(front, n.meanX);
                tiles.insert((long)(n.meanX / 8));
            }
            std::vector<Candidate> behind = takeBest(candidates, kept - chosen.size(), [&](const Candidate &n) {
                long tile = (long)(n.meanX / 8);
                return tile >= (long)(front / 8) - o.stragglers && tiles.insert(tile).second;
            });
            chosen.insert(chosen.end(), behind.begin(), behind.end());
        }
        // the chosen ones played again into the next nodes
        beam.advance(chosen, history, [&](const Candidate &n, const Node &parent, const Particle *from, Particle *to) {
            for (int i = 0; i < m; i++) {
                to[i] = from[i];
                stepParticle(to[i], i, step, parent.choice, n.choice, o, result.framesSimulated);
            }
            Node next;
            next.choice = n.choice;
            next.atExit = n.atExit;
            next.meanX = n.meanX;
            return next;
        });
        for (const Node &n : beam.nodes) {
            if (n.atExit >= o.survivors && found < 0)
                found = n.history;
            if (n.meanX > result.bestWorldX) {
                result.bestWorldX = n.meanX;
                furthest = n.history;
            }
        }
        if (o.progress && step % 50 == 49 && !beam.nodes.empty())
            fprintf(stderr, "stage %d T %d: frame %ld, swarm at x %.0f, %zu nodes\n", o.stage, o.tolerance,
                    (step + 1) * o.stepFrames, beam.nodes[0].meanX, beam.nodes.size());
        if (o.progress && beam.nodes.empty())
            fprintf(stderr, "stage %d T %d: every swarm lost at frame %ld\n", o.stage, o.tolerance,
                    (step + 1) * o.stepFrames);
    }

    if (found >= 0) {
        result.keys = keysOfPath(history, found, o);
        result.found = true;
    } else if (furthest >= 0) {
        // without a way through, the furthest plan still shows where the swarm is lost
        result.furthestKeys = keysOfPath(history, furthest, o);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}
