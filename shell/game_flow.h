// The game flow: title screen, demos, games of up to nineteen stages and the
// end sequence, until the player quits on the title screen.
#pragma once

enum { TITLE_START_GAME = 0, TITLE_ATTRACT_DEMO = 2, TITLE_RECORDED_DEMO = 3, TITLE_QUIT = 255 };

struct FlowHooks {
    int (*titleScreen)();                 // the title screen's choice
    void (*playDemo)(const char *name);
    int (*playStage)(int stage);          // 255 escaped, 0 life lost, 1 completed
    void (*hallOfFame)();
    void (*loadWorld)();                  // the graphics of game.worldTheme
};

extern FlowHooks flowHooks;

void runGameFlow();
int themeOfStage(int stage);              // the theme a stage number switches to, -1 for none
int subtuneOfTheme(int theme);            // the C64 subtune after a completed stage, -1 for none
