// The music that follows the screen and the world: the loaded module and the
// theme tables the flow and the demos choose from.
#pragma once
#include "sound/sound.h"

extern SoundModule musicModule;
extern SoundPlayback musicPlayback;

struct ThemeMusic {
    const char *file;
    const char *failure;   // the fatal text when the module cannot be loaded
};

// The module of a world theme; nullptr for themes that have none.
const ThemeMusic *themeMusic(int theme);
extern const ThemeMusic titleMusic;
extern const ThemeMusic endMusic;

// With the C64 player off: stop the playing module and free it.
void stopAndFreeMusic();
// With the C64 player off: load the module (fatal when it will not) and play it looping.
void startMusic(const ThemeMusic &music);

// When the world's music changes: a game or a demo begins, or a stage completed
// into a new world. The C64 tune has a subtune for some worlds at each moment.
enum class MusicMoment { GameOrDemoStart, StageCompleted };
// The C64 subtune of a world at that moment; -1 when the playing one goes on.
int subtuneOfTheme(int theme, MusicMoment moment);
// The world's module, or its subtune with the C64 player on.
void startWorldMusic(int theme, MusicMoment moment);
