// The title screen: the scrolling title map, credits, the highscore page,
// demo keys and the hidden chord.
#pragma once
#include <cstdint>
#include "core/game_state.h"

struct TitleScreenState {
    double scrollX;
    double cameraSpeed;
    int scrollerPosition;
    double scrollerOffset;
    int pageCounter;
    int frameCounter;
    bool endFlags[2];
    bool pageShown;   // the highscore page is in the frame being shown
    int noticeFrames;   // frames left for the no-demo message
    bool noticeDamaged;   // the recording is there but cannot be played
};

// What the player chose on the title screen.
enum class TitleChoice { StartGame = 0, AttractDemo = 2, RecordedDemo = 3, Quit = 255 };

extern TitleScreenState titleScreen;
extern const char creditsLine[];

// The title arms the recording (R) and the cheat (the chord) in the game.
TitleChoice runTitleScreen(Game &game, const uint8_t *map, int32_t length);
void drawHighscorePage();
