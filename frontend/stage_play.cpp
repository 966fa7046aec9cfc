// A stage attempt from the stage table.
#include "frontend/stage_play.h"
#include "frontend/level_loop.h"
#include "gameplay/stage_table.h"

// The stage's block through the level loop
LevelResult playStage(Game &game, int stage)
{
    const StageEntry &entry = stageTable[stage];
    return playLevel(game, entry.block, entry.length);
}
