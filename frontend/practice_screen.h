// After a practice attempt: play the stage again, or go back to the title.
#pragma once
#include "frontend/level_loop.h"

// Over the stage as it ended; true to play it again.
bool askPracticeAgain(LevelResult result, int stage);
