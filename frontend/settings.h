// What KarvoWorlds.ini says, as the game holds it after reading.
#pragma once

struct Settings {
    int mixRate;            // Hz
    bool displayOverride;   // 640 x 480 window instead of full screen
    bool hardSidEnabled;    // music from the C64 tune instead of the modules
    char sidTunePath[255];  // at most 254 characters
};

extern Settings settings;

void readSettings(const char *path);   // missing file: the defaults
void readSettingsAndHighscores();      // the first step of start-up
