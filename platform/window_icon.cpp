// The window icon: the game's own icon, rendered at build time and carried in the program.
#include "platform/window_icon.h"
#include "window_icon_pixels.h"

void showWindowIcon(SDL_Window *window)
{
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom((void *)windowIconRgba, windowIconWidth, windowIconHeight,
                                                           32, windowIconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;   // a window without an icon still plays
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
