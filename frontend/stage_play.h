// One attempt at a stage of the stage table.
#pragma once
#include "frontend/level_loop.h"

LevelResult playStage(Game &game, int stage);
