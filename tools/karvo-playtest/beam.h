// The skeleton the playtester's searches share. A beam is a few nodes, each a
// group of stage snapshots (one per start variant or swarm member) reached by
// a line of choices; every step grows candidates from every node, keeps the
// best N and plays them on into the next nodes. What a search chooses, how it
// judges a candidate and what a node carries are the search's own.
#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// The lines of choices: each kept node's choice and the node it grew from.
template <class Choice>
struct BeamHistory {
    struct Entry {
        int parent;   // -1 at the start
        int depth;    // choices before this one
        Choice choice;
    };
    std::vector<Entry> entries;

    // The entry of a choice made after `parent` (-1: the first choice).
    int add(int parent, const Choice &choice)
    {
        int depth = parent < 0 ? 0 : entries[parent].depth + 1;
        entries.push_back(Entry{parent, depth, choice});
        return (int)entries.size() - 1;
    }
    // The entry of the line through `entry` at a depth (-1 before the first choice).
    int ancestorAt(int entry, long depth) const
    {
        while (entry >= 0 && entries[entry].depth > depth)
            entry = entries[entry].parent;
        return entry;
    }
    // The choices from the first one to `last`.
    std::vector<Choice> path(int last) const
    {
        std::vector<Choice> choices;
        for (int h = last; h >= 0; h = entries[h].parent)
            choices.push_back(entries[h].choice);
        std::reverse(choices.begin(), choices.end());
        return choices;
    }
};

// What every node has: its line of choices.
struct BeamNode {
    int history = -1;
};

// What every candidate has: the node it grows from, the choice that grows
// it, its worth and its place (two candidates in one place are one way).
template <class Choice>
struct BeamCandidate {
    int parent = 0;
    Choice choice{};
    double score = 0;
    long place = 0;
};

// Whether candidates of equal worth keep the order they were grown in.
enum class BeamTies { KeepOrder, AnyOrder };

// Best first.
template <class Candidate>
void sortBestFirst(std::vector<Candidate> &candidates, BeamTies ties)
{
    auto better = [](const Candidate &a, const Candidate &b) { return a.score > b.score; };
    if (ties == BeamTies::KeepOrder)
        std::stable_sort(candidates.begin(), candidates.end(), better);
    else
        std::sort(candidates.begin(), candidates.end(), better);
}

// The keep-the-best-N step on candidates sorted best first: each is offered in
// turn to `take` (which says no to a place already held, or to one its search's
// rules turn down) until `width` are kept.
template <class Candidate, class Take>
std::vector<Candidate> takeBest(std::vector<Candidate> &sorted, size_t width, Take take)
{
    std::vector<Candidate> kept;
    for (Candidate &c : sorted) {
        if (kept.size() >= width)
            break;
        if (take(c))
            kept.push_back(c);
    }
    return kept;
}

// The nodes of one step and their snapshots, `group` to a node side by side.
template <class Node, class State>
struct Beam {
    int group = 1;
    std::vector<Node> nodes;
    std::vector<State> states, nextStates;

    State *snapshots(size_t node) { return &states[node * group]; }
    const State *snapshots(size_t node) const { return &states[node * group]; }

    // The kept candidates become the nodes of the next step: `grow` plays each
    // one's snapshots on from its parent's and hands back the node, whose line
    // the history extends by the candidate's choice.
    template <class Candidate, class Choice, class Grow>
    void advance(const std::vector<Candidate> &kept, BeamHistory<Choice> &history, Grow grow)
    {
        std::vector<Node> next;
        nextStates.resize(kept.size() * group);
        for (size_t k = 0; k < kept.size(); k++) {
            const Candidate &c = kept[k];
            Node node = grow(c, nodes[c.parent], snapshots(c.parent), &nextStates[k * group]);
            node.history = history.add(nodes[c.parent].history, c.choice);
            next.push_back(std::move(node));
        }
        nodes = std::move(next);
        std::swap(states, nextStates);
    }
};
