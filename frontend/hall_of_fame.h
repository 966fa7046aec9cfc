// The end of every game: the end music and, for a score that earns a place,
// the name entry and the saved table.
#pragma once
#include "core/game_state.h"

struct HallOfFameState {
    char name[18];
    int place;   // -1: the score earned no place
    int cursorCounter;
    bool named;   // the name is entered (Return or the pad's Start)
};

extern HallOfFameState hallOfFame;

// The game's final score and stage are what the table gets.
void runHallOfFame(const Game &game);
// The letter the pad's A would add to the name now.
char padSpellingLetter();
