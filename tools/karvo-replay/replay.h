// The headless runner: one stage played with the real game code from a key
// script or a demo file, as fast as the machine allows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "gameplay/stage_state.h"

// A run of frames with the same keys held.
struct KeyRun {
    long count;
    std::vector<int> keys;   // DirectInput codes
};

struct ReplayOptions {
    int stage = 0;               // 1..19 from stageTable, or 0 with levelFile
    std::string levelFile;       // a raw level block
    int theme = -1;              // -1: the stage's own (0 for a level file)
    std::string demoFile;        // played through the level loop's demo hook
    std::vector<KeyRun> keys;    // the key script; nothing held after its end
    int lives = 4, score = 0, power = 0;
    long rngSkip = 0;
    long maxFrames = -1;         // -1: the default limit, so that every run ends
    std::string recordFile;      // keys played, as a demo file
    std::string traceFile;       // one JSON object per frame
    std::vector<std::pair<long, std::string>> dumps;   // frame (-1 = last) -> PNG file
    bool draw = true;            // draw the scene every frame
    std::function<void()> frameDrawn;   // after each frame is drawn into the frame buffer
};

struct ReplayResult {
    int result;        // 0, 1, 255; -1 when the frame limit cut the run
    long frames;
    Game figures;      // the game's figures as the stage leaves them
    double playerX, playerY, scrollX;
    bool writeFailed;  // runReplay failed on its outputs (record, trace, dumps), not its inputs
};

// Parses a key script ("COUNT KEYS" lines); false with a message on error.
bool parseKeyScript(const std::string &text, std::vector<KeyRun> &runs, std::string &error);
// DirectInput code of a key name of the script, 0 if unknown.
int keyCodeOfName(const std::string &name);

// Sets up the headless display, and the world graphics when drawing.
void setupReplay(const ReplayOptions &options);
// The stage as a run starts it, no frame played: the game's figures of the
// options, a fresh generator moved on by rngSkip, the block loaded.
bool startReplayStage(const ReplayOptions &options, StageState &s, std::string &error);
// Plays the stage; false with a message when a file cannot be used.
bool runReplay(const ReplayOptions &options, ReplayResult &out, std::string &error);
// The result as the tool prints it.
std::string replayResultJson(const ReplayResult &r);
// The stage table and the title map as JSON (--info).
std::string stageTableJson();
