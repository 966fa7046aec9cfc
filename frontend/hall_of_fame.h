// The end of every game: the end music and, for a score that earns a place,
// the name entry and the saved table.
#pragma once

struct HallOfFameState {
    char name[18];
    int place;   // -1: the score earned no place
    int cursorCounter;
};

extern HallOfFameState hallOfFame;

void runHallOfFame();
