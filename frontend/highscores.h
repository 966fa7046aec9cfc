// The highscore table, its file KarvoWorlds.hi and the integrity value that guards it.
#pragma once
#include <cstdint>

enum { HIGHSCORE_ENTRIES = 15, HIGHSCORE_NAME_MAX = 17 };

struct HighscoreEntry {
    char name[256];
    int32_t score;
    int32_t level;
    int32_t checkValue;
};

extern HighscoreEntry highscoreTable[HIGHSCORE_ENTRIES];

int32_t computeCheckValue(const HighscoreEntry &entry);
void buildDefaultHighscores();
void readHighscores(const char *path);   // a failed check ends the game
bool saveHighscores(const char *path);   // false when it could not be written
void formatHighscoreRow(const HighscoreEntry &entry, char row[64]);   // "05 NAME ...    1234"
