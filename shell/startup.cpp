// Start-up in its fixed order, then the main loop.
#include "shell/startup.h"
#include "display/display.h"
#include "gameplay/input.h"
#include "shell/game_state.h"
#include "shell/messages.h"
#include "shell/samples.h"
#include "sound/sound.h"

// ============================================================================
// startSoundKit: the kit's start-up calls, in order, results unchecked
// ============================================================================
void startSoundKit()
{
    soundStartup();
    soundSetOption(SOUND_OPTION_WINDOW, 0);
    soundSetOption(SOUND_OPTION_MIXINGMODE, 0);
    soundSetOption(SOUND_OPTION_OUTPUTMODE, 10);
    soundSetOption(SOUND_OPTION_BUFFERLEN, 200);
    soundInit();
    soundOpenChannels(32);
}

// ============================================================================
// gameMain: start-up, then messages until the game ends
// ============================================================================
int gameMain()
{
    resetGameState();
    if (!setupDisplay())
        return 0;
    shell.windowExists = true;
    initInput();
    startSoundKit();
    loadSoundEffects();
    return runMainLoop();
}
