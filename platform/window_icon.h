// The game's icon on its window (title bar, task switcher).
#pragma once
#include <SDL.h>

void showWindowIcon(SDL_Window *window);
