// Walkers, flyers, bouncers and the power-up item: their movement and their
// contacts with the player.
#pragma once
#include <cstdint>
#include "gameplay/level.h"

extern int32_t enemyAnimTick;   // counts enemy updates over the whole run

void updateEnemies();
void touchEnemies();            // may set ticks.dying
// Appends a record; false (and nothing added) when the table is full.
bool appendEnemy(const EnemyRecord &record);
