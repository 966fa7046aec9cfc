// A key tapped between two keyboard reads, quicker than one step: the real SDL
// back end (on SDL's offscreen driver) and the headless one show the keys the
// screens act on down for exactly one read, and the stage's steering keys not at all.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include "core/key_codes.h"
#include "platform/platform.h"

namespace {

// A press and its release as SDL's event queue gets them; SDL's key state is untouched,
// as it is again by the time the game reads it after a quick tap.
void tap(SDL_Scancode code)
{
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e = {};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
}

TEST(KeyTap, ShownForOneReadForTheScreensKeysOnly)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Drawn by SDL itself: no GL driver is loaded and let go again (the leak
    // checker cannot name what an unloaded driver kept).
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_EQ(platOpenWindow(true), PLAT_OPEN_OK) << SDL_GetError();
    uint8_t keys[256];
    platReadKeyboard(keys);   // whatever the opening left

    struct Case { SDL_Scancode code; int dik; bool kept; };
    const Case cases[] = {
        {SDL_SCANCODE_F12, DIK_F12, true},       {SDL_SCANCODE_ESCAPE, DIK_ESCAPE, true},
        {SDL_SCANCODE_SPACE, DIK_SPACE, true},   {SDL_SCANCODE_RETURN, DIK_RETURN, true},
        {SDL_SCANCODE_U, DIK_U, true},           {SDL_SCANCODE_F1, DIK_F1, true},
        {SDL_SCANCODE_LEFT, DIK_LEFT, false},    {SDL_SCANCODE_RIGHT, DIK_RIGHT, false},
        {SDL_SCANCODE_UP, DIK_UP, false},
    };
    for (const Case &c : cases) {
        tap(c.code);
        platReadKeyboard(keys);
        EXPECT_EQ(keys[c.dik], c.kept ? 0x80 : 0) << SDL_GetScancodeName(c.code);
        platReadKeyboard(keys);
        EXPECT_EQ(keys[c.dik], 0) << SDL_GetScancodeName(c.code) << " is still down a read later";
        PlatEvent ev;
        while (platGetEvent(&ev)) {
        }
    }
    platCloseWindow();
}

}   // namespace
