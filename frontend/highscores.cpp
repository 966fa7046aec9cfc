// The highscore table: the default notice, reading with the integrity test,
// saving, and the row both the title page and the hall of fame show.
#include "frontend/highscores.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "core/exit_paths.h"
#include "core/file_read.h"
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

// A number field: its decimal value as the line says it, which must fit the
// table's 32 bits (a larger one would wrap to another score).
static bool readNumber(FILE *f, int32_t &value)
{
    char line[255];
    readLine(f, line);
    errno = 0;
    long long v = strtoll(line, nullptr, 10);
    value = (int32_t)v;
    return errno == 0 && v >= INT32_MIN && v <= INT32_MAX;
}

bool parseHighscores(const std::string &bytes, HighscoreEntry table[HIGHSCORE_ENTRIES])
{
    if (bytes.empty())
        return false;
    FILE *f = fmemopen((void *)bytes.data(), bytes.size(), "rb");
    if (!f)
        return false;
    bool whole = true;
    for (int i = 0; i < HIGHSCORE_ENTRIES && whole; i++) {
        HighscoreEntry &e = table[i];
        memset(&e, 0, sizeof e);
        char line[255];
        readLine(f, line);
        size_t n = strlen(line);
        if (n > 0)
            line[n - 1] = 0;   // the line end
        snprintf(e.name, sizeof e.name, "%s", line);
        int32_t stored = 0;
        whole = readNumber(f, e.score) && readNumber(f, e.level) && readNumber(f, stored) &&
                computeCheckValue(e) == stored;
        e.checkValue = stored;
    }
    fclose(f);
    return whole;
}

// The table from its file, or the default table
void readHighscores(const char *path)
{
    // A save cut short (power gone, the game killed) leaves its temporary file
    // behind; the table itself is the old or the new one, whole.
    removeStaleTemporaryFiles(path);
    std::string bytes;
    FileRead read = readRegularFile(path, maxHighscoreFileBytes, bytes);
    // A folder or a device in the file's place is no table at all, and no
    // player could save over it: say so instead of calling it manipulated.
    struct stat info;
    if (read == FileRead::NotRegular)
        fatalError(stat(path, &info) == 0 && S_ISDIR(info.st_mode)
                       ? "Error: \"KarvoWorlds.hi\" is a folder, not the highscore file!\r\r"
                         "Please remove or rename it."
                       : "Error: \"KarvoWorlds.hi\" is not a regular file!\r\r"
                         "Please remove or rename it.");
    if (read == FileRead::Missing || read == FileRead::Unreadable) {
        buildDefaultHighscores();
        return;
    }
    if (read != FileRead::Ok || !parseHighscores(bytes, highscoreTable))
        fatalError("Error: Highscore seems to be manipulated!\r\rPlease delete \"KarvoWorlds.hi\"");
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

int highscorePlace(int score)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++)
        if (highscoreTable[i].score < score)
            return i;
    return -1;
}

void insertHighscore(int place, const HighscoreEntry &entry)
{
    for (int i = HIGHSCORE_ENTRIES - 1; i > place; i--)
        highscoreTable[i] = highscoreTable[i - 1];
    highscoreTable[place] = entry;
}

int saveHighscoreEntry(const char *path, int place, std::string *error)
{
    HighscoreEntry entry = highscoreTable[place];
    int lock = lockBeside(path);
    // Another game in this folder may have saved since this one read the table.
    std::string bytes;
    static HighscoreEntry onDisk[HIGHSCORE_ENTRIES];
    if (readRegularFile(path, maxHighscoreFileBytes, bytes) == FileRead::Ok && parseHighscores(bytes, onDisk)) {
        memcpy(highscoreTable, onDisk, sizeof highscoreTable);
        place = highscorePlace(entry.score);
        if (place >= 0)
            insertHighscore(place, entry);
    }
    bool saved = place < 0 || saveHighscores(path, error);
    unlockBeside(lock);
    return saved ? place : SAVE_FAILED;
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
