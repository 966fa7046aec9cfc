// One stage from its first frame to its end: the frame loop, the HUD, death,
// the game-over display and the time bonus tally.
#pragma once
#include <cstddef>
#include <cstdint>

enum { LEVEL_ESCAPED = 255, LEVEL_LIFE_LOST = 0, LEVEL_COMPLETED = 1 };

// What one simulated frame decided.
enum FrameOutcome {
    FRAME_GOES_ON,       // keep looping
    FRAME_EXIT_REACHED,  // the head touched an exit tile
    FRAME_CHEAT_END,     // End held with cheatMode: wait for its release, then end the loop
};

// The time bonus tally's counters.
struct Tally {
    int32_t n;      // frames of the tally
    int32_t idle;   // frames counted after timeLeft reached 0, in steps of 4
};

// Plays the stage; 255 escaped, 0 life lost, 1 completed.
int playLevel(const uint8_t *block, int32_t length);

// The version label and HUD heading pictures (start of a call).
void renderLevelCaptions();
// Scene, HUD and statistics lines of the current frame into the frame buffer.
void drawLevelFrame();
// Start of a call: player, camera and counters reset, the block loaded.
void beginStage(const uint8_t *block, int32_t length);
// F1 flips the statistics lines once per press.
void toggleStatistics();
// Escape ends the stage (once the loop comes round).
void checkEscape();
// The frame's work after the keys are read and the demo hook has run:
// movement, objects, hazards, enemies, death and the counters. Draws nothing;
// tools and tests run stages through it headless.
FrameOutcome simulateFrame();
// One tally frame's counting: every 4th frame a unit of timeLeft becomes 40 points.
void tallyCount(Tally &tally);
// Escape during the tally: the units left are worth 50 each.
void tallyEscape();
// The tally's count line, "05   x    40 =    200" for 5 units and 200 points.
void formatTallyLine(char *line, size_t size, int32_t timeLeft, int32_t score);

// Demo hook: the file of demoPath for recording (demoMode 1) or playback (2).
// A file that cannot be created or opened leaves the stage without it.
void openDemoFile();
void demoHook();
void closeDemoFile();

// Runs after the game-over display (the hall of fame, set by the flow).
extern void (*afterGameOver)();
