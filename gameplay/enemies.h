// Walkers, flyers, bouncers and the power-up item: their movement and their
// contacts with the player.
#pragma once
#include "gameplay/stage_state.h"

void updateEnemies(StageState &s);
void touchEnemies(StageState &s);   // may start the player's death
// Appends a record; false (and nothing added) when the table is full.
bool appendEnemy(Level &level, const EnemyRecord &record);
