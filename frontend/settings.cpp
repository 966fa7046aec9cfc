// KarvoWorlds.ini: three setting bytes and the C64 tune's path, written by
// KarvoSetup and only read here.
#include "frontend/settings.h"
#include <cstdio>
#include <cstring>
#include "frontend/highscores.h"

Settings settings = {44100, false, false, ""};

// ============================================================================
// readSettings: the settings file's bytes; what is missing stays default
// ============================================================================
void readSettings(const char *path)
{
    settings = Settings{44100, false, false, ""};
    FILE *f = fopen(path, "rb");
    if (!f)
        return;
    int rate = fgetc(f);
    if (rate == 0)
        settings.mixRate = 44100;
    else if (rate == 1)
        settings.mixRate = 22050;
    else if (rate == 2)
        settings.mixRate = 11025;
    // A file that ends early leaves its missing flags clear.
    int c = fgetc(f);
    settings.displayOverride = c != EOF && c != 0;
    c = fgetc(f);
    settings.hardSidEnabled = c != EOF && c != 0;
    // One line of at most 254 characters. Its line end (a hand-edited file has
    // one) is no part of the path: KarvoSetup drops it too, and the tune would
    // not be found with it.
    if (!fgets(settings.sidTunePath, sizeof settings.sidTunePath, f))
        settings.sidTunePath[0] = 0;
    size_t length = strlen(settings.sidTunePath);
    if (length > 0 && settings.sidTunePath[length - 1] == '\n') {
        settings.sidTunePath[--length] = 0;
        if (length > 0 && settings.sidTunePath[length - 1] == '\r')
            settings.sidTunePath[--length] = 0;
    }
    fclose(f);
}

// ============================================================================
// readSettingsAndHighscores: both files, before the display is set up
// ============================================================================
void readSettingsAndHighscores()
{
    readSettings("KarvoWorlds.ini");
    readHighscores("KarvoWorlds.hi");
}
