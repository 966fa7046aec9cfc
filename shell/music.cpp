// The music module of the moment: which file goes with which theme, and the
// load, play, stop and free steps every screen shares.
#include "shell/music.h"
#include "frontend/settings.h"
#include "shell/shell.h"

SoundModule musicModule;
SoundPlayback musicPlayback;

static const ThemeMusic worldMusic[8] = {
    {"Data\\LEVEL1.XM", "Fatal error:\r\nUnable to load Title-Music LEVEL1.XM"},
    {"Data\\ICE.XM", "Fatal error:\r\nUnable to load Title-Music ICE.XM"},
    {"Data\\CAVE.XM", "Fatal error:\r\nUnable to load Title-Music CAVE.XM"},
    {"Data\\JAZZ.XM", "Fatal error:\r\nUnable to load Title-Music JAZZ.XM"},
    {nullptr, nullptr},
    {"Data\\CAVE2.XM", "Fatal error:\r\nUnable to load Title-Music CAVE2.XM"},
    {nullptr, nullptr},
    {"Data\\LAVA.XM", "Fatal error:\r\nUnable to load Title-Music LAVA.XM"},
};

const ThemeMusic titleMusic = {"Data\\TITLE.XM", "Fatal error:\r\nUnable to load Title-Music TITLE.XM"};
const ThemeMusic endMusic = {"Data\\ENDPART.XM", "Fatal error:\r\nUnable to load Music ENDPART.XM"};

// ============================================================================
// themeMusic: the module of a world theme, if it has one
// ============================================================================
const ThemeMusic *themeMusic(int theme)
{
    if (theme < 0 || theme > 7 || !worldMusic[theme].file)
        return nullptr;
    return &worldMusic[theme];
}

// ============================================================================
// stopAndFreeMusic: the running module stops and goes
// ============================================================================
void stopAndFreeMusic()
{
    if (settings.hardSidEnabled)
        return;
    soundStopModule(musicPlayback);
    soundFreeModule(musicModule);
    musicPlayback = 0;
    musicModule = 0;
}

// ============================================================================
// startMusic: load a module and play it looping; a missing one is fatal
// ============================================================================
void startMusic(const ThemeMusic &music)
{
    if (settings.hardSidEnabled)
        return;
    musicModule = soundLoadModule(music.file);
    if (musicModule == 0)
        fatalError(music.failure);
    musicPlayback = soundPlayModule(musicModule, 1);
}
