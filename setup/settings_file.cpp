#include "setup/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define currentProcessId _getpid
#else
#include <unistd.h>
#define currentProcessId getpid
#endif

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

// Reads the settings file through the game's own reader: only a regular file of a sane size.
std::optional<SetupSettings> readSettingsFile(const std::filesystem::path &file, std::string *why)
{
    StoredSettings stored;
    if (readStoredSettings(file.string(), stored, why) != FileRead::Ok)
        return std::nullopt;
    SetupSettings settings;
    settings.rateChoice = rateChoiceFromByte(stored.rateCode);
    settings.displayOverride = stored.displayOverride;
    settings.hardSidEnabled = stored.hardSidEnabled;
    settings.tunePath = stored.tunePath;
    return settings;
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

// Writes the bytes to a fresh temporary file beside the target and renames it into place.
SaveResult writeSettingsFile(const std::filesystem::path &file, const SetupSettings &settings)
{
    const std::string bytes = settingsToBytes(settings);
    std::filesystem::path temp = file;
    temp += ".saving-" + std::to_string(currentProcessId());

    std::FILE *out = std::fopen(temp.string().c_str(), "wbx");
    if (!out && errno == EEXIST) {
        // Left behind by an earlier run of this same process id; it is ours to replace.
        std::remove(temp.string().c_str());
        out = std::fopen(temp.string().c_str(), "wbx");
    }
    if (!out)
        return {false, std::strerror(errno)};

    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int writeError = written ? 0 : errno;
    if (std::fflush(out) != 0 && written) {
        written = false;
        writeError = errno;
    }
#ifndef _WIN32
    if (written && fsync(fileno(out)) != 0) {
        written = false;
        writeError = errno;
    }
#endif
    if (std::fclose(out) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        std::remove(temp.string().c_str());
        return {false, std::strerror(writeError ? writeError : EIO)};
    }

    std::error_code renameError;
    std::filesystem::rename(temp, file, renameError);
    if (renameError) {
        std::remove(temp.string().c_str());
        return {false, renameError.message()};
    }
    return {true, {}};
}
