// The game flow: title screen, demos, games of up to nineteen stages and the
// end sequence, until the player quits on the title screen.
#pragma once
#include "frontend/level_loop.h"
#include "frontend/title_screen.h"

// The screens the flow runs; tests bring their own.
struct FlowHooks {
    TitleChoice (*titleScreen)();
    void (*playDemo)(const char *name);
    LevelResult (*playStage)(int stage);
    void (*hallOfFame)();
    void (*loadWorld)(int theme);
};

extern FlowHooks flowHooks;

void runGameFlow();
int themeOfStage(int stage);   // the theme a stage number switches to, -1 for none
