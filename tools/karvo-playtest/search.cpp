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
#include "tools/karvo-playtest/beam.h"
#include "tools/karvo-playtest/key_choices.h"
#include "tools/karvo-playtest/stage_view.h"
#include "tools/karvo-replay/replay.h"

namespace {

// A stage as one variant left it after some key choices.
struct Snapshot {
    StageState stage;
    bool atExit;   // this start variant has reached the exit
};

// One frame with the keys held, as the runner plays it. False when the player dies.
bool playFrame(StageState &s, const KeyChoice &c, bool &atExit)
{
    StageEvents events = stepStage(s, StageKeys{c.left, c.right, c.up, false, false});
    if (events.outcome == StepOutcome::ExitReached) {
        atExit = !s.ticks.dying;
        return atExit;
    }
    return !s.ticks.dying;
}

// A candidate's snapshots are played as it is grown, into a slot of their own.
struct Candidate : BeamCandidate<uint8_t> {
    int slot;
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
    Beam<BeamNode, Snapshot> beam;
    beam.group = variants;
    BeamHistory<uint8_t> history;
    // the snapshots of the candidates, as many as one step can grow
    std::vector<Snapshot> grown((size_t)width * KEY_CHOICE_COUNT * variants);
    std::vector<Candidate> candidates;

    beam.states.resize(variants);
    for (int v = 0; v < variants; v++) {
        startVariant(options.stage, options.variants[v], beam.states[v].stage);
        beam.states[v].atExit = false;
    }
    beam.nodes.push_back(BeamNode{});

    long frame = 0;
    int found = -1;
    while (!beam.nodes.empty() && frame < options.maxFrames && found < 0) {
        candidates.clear();
        for (int b = 0; b < (int)beam.nodes.size() && found < 0; b++) {
            for (int c = 0; c < KEY_CHOICE_COUNT && found < 0; c++) {
                int slot = (int)candidates.size();
                bool alive = true, allAtExit = true;
                double worstX = 1e9;
                long cell = 0;
                for (int v = 0; v < variants && alive; v++) {
                    const Snapshot &from = beam.snapshots(b)[v];
                    Snapshot &to = grown[(size_t)slot * variants + v];
                    to = from;
                    if (from.atExit)
                        continue;
                    StageState &st = to.stage;
                    bool atExit = false;
                    for (int f = 0; f < options.stepFrames && alive && !atExit; f++) {
                        alive = playFrame(st, keyChoices[c], atExit);
                        result.framesSimulated++;
                    }
                    if (!alive)
                        break;
                    to.atExit = atExit;
                    allAtExit &= atExit;
                    const Player &player = st.player;
                    worstX = std::min(worstX, worldX(st));
                    if (v == 0)
                        cell = ((long)(worldX(st) / 8) << 16) | ((long)(player.playerY / 8 + 64) << 4) |
                               (player.playerDx > 0 ? 2 : player.playerDx < 0 ? 1 : 0);
                }
                result.nodesExpanded++;
                if (!alive) {
                    result.deadEnds++;
                    continue;
                }
                if (allAtExit)
                    found = history.add(beam.nodes[b].history, (uint8_t)c);
                candidates.push_back(Candidate{{b, (uint8_t)c, allAtExit ? 1e9 : worstX, cell}, slot});
            }
        }
        frame += options.stepFrames;
        if (found >= 0)
            break;
        // furthest first; one node per cell
        sortBestFirst(candidates, BeamTies::KeepOrder);
        std::unordered_set<long> seen;
        std::vector<Candidate> kept =
            takeBest(candidates, (size_t)width, [&](const Candidate &c) { return seen.insert(c.place).second; });
        beam.advance(kept, history, [&](const Candidate &c, const BeamNode &, const Snapshot *, Snapshot *to) {
            std::copy_n(&grown[(size_t)c.slot * variants], variants, to);
            return BeamNode{};
        });
        if (!kept.empty())
            result.bestWorldX = std::max(result.bestWorldX, kept[0].score);
    }

    if (found >= 0) {
        // the choices from the first, each played frame by frame for every
        // variant so the keys end on the frame that reaches the last exit
        std::vector<uint8_t> path = history.path(found);
        long lastFrame = 0;
        auto replay = std::make_unique<StageState>();
        for (int v = 0; v < variants; v++) {
            startVariant(options.stage, options.variants[v], *replay);
            long f = 0;
            bool atExit = false, alive = true;
            for (size_t i = 0; i < path.size() && !atExit && alive; i++)
                for (int k = 0; k < options.stepFrames && !atExit && alive; k++, f++)
                    alive = playFrame(*replay, keyChoices[path[i]], atExit);
            lastFrame = std::max(lastFrame, f);
        }
        for (long f = 0; f < lastFrame; f++)
            result.keys.push_back(frameKeysOf(keyChoices[path[f / options.stepFrames]]));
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
