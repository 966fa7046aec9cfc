// The graphics start-up shared by the game and the tools.
#include "display/startup_graphics.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/world.h"
#include "core/game_state.h"

// Colours, the title world, the fixed pictures
void loadStartupGraphics()
{
    setupTextColours();
    loadWorldGraphics(TITLE_WORLD);
    loadStartupPictures();
}
