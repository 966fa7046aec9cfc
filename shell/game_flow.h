// The game flow: title screen, demos, games of up to nineteen stages and the
// end sequence, until the player quits on the title screen.
#pragma once
#include "frontend/level_loop.h"
#include "frontend/title_screen.h"

// The running game's figures. The flow owns them: it sets them for each game
// and hands them to the screens that read or change them.
extern Game game;

// The screens the flow runs; tests bring their own.
struct FlowHooks {
    TitleChoice (*titleScreen)(Game &game);
    void (*playDemo)(Game &game, const char *name);
    LevelResult (*playStage)(Game &game, int stage);
    void (*hallOfFame)(const Game &game);
    void (*loadWorld)(int theme);
    bool (*practiceAgain)(LevelResult result, int stage);   // after a practice attempt: once more?
};

extern FlowHooks flowHooks;

void runGameFlow();
int themeOfStage(int stage);   // the theme a stage number switches to, -1 for none
int worldOfStage(int stage);   // the theme a stage is played in

// The stage to practise before the title (the command line's), 0 for none.
extern int practiceStageFirst;
// One stage again and again in its world, with its music; a lost life costs
// nothing and no score enters the hall of fame. False when the window was closed.
bool runPractice(int stage);
