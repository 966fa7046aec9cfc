// KarvoWorlds.hi: the reader with its integrity test. A table it accepts must
// save and read back to the same table.
#include <cstdlib>
#include <cstring>
#include "frontend/highscores.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = getenv("KARVO_FUZZ_SEEDS")) {
        buildDefaultHighscores();
        saveHighscores((std::string(folder) + "/default.hi").c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    catchFatalErrors();
    writeCase("KarvoWorlds.hi", data, size);
    try {
        readHighscores("KarvoWorlds.hi");
    } catch (const FuzzFatal &) {
        return 0;   // "manipulated": the game's answer to a bad table
    }
    HighscoreEntry accepted[HIGHSCORE_ENTRIES];
    memcpy(accepted, highscoreTable, sizeof accepted);
    char row[64];
    for (const HighscoreEntry &e : accepted)
        formatHighscoreRow(e, row);
    if (!saveHighscores("KarvoWorlds.hi"))
        abort();
    readHighscores("KarvoWorlds.hi");
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++)
        if (strcmp(accepted[i].name, highscoreTable[i].name) != 0 || accepted[i].score != highscoreTable[i].score ||
            accepted[i].level != highscoreTable[i].level)
            abort();
    return 0;
}
