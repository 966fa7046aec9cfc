#include "core/game_state.h"
#include <cstring>

Game game;

// The values the game starts with
void resetGameState()
{
    memset(&game, 0, sizeof game);
    game.nextLifeAt = 100;
    game.stage = 1;
    game.worldTheme = 3;
}
