// A stage held still: the play field dimmed with "PAUSED", the way back and
// the player's controls, until the pause key comes again or the player leaves.
#pragma once
#include "gameplay/stage_state.h"

enum class PauseEnd { Resume, Leave, WindowClosed };

// Pause when the player's pause key has just gone down, or the window has just
// lost the keyboard (a demo being played is never paused: any key ends it).
bool pauseWanted(const StageState &s);
// Forget a pause key held from before the stage (a new attempt needs it let go).
void resetPauseKey();
// Runs the paused screen; nothing of the stage moves. On Leave the leave key
// is still down, so the stage ends as the player's own leaving does.
PauseEnd runPause(const StageState &s);
