// KarvoWorlds.ini as the setup dialog sees it: three setting bytes and the tune path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"

constexpr const char *settingsFileName = "KarvoWorlds.ini";

// Mixing-rate choices, in the order of the radio buttons and as stored in byte 0.
enum RateChoice { rate44100 = 0, rate22050 = 1, rate11025 = 2 };

struct SetupSettings {
    int rateChoice = rate44100;
    bool displayOverride = false;
    bool hardSidEnabled = false;
    std::string tunePath;   // bytes as stored, at most maxTunePathBytes
};

struct SaveResult {
    bool saved = false;
    std::string reason;   // why not, for the message box
};

// Turns a stored rate byte into a radio-button choice; unknown codes play at 44100 Hz in the game.
int rateChoiceFromByte(int byte);

// Reads the dialog's settings from the file's bytes.
SetupSettings settingsFromBytes(std::string_view bytes);

// Lays the settings out as the file's bytes.
std::string settingsToBytes(const SetupSettings &settings);

// Reads the settings file; nothing when it is missing or is no usable file (the reason in `why`).
std::optional<SetupSettings> readSettingsFile(const std::filesystem::path &file, std::string *why = nullptr);

// Reads the settings file, or gives the defaults when there is none. `problem` says why a file that
// is there could not be read (a folder, a FIFO, a device, too large), empty otherwise.
SetupSettings loadSettingsOrDefaults(const std::filesystem::path &file, std::string *problem = nullptr);

// Writes the settings file through a temporary name, so a failed save never leaves half a file.
SaveResult writeSettingsFile(const std::filesystem::path &file, const SetupSettings &settings);
