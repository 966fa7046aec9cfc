// The highscore table, its file KarvoWorlds.hi and the integrity value that guards it.
#pragma once
#include <cstddef>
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
// 60 lines of at most 254 characters and their line ends; a longer file is damaged.
constexpr size_t maxHighscoreFileBytes = 4 * HIGHSCORE_ENTRIES * 256;

// The fifteen entries of a file's bytes; false when any is missing, fails its
// check or holds a number beyond 32 bits.
bool parseHighscores(const std::string &bytes, HighscoreEntry table[HIGHSCORE_ENTRIES]);
void readHighscores(const char *path);   // a failed check or an unreadable file ends the game
// False when it could not be written (the old file stays), with the reason in `error`.
bool saveHighscores(const char *path, std::string *error = nullptr);
int highscorePlace(int score);   // first entry with a lower score; -1 for none
// The entries from `place` move down one, the last drops out.
void insertHighscore(int place, const HighscoreEntry &entry);
// Saves the table with its new entry at `place`, under the lock beside the file: the
// table on the disk is read again and the entry put into it, so an entry another game
// in the same folder saved meanwhile stays. The entry's place in the saved table
// (-1 when the others' entries left it none), or SAVE_FAILED with the reason in `error`.
enum { SAVE_FAILED = -2 };
int saveHighscoreEntry(const char *path, int place, std::string *error = nullptr);
void formatHighscoreRow(const HighscoreEntry &entry, char row[64]);   // "05 NAME ...    1234"
