// The title screen: the scrolling title map, credits, the highscore page,
// demo keys and the hidden chord.
#pragma once
#include <cstdint>

struct TitleScreenState {
    double scrollX;
    double cameraSpeed;
    int scrollerPosition;
    double scrollerOffset;
    int pageCounter;
    int frameCounter;
    bool endFlags[2];
    bool pageShown;      // the highscore page is in the frame being shown
};

extern TitleScreenState titleScreen;
extern const char creditsLine[];

int runTitleScreen(const uint8_t *map, int32_t length);   // 0 game, 2 attract demo, 3 recorded demo, 255 quit
void drawHighscorePage();
