// Start-up in its fixed order, then the main loop.
#include "shell/startup.h"
#include "c64/sid_player.h"
#include "core/game_state.h"
#include "core/paths.h"
#include "core/preferences.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "frontend/demo.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "frontend/level_loop.h"
#include "frontend/music.h"
#include "frontend/practice_screen.h"
#include "frontend/samples.h"
#include "frontend/sound_volumes.h"
#include "frontend/stage_play.h"
#include "frontend/title_screen.h"
#include "gameplay/input.h"
#include "gameplay/stage_table.h"
#include "platform/key_latch.h"
#include "platform/platform.h"
#include "shell/game_flow.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "shell/shutdown_hooks.h"
#include "sound/sound.h"

// The kit's start-up calls, in order, results unchecked
void startSoundKit()
{
    soundStartup();
    soundSetOption(SOUND_OPTION_WINDOW, 0);
    soundSetOption(SOUND_OPTION_MIXINGMODE, 0);
    soundSetOption(SOUND_OPTION_OUTPUTMODE, 10);
    soundSetOption(SOUND_OPTION_BUFFERLEN, 200);
    // The rate chosen in KarvoSetup is the rate the kit mixes at.
    soundSetOption(SOUND_OPTION_MIXRATE, settings.mixRate);
    soundInit();
    soundOpenChannels(32);
}

// Both files, before the display is set up.
void readSettingsAndHighscores()
{
    readSettings("KarvoWorlds.ini");
    readHighscores("KarvoWorlds.hi");
    // What a killed save of the screenshot or the recording left behind.
    removeStaleTemporaryFiles("DUMP.TGA");
    removeStaleTemporaryFiles("RECORD.DMO");
}

// The C64 player with the tune of the settings, or the game's own when none is named.
void startSidPlayer()
{
    sidPlayer.start(settings.hardSidEnabled, sidTunePathOf(settings));
}

static TitleChoice titleScreenOfTheFlow(Game &game)
{
    return runTitleScreen(game, titleMap, titleMapLength);
}

static void stopSidPlayer()
{
    sidPlayer.stop();
}

static void stopMusicAndKit()
{
    stopAndFreeMusic();
    soundClose();
}

// Start-up leaves the title's world loaded, and nothing touches it before the
// first title: the flow's first load of that world would read every picture
// again behind a second loading text.
static bool startupWorldUntouched;

static void loadWorldOfTheFlow(int theme)
{
    bool alreadyThere = startupWorldUntouched && theme == loadedWorldTheme;
    startupWorldUntouched = false;
    if (!alreadyThere)
        loadWorldGraphics(theme);
}

// The flow's screens and what follows a game over
void connectScreens()
{
    flowHooks.titleScreen = titleScreenOfTheFlow;
    flowHooks.playDemo = playDemo;
    flowHooks.playStage = playStage;
    flowHooks.hallOfFame = runHallOfFame;
    flowHooks.loadWorld = loadWorldOfTheFlow;
    flowHooks.practiceAgain = askPracticeAgain;
    installExitHandlers();
    afterGameOver = runHallOfFame;
    shutdownHooks.stopSidPlayer = stopSidPlayer;
    shutdownHooks.stopMusic = stopMusicAndKit;
    if (!shell.gameFlow)   // tests and tools may bring their own
        shell.gameFlow = runGameFlow;
}

static int speedOfThisRun;

void chooseForThisRun(int speedPercent, int practiceStage)
{
    speedOfThisRun = speedPercent;
    practiceStageFirst = practiceStage;
}

void readPreferences()
{
    preferences = readPreferencesFile(preferencesFileName);
    if (speedOfThisRun)
        preferences.speedPercent = speedOfThisRun;
}

// Before the window opens: the platform acts on the quit and full-screen keys itself.
static void applyPlatformPreferences()
{
    PlatKeyChord quit[2], fullscreen[2];
    for (int i = 0; i < KEYS_PER_ACTION; i++) {
        const KeyBinding &q = preferences.bindings[ACTION_QUIT].keys[i];
        const KeyBinding &f = preferences.bindings[ACTION_FULLSCREEN].keys[i];
        quit[i] = PlatKeyChord{q.dik, q.alt};
        fullscreen[i] = PlatKeyChord{f.dik, f.alt};
    }
    platSetShellKeys(quit, fullscreen);
    int steering[3 * KEYS_PER_ACTION], count = 0;
    for (int action : {ACTION_LEFT, ACTION_RIGHT, ACTION_JUMP})
        for (const KeyBinding &k : preferences.bindings[action].keys)
            if (k.dik)
                steering[count++] = k.dik;
    setSteeringKeys(steering, count);
    platSetStepsPerSecond(fullSpeedStepsPerSecond * preferences.speedPercent / 100.0);
}

// Once the sound kit runs: the player's volumes, and the mute key.
void applyPreferences()
{
    applySoundVolumes();
    onMuteKey = toggleMute;
}

// Start-up, then messages until the game ends
int gameMain()
{
    game = gameAtStart();
    connectScreens();
    readSettingsAndHighscores();
    readPreferences();
    applyPlatformPreferences();
    if (!setupDisplay(settings.displayOverride))
        return 0;
    shell.windowExists = true;
    loadStartupGraphics();
    startupWorldUntouched = true;
    initInput();
    startSoundKit();
    loadSoundEffects();
    applyPreferences();
    startSidPlayer();
    return runMainLoop();
}
