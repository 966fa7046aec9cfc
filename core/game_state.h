// The figures of a running game: the flow owns them and hands them to each
// screen and stage that reads or changes them.
#pragma once
#include <cstdint>

// Time units on the clock at the start of every attempt; one goes every 85 steps.
enum : int32_t { STAGE_TIME = 69 };
// The world of the title screen.
enum : int32_t { TITLE_WORLD = 3 };

struct Game {
    int32_t score;   // points of the running game
    int32_t gemCount;   // gems and bonus blocks since the last death ("BONUS")
    int32_t nextLifeAt;   // gem count that gives the next extra life
    int32_t lives;
    int32_t stage;   // 1..19 stages, 20 the end sequence
    int32_t timeLeft;   // stage time units left
    int32_t powerLevel;   // power-ups picked up since the last death
    int32_t worldTheme;   // 0..7; 3 for the title
    bool cheatMode;   // hidden chord on the title screen
    int32_t demoMode;   // 0 off, 1 recording armed, 2 playing
    char demoPath[256];
    bool statsVisible;
};

// The figures at program start; the game flow owns the running game's.
Game gameAtStart();
