// What the searches and the report read off a stage: the player's place in
// the world, whether they stand, and the time a plan leaves on the clock.
#pragma once
#include <algorithm>
#include "gameplay/stage_state.h"

inline double worldX(const StageState &s)
{
    return s.player.playerX + s.camera.scrollX;
}

inline bool standing(const Player &p)
{
    return p.belowClass == TileClass::Solid && p.playerDy == 0;
}

// The tally has counted the time away by the end of a replay; the time left at
// the exit follows from the frames: one unit goes on the first frame and every 85th.
inline int timeLeftAtExit(long frames)
{
    long played = frames - 1;   // the frame that touches the exit ends before the clock
    return std::max(0, STAGE_TIME - (int)((played + 84) / 85));
}
