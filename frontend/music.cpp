// The music module of the moment: which file goes with which theme, and the
// load, play, stop and free steps every screen shares.
#include "frontend/music.h"
#include "c64/sid_player.h"
#include "core/exit_paths.h"
#include "core/settings.h"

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

// The module of a world theme, if it has one
const ThemeMusic *themeMusic(int theme)
{
    if (theme < 0 || theme > 7 || !worldMusic[theme].file)
        return nullptr;
    return &worldMusic[theme];
}

// The running module stops and goes
void stopAndFreeMusic()
{
    if (settings.hardSidEnabled)
        return;
    soundStopModule(musicPlayback);
    soundFreeModule(musicModule);
    musicPlayback = 0;
    musicModule = 0;
}

// Load a module and play it looping; a missing one is fatal
void startMusic(const ThemeMusic &music)
{
    if (settings.hardSidEnabled)
        return;
    musicModule = soundLoadModule(music.file);
    if (musicModule == 0)
        fatalError(music.failure);
    musicPlayback = soundPlayModule(musicModule, 1);
}

// The subtunes the C64 tune has for the worlds; themes 3 and 7 have none.
int subtuneOfTheme(int theme, MusicMoment moment)
{
    switch (theme) {
    case 0: return 1;
    case 1: return moment == MusicMoment::StageCompleted ? 1 : -1;
    case 2: return 2;
    case 5: return moment == MusicMoment::StageCompleted ? 5 : -1;
    default: return -1;
    }
}

void startWorldMusic(int theme, MusicMoment moment)
{
    if (!settings.hardSidEnabled) {
        stopAndFreeMusic();
        if (const ThemeMusic *m = themeMusic(theme))
            startMusic(*m);
    } else if (int n = subtuneOfTheme(theme, moment); n >= 0) {
        sidPlayer.selectSubtune(n);
    }
}
