// Gems, bonus blocks, bricks, crumbling ledges and flying gems: collecting,
// hitting, smashing, their animation, scores and extra lives.
#pragma once

void collectAndHit();
void animateObjects();
void moveFlyingGems();
