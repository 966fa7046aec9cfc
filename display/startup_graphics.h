// The graphics of start-up, in their fixed order.
#pragma once

// Text colours, world 3's set (its first tile sheet fixes the key colour of
// every world), then the six fixed pictures. The game and every tool that
// draws start here, so none of them keys the tiles with a wrong colour.
void loadStartupGraphics();
