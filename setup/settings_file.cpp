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

// The file's bytes are read and written by the game's own settings code, so both programs agree.
SetupSettings settingsFromBytes(std::string_view bytes)
{
    StoredSettings stored = parseSettingsBytes(bytes);
    SetupSettings settings;
    settings.rateChoice = rateChoiceFromByte(stored.rateCode);
    settings.displayOverride = stored.displayOverride;
    settings.hardSidEnabled = stored.hardSidEnabled;
    settings.tunePath = stored.tunePath;
    return settings;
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

// Reads the whole settings file in binary; nothing if it cannot be opened or read.
std::optional<SetupSettings> readSettingsFile(const std::filesystem::path &file)
{
    std::FILE *in = std::fopen(file.string().c_str(), "rb");
    if (!in)
        return std::nullopt;
    std::string bytes;
    char buffer[512];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, count);
    const bool failed = std::ferror(in) != 0;   // e.g. a folder where the file should be
    std::fclose(in);
    if (failed)
        return std::nullopt;
    return settingsFromBytes(bytes);
}

// The dialog's starting state: the file's settings, or 44100 Hz, both boxes clear and no path.
SetupSettings loadSettingsOrDefaults(const std::filesystem::path &file)
{
    return readSettingsFile(file).value_or(SetupSettings{});
}

// Written whole or not at all, the way the game writes its own files.
SaveResult writeSettingsFile(const std::filesystem::path &file, const SetupSettings &settings)
{
    if (writeFileAtomically(file.string(), settingsToBytes(settings)))
        return {true, {}};
    return {false, std::strerror(errno)};
}
