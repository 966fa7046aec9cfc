// The playtester's beam search. Every step holds one key choice for a few
// frames on every node of the beam, then keeps the nodes that got furthest,
// one per map cell so the beam does not collapse onto a single line.
#include "tools/karvo-playtest/search.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include "core/safe_write.h"
#include "gameplay/stage_step.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-replay/replay.h"

namespace {

// A stage as one variant left it after some key choices.
struct Snapshot {
    StageState stage;
    bool atExit;   // this start variant has reached the exit
};

// The held keys of one step.
struct Choice {
    bool left, right, up;
};
const Choice choices[] = {
    {false, true, false}, {false, true, true}, {false, false, false},
    {false, false, true}, {true, false, false}, {true, false, true},
};
enum { CHOICE_COUNT = sizeof choices / sizeof choices[0] };

// One frame with the keys held, as the runner plays it. False when the player dies.
bool playFrame(StageState &s, const Choice &c, bool &atExit)
{
    StageEvents events = stepStage(s, StageKeys{c.left, c.right, c.up, false, false});
    if (events.outcome == StepOutcome::ExitReached) {
        atExit = !s.ticks.dying;
        return atExit;
    }
    return !s.ticks.dying;
}

// A node of the beam: its snapshots (one per variant) and its place in the history.
struct Node {
    int snapshot;    // index of the first of its variant snapshots in the pool
    int history;     // index into the history of choices
    double score;
    long cell;
};

struct HistoryEntry {
    int parent;
    uint8_t choice;
};

} // namespace

// The stage as karvo-replay starts it for one variant: a fresh run, no frame played.
void startVariant(int stage, const StartVariant &v, StageState &s)
{
    ReplayOptions o;
    o.stage = stage;
    o.power = v.power;
    o.rngSkip = v.rngSkip;
    std::string error;
    startReplayStage(o, s, error);
}

SearchResult searchStage(const SearchOptions &options)
{
    auto started = std::chrono::steady_clock::now();
    SearchResult result;
    const int variants = (int)options.variants.size();
    const int width = options.beamWidth;
    const int candidates = width * CHOICE_COUNT;
    // two pools: the beam's nodes and the candidates grown from them
    std::vector<Snapshot> beamPool((size_t)width * variants), nextPool((size_t)candidates * variants);
    std::vector<Node> beam, next;
    std::vector<HistoryEntry> history;

    for (int v = 0; v < variants; v++) {
        startVariant(options.stage, options.variants[v], beamPool[v].stage);
        beamPool[v].atExit = false;
    }
    beam.push_back(Node{0, -1, 0, 0});

    long frame = 0;
    int found = -1;
    while (!beam.empty() && frame < options.maxFrames && found < 0) {
        next.clear();
        for (const Node &node : beam) {
            for (int c = 0; c < CHOICE_COUNT && found < 0; c++) {
                int slot = (int)next.size();
                bool alive = true, allAtExit = true;
                double worstX = 1e9;
                long cell = 0;
                for (int v = 0; v < variants && alive; v++) {
                    const Snapshot &from = beamPool[(size_t)node.snapshot + v];
                    Snapshot &to = nextPool[(size_t)slot * variants + v];
                    if (from.atExit) {
                        to = from;
                        continue;
                    }
                    to = from;
                    StageState &st = to.stage;
                    bool atExit = false;
                    for (int f = 0; f < options.stepFrames && alive && !atExit; f++) {
                        alive = playFrame(st, choices[c], atExit);
                        result.framesSimulated++;
                    }
                    if (!alive)
                        break;
                    to.atExit = atExit;
                    allAtExit &= atExit;
                    const Player &player = st.player;
                    double worldX = player.playerX + st.camera.scrollX;
                    worstX = std::min(worstX, worldX);
                    if (v == 0)
                        cell = ((long)(worldX / 8) << 16) | ((long)(player.playerY / 8 + 64) << 4) |
                               (player.playerDx > 0 ? 2 : player.playerDx < 0 ? 1 : 0);
                }
                result.nodesExpanded++;
                if (!alive) {
                    result.deadEnds++;
                    continue;
                }
                history.push_back(HistoryEntry{node.history, (uint8_t)c});
                next.push_back(Node{slot * variants, (int)history.size() - 1,
                                    allAtExit ? 1e9 : worstX, cell});
                if (allAtExit)
                    found = (int)history.size() - 1;
            }
            if (found >= 0)
                break;
        }
        frame += options.stepFrames;
        if (found >= 0)
            break;
        // furthest first; one node per cell; ties keep the earlier (stable) order
        std::stable_sort(next.begin(), next.end(), [](const Node &a, const Node &b) { return a.score > b.score; });
        std::unordered_set<long> seen;
        beam.clear();
        for (const Node &n : next) {
            if ((int)beam.size() == width)
                break;
            if (!seen.insert(n.cell).second)
                continue;
            beam.push_back(n);
        }
        for (size_t i = 0; i < beam.size(); i++) {
            for (int v = 0; v < variants; v++)
                beamPool[i * variants + v] = nextPool[(size_t)beam[i].snapshot + v];
            beam[i].snapshot = (int)i * variants;
        }
        if (!beam.empty())
            result.bestWorldX = std::max(result.bestWorldX, beam[0].score);
    }

    if (found >= 0) {
        // the choices back from the last one, then each played frame by frame for
        // variant 0 so the keys end on the frame that reaches the exit
        std::vector<uint8_t> path;
        for (int h = found; h >= 0; h = history[h].parent)
            path.push_back(history[h].choice);
        std::reverse(path.begin(), path.end());
        long lastFrame = 0;
        auto replay = std::make_unique<StageState>();
        for (int v = 0; v < variants; v++) {
            startVariant(options.stage, options.variants[v], *replay);
            long f = 0;
            bool atExit = false, alive = true;
            for (size_t i = 0; i < path.size() && !atExit && alive; i++)
                for (int k = 0; k < options.stepFrames && !atExit && alive; k++, f++)
                    alive = playFrame(*replay, choices[path[i]], atExit);
            lastFrame = std::max(lastFrame, f);
        }
        for (long f = 0; f < lastFrame; f++) {
            const Choice &c = choices[path[f / options.stepFrames]];
            result.keys.push_back(FrameKeys{(uint8_t)(c.left ? 0x80 : 0), (uint8_t)(c.right ? 0x80 : 0),
                                            (uint8_t)(c.up ? 0x80 : 0)});
        }
        result.found = true;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::vector<uint8_t> demoBytes(int theme, int stage, const std::vector<FrameKeys> &keys)
{
    std::vector<uint8_t> bytes{(uint8_t)theme, (uint8_t)stage};
    for (const FrameKeys &k : keys) {
        bytes.push_back(k.left);
        bytes.push_back(k.right);
        bytes.push_back(k.up);
        bytes.push_back(0);
    }
    return bytes;
}
