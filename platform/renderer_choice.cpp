// The renderer choice, per machine.
//
// Without graphics hardware (a virtual frame buffer such as Xvfb, a remote X
// display, a virtual machine) Mesa draws GL on the processor: creating its
// renderer compiles shaders for most of a second, and every 320 x 240 picture
// scaled into the window costs about 1.5 ms of processor time over threads
// of its own. SDL's software renderer scales the same picture into the
// window's own pixels in about 0.2 ms and starts at once. With hardware the
// GL renderer costs next to nothing and waits for the display's refresh, so
// it stays the choice there.
//
// Telling the two apart without making a GL context first: under X a server
// with graphics hardware offers direct rendering (the DRI3 or DRI2 extension,
// or NVIDIA's own GLX); one without it can only give processor-drawn GL. Where
// that cannot be asked (Wayland, other systems), or where a server offers it
// but GL still names a software rasteriser (a virtual GPU without 3D), the GL
// renderer is made and looked at.
#include "platform/renderer_choice.h"
#include <SDL_syswm.h>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
static bool hasExtension(Display *display, const char *name)
{
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, name, &opcode, &event, &error) == True;
}
#endif

// False only where the display plainly has no graphics hardware behind it.
static bool displayMayDrawGl(SDL_Window *window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display *display = info.info.x11.display;
        return hasExtension(display, "DRI3") || hasExtension(display, "DRI2") || hasExtension(display, "NV-GLX");
    }
#else
    (void)window;
#endif
    return true;
}

// Mesa's processor-drawn GL names itself so.
static bool glDrawnBySoftware()
{
    typedef const unsigned char *(SDLCALL *GetString)(unsigned int);
    GetString getString = (GetString)SDL_GL_GetProcAddress("glGetString");
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const char *name = getString ? (const char *)getString(GL_RENDERER_NAME) : nullptr;
    if (!name)
        return false;
    return strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "Software Rasterizer") ||
           strstr(name, "swrast");
}

static PlayFieldRenderer softwareRenderer(SDL_Window *window)
{
    // The window's pixels live in the process and go to the server as they
    // are; SDL would otherwise back them with a GL texture of their own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return PlayFieldRenderer{SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), true};
}

static bool isSoftware(SDL_Renderer *renderer)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

PlayFieldRenderer createPlayFieldRenderer(SDL_Window *window)
{
    const char *asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool chosenByHint = asked && *asked;
    if (chosenByHint ? SDL_strcasecmp(asked, "software") == 0 : !displayMayDrawGl(window))
        return softwareRenderer(window);
    // Presents wait for the display's refresh where they can, so no picture
    // tears; the clock still paces the steps (see frame_pacing.h).
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        return softwareRenderer(window);
    if (isSoftware(renderer))
        return PlayFieldRenderer{renderer, true};
    if (!chosenByHint && glDrawnBySoftware()) {
        SDL_DestroyRenderer(renderer);
        return softwareRenderer(window);
    }
    return PlayFieldRenderer{renderer, false};
}
