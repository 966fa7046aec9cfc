// KarvoWorlds.ini: three setting bytes and the C64 tune's path. One reader and
// one writer of its bytes serve the game and KarvoSetup alike.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "core/file_read.h"

// The longest tune path the file can hold (the game keeps a terminating zero after it).
constexpr size_t maxTunePathBytes = 254;

// The mixing rate as stored in byte 0; anything else plays at 44100 Hz.
enum RateCode { RATE_44100 = 0, RATE_22050 = 1, RATE_11025 = 2 };

// The file's contents as stored.
struct StoredSettings {
    int rateCode = RATE_44100;
    bool displayOverride = false;   // 640 x 480 window instead of full screen
    bool hardSidEnabled = false;   // music from the C64 tune instead of the modules
    std::string tunePath;   // at most maxTunePathBytes, without a line end
};

// Reads the bytes; a file that ends early leaves the rest at the defaults. The path is
// the first line (a CR LF, LF or zero byte ends it), cut to the limit on a character boundary.
StoredSettings parseSettingsBytes(std::string_view bytes);
// The three bytes and the path, without a line end.
std::string settingsBytes(const StoredSettings &settings);

// Cuts a path to what the file can hold, never splitting a UTF-8 character.
std::string cutTunePath(std::string_view path);
// Hz of a stored rate code.
int mixRateOfCode(int rateCode);

// What the game holds after reading the file.
struct Settings {
    int mixRate;   // Hz
    bool displayOverride;
    bool hardSidEnabled;   // the name is the card's; here it means the software C64 player
    char sidTunePath[255];   // at most 254 characters
};

extern Settings settings;

// No settings file is this long: three bytes and a path (a longer path is cut on reading).
constexpr size_t maxSettingsFileBytes = 64 * 1024;

// The file at `path` as stored; anything but Ok leaves the defaults, with the reason in `why`.
FileRead readStoredSettings(const std::string &path, StoredSettings &stored, std::string *why = nullptr);
// The game's settings from the file at `path`; a missing file gives the defaults, and one
// that cannot be used (a folder, a FIFO, a device, too large) too, told on stderr.
void readSettings(const char *path);
// Where the C64 tune is: the settings' path, or the game's own tune when none is named.
std::string sidTunePathOf(const Settings &settings);
