#include "setup/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "core/safe_write.h"

// Maps a stored rate byte to a radio button; the game plays anything unknown at 44100 Hz.
int rateChoiceFromByte(int byte)
{
    if (byte == rate22050 || byte == rate11025)
        return byte;
    return rate44100;
}

// The dialog's view of what the game's settings code read.
static SetupSettings settingsFromStored(const StoredSettings &stored)
{
    SetupSettings settings;
    settings.rateChoice = rateChoiceFromByte(stored.rateCode);
    settings.displayOverride = stored.displayOverride;
    settings.hardSidEnabled = stored.hardSidEnabled;
    settings.tunePath = stored.tunePath;
    return settings;
}

// The file's bytes are read and written by the game's own settings code, so both programs agree.
SetupSettings settingsFromBytes(std::string_view bytes)
{
    return settingsFromStored(parseSettingsBytes(bytes));
}

std::string settingsToBytes(const SetupSettings &settings)
{
    StoredSettings stored;
    stored.rateCode = rateChoiceFromByte(settings.rateChoice);
    stored.displayOverride = settings.displayOverride;
    stored.hardSidEnabled = settings.hardSidEnabled;
    stored.tunePath = settings.tunePath;
    return settingsBytes(stored);
}

// Reads the settings file through the game's own reader: only a regular file of a sane size.
std::optional<SetupSettings> readSettingsFile(const std::filesystem::path &file, std::string *why)
{
    StoredSettings stored;
    if (readStoredSettings(file.string(), stored, why) != FileRead::Ok)
        return std::nullopt;
    return settingsFromStored(stored);
}

// The dialog's starting state: the file's settings, or 44100 Hz, both boxes clear and no path.
SetupSettings loadSettingsOrDefaults(const std::filesystem::path &file, std::string *problem)
{
    std::string why;
    std::optional<SetupSettings> read = readSettingsFile(file, &why);
    bool missing = !read && !std::filesystem::exists(std::filesystem::symlink_status(file));
    if (problem)
        *problem = read || missing ? std::string() : why;
    return read.value_or(SetupSettings{});
}

// Written whole or not at all, the way the game writes its own files.
SaveResult writeSettingsFile(const std::filesystem::path &file, const SetupSettings &settings)
{
    if (writeFileAtomically(file.string(), settingsToBytes(settings)))
        return {true, {}};
    return {false, std::strerror(errno)};
}
