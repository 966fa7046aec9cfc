// The highscore table, its file KarvoWorlds.hi and the integrity value that guards it.
#pragma once
#include <cstdint>
#include <string>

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
void readHighscores(const char *path);   // a failed check or an unreadable file ends the game
// False when it could not be written (the old file stays), with the reason in `error`.
bool saveHighscores(const char *path, std::string *error = nullptr);
void formatHighscoreRow(const HighscoreEntry &entry, char row[64]);   // "05 NAME ...    1234"
