// KarvoWorlds.cfg: the player's own controls, volumes and game speed, a text
// file of its own beside KarvoWorlds.ini (whose bytes stay exactly as they
// were). The game reads it at start and KarvoSetup writes it; a missing file
// means today's keys, full volume and full speed.
//
// The format: one "name = value" line each, '#' starts a comment line.
//   left = Left, Keypad 4     up to two keys, by their place on a US keyboard
//   fullscreen = Alt+Return   Alt+ only for the full-screen toggle
//   pad.jump = A              one pad button (SDL's names), or none
//   music-volume = 100        0..100 %, also effects-volume and c64-volume
//   speed = 100               game speed, 50..100 % of 85 steps a second
// Names and values ignore letter case. A line the game cannot use is named on
// standard error and the default stands for it; the other lines still count.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum Action : int {
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_JUMP,
    ACTION_CONTINUE,     // after the time bonus tally
    ACTION_LEAVE,        // leave the stage for the title
    ACTION_PAUSE,
    ACTION_STATISTICS,
    ACTION_SCREENSHOT,
    ACTION_FULLSCREEN,
    ACTION_QUIT,
    ACTION_MUTE,
    ACTION_COUNT
};

enum { KEYS_PER_ACTION = 2 };

struct KeyBinding {
    int dik = 0;        // 0: no key
    bool alt = false;   // held with Alt (the full-screen toggle only)
};

struct ActionBinding {
    KeyBinding keys[KEYS_PER_ACTION];
    int padButton = -1;   // PadButton, PAD_NONE (-1) for none
};

// The game speeds KarvoSetup offers; --speed and the file take any whole percent from 50 to 100.
constexpr int gameSpeeds[] = {100, 90, 80, 70, 60, 50};
constexpr int minGameSpeed = 50;
// The game's designed pace: steps a second at 100 %.
constexpr double fullSpeedStepsPerSecond = 85.0;

struct Preferences {
    ActionBinding bindings[ACTION_COUNT];
    int musicVolume = 100;     // percent
    int effectsVolume = 100;
    int c64Volume = 100;
    int speedPercent = 100;
};

// Today's keys and pad buttons, full volume, full speed.
Preferences defaultPreferences();

const char *actionId(int action);      // "left", as the file names it
const char *actionLabel(int action);   // "Walk left", as KarvoSetup and the pause screen show it

// Two actions may share a key when no screen reads both: "continue" is read
// only after a stage, the movement keys only in it.
bool actionsMayShare(int a, int b);
// The other action that holds the key (or the pad button), -1 when none may not share it.
int actionHoldingKey(const Preferences &prefs, KeyBinding key, int action);
int actionHoldingPadButton(const Preferences &prefs, int button, int action);

// "Left", "Alt+Return"; empty for no key.
std::string keyBindingName(KeyBinding key);

// The preferences in the text; each line that cannot be used is described in
// `problems` ("line 3: ...") and its default kept.
Preferences parsePreferences(std::string_view text, std::vector<std::string> *problems);
// The whole file, with its comments.
std::string preferencesText(const Preferences &prefs);

// The game's preferences for this run.
extern Preferences preferences;

constexpr const char *preferencesFileName = "KarvoWorlds.cfg";
// The file at `path`, or the defaults when there is none. Problems are said on standard error.
Preferences readPreferencesFile(const std::string &path);
bool writePreferencesFile(const std::string &path, const Preferences &prefs, std::string *error);
