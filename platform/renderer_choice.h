// Which of SDL's renderers shows the play field on this machine.
#pragma once
#include <SDL.h>

struct PlayFieldRenderer {
    SDL_Renderer *renderer;   // null when none could be made
    bool software;            // SDL's own software renderer: the texture holds 8-8-8 pixels
};

// The GL renderer where the graphics hardware draws, SDL's software renderer
// where GL itself would be drawn by the processor. SDL_RENDER_DRIVER, when
// set, chooses instead.
PlayFieldRenderer createPlayFieldRenderer(SDL_Window *window);
