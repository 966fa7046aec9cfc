/*
 * Builds a game's starting figures by value.
 */
#include "core/game_state.h"

Game gameAtStart()
{
    // Braces zero every field not set below, lives included.
    Game game{};
    game.nextLifeAt = 100;
    game.stage = 1;
    game.worldTheme = TITLE_WORLD;
    return game;
}
