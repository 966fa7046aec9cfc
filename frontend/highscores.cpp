// The highscore table: the default notice, reading with the integrity test,
// saving, and the row both the title page and the hall of fame show.
#include "frontend/highscores.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "core/exit_paths.h"
#include "core/safe_write.h"

HighscoreEntry highscoreTable[HIGHSCORE_ENTRIES];

// The integrity value's three constants; files written with others fail the test.
static const double CHECK_SCORE_FACTOR = 17.25;
static const double CHECK_SCORE_ADDEND = 3141.0;
static const int32_t CHECK_LEVEL_MULTIPLIER = 2719;

// Our freeware notice, one line per entry; empty lines leave the table airy.
static const char *const defaultNames[HIGHSCORE_ENTRIES] = {
    "KARVO WORLDS",
    "THE KARVO",
    "WORKSHOP",
    "",
    "",
    "THIS GAME IS",
    "FREEWARE!",
    "",
    "PLEASE ASK US",
    "BEFORE PUTTING",
    "IT ON A PUBLIC CD",
    "OR WEB SITE.",
    "",
    "SEE README.TXT",
    "",
};

// A double cut toward zero, as the processor does it.
// Out-of-range values (a negative score's root is not a number) become the
// processor's "integer indefinite" instead of undefined behaviour.
static int32_t truncateToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return (int32_t)v;
}

// Name bytes + a function of the score + the level
int32_t computeCheckValue(const HighscoreEntry &entry)
{
    uint32_t sum = 0;
    for (const char *p = entry.name; *p; p++)
        sum += (uint32_t)(int32_t)(int8_t)*p;
    sum += (uint32_t)truncateToInt32(sqrt((double)entry.score) * CHECK_SCORE_FACTOR + CHECK_SCORE_ADDEND);
    sum += (uint32_t)entry.level * (uint32_t)CHECK_LEVEL_MULTIPLIER;
    return (int32_t)sum;
}

// The notice, centred, scores 2000 down to 600
void buildDefaultHighscores()
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        HighscoreEntry &e = highscoreTable[i];
        memset(&e, 0, sizeof e);
        int length = (int)strlen(defaultNames[i]);
        if (length > 0)
            snprintf(e.name, sizeof e.name, "%*s%s", (HIGHSCORE_NAME_MAX - length) / 2, "", defaultNames[i]);
        e.score = 2000 - 100 * i;
        e.level = 0;
        e.checkValue = computeCheckValue(e);
    }
}

// One line of at most 254 characters, CR LF read as a line end
static void readLine(FILE *f, char line[255])
{
    if (!fgets(line, 255, f)) {
        line[0] = 0;
        return;
    }
    size_t n = strlen(line);
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n';
        line[n - 1] = 0;
    }
}

// The table from its file, or the default table
void readHighscores(const char *path)
{
    // A folder or a device in the file's place is no table at all, and no
    // player could save over it: say so instead of calling it manipulated.
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        fatalError(S_ISDIR(info.st_mode) ? "Error: \"KarvoWorlds.hi\" is a folder, not the highscore file!\r\r"
                                           "Please remove or rename it."
                                         : "Error: \"KarvoWorlds.hi\" is not a regular file!\r\r"
                                           "Please remove or rename it.");
    // A save cut short (power gone, the game killed) leaves its temporary file
    // behind; the table itself is the old or the new one, whole.
    unlink(temporaryPathFor(path).c_str());
    FILE *f = fopen(path, "rb");
    if (!f) {
        buildDefaultHighscores();
        return;
    }
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        HighscoreEntry &e = highscoreTable[i];
        char line[255];
        readLine(f, line);
        size_t n = strlen(line);
        if (n > 0)
            line[n - 1] = 0;   // the line end
        snprintf(e.name, sizeof e.name, "%s", line);
        readLine(f, line);
        e.score = (int32_t)strtol(line, nullptr, 10);
        readLine(f, line);
        e.level = (int32_t)strtol(line, nullptr, 10);
        readLine(f, line);
        int32_t stored = (int32_t)strtol(line, nullptr, 10);
        if (computeCheckValue(e) != stored) {
            fclose(f);
            fatalError("Error: Highscore seems to be manipulated!\r\rPlease delete \"KarvoWorlds.hi\"");
        }
        e.checkValue = stored;
    }
    fclose(f);
}

// 60 lines with CR LF, through a temporary file and a rename.
// A crash while writing never costs the old table.
bool saveHighscores(const char *path, std::string *error)
{
    for (HighscoreEntry &e : highscoreTable)
        e.checkValue = computeCheckValue(e);
    std::string text;
    for (const HighscoreEntry &e : highscoreTable) {
        text += std::string(e.name) + "\r\n" + std::to_string(e.score) + "\r\n" + std::to_string(e.level) + "\r\n" +
                std::to_string(e.checkValue) + "\r\n";
    }
    return writeFileAtomically(path, text, error);
}

// Level, name to 20 characters, score
void formatHighscoreRow(const HighscoreEntry &entry, char row[64])
{
    char head[300];
    snprintf(head, sizeof head, "%2d %s", entry.level, entry.name);
    if (head[0] == ' ')
        head[0] = '0';
    snprintf(row, 64, "%-20.20s%8d", head, entry.score);
}
