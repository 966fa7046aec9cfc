// A stage attempt from the stage table.
#include "frontend/stage_play.h"
#include "gameplay/level_loop.h"
#include "gameplay/stage_table.h"
#include "shell/game_state.h"

// ============================================================================
// playStage: the stage's block through the level loop
// ============================================================================
// A stage that has not been built yet ends the game as the last stage would:
// the flow goes on to the end sequence.
int playStage(int stage)
{
    const StageEntry &entry = stageTable[stage];
    if (!entry.block) {
        game.stage = 20;
        return 2;
    }
    return playLevel(entry.block, entry.length);
}
