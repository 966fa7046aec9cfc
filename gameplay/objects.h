// Gems, bonus blocks, bricks, crumbling ledges and flying gems: collecting,
// hitting, smashing, their animation, scores and extra lives.
#pragma once
#include "gameplay/stage_state.h"

void collectAndHit(StageState &s);
// The objects' animation; the title map runs it too.
void animateObjects(Level &level, Camera &camera, int32_t frameTick);
void moveFlyingGems(Level &level);
