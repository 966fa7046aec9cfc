// A demo file as read for playback: a world, a stage, and four key bytes a frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An hour of play: no attempt a player records comes near it.
constexpr size_t maxDemoFrames = 85 * 3600;

enum class DemoRead { Ok, Missing, Damaged };

struct DemoFile {
    int theme = 0;
    int stage = 0;
    std::vector<uint8_t> keys;   // whole frames only: a partial last frame is cut off
};

// Reads and checks the demo at `path` (a game name, resolved in the game folder or a plain path):
// a regular file of a header naming a world (0-7) and a stage (1-19), then key bytes that
// are up (0) or down (0x80). Missing or Damaged, with the reason in `why`, otherwise.
DemoRead readDemoFile(const std::string &path, DemoFile &demo, std::string *why = nullptr);
