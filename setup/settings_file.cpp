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
int rateChoiceFromByte(int byte) {
    if (byte == rate22050 || byte == rate11025) return byte;
    return rate44100;
}

// Cuts a path to the file's limit, backing up to the start of a UTF-8 character if needed.
std::string cutTunePath(std::string_view path) {
    if (path.size() <= maxTunePathBytes) return std::string(path);
    std::size_t end = maxTunePathBytes;
    while (end > 0 && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
    return std::string(path.substr(0, end));
}

// Decodes the three bytes and the first line of the path. The game reads a missing flag byte
// as clear, so the dialog shows it that way too.
SetupSettings settingsFromBytes(std::string_view bytes) {
    SetupSettings settings;
    auto byteAt = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
    settings.rateChoice = rateChoiceFromByte(byteAt(0));
    settings.displayOverride = byteAt(1) > 0;
    settings.hardSidEnabled = byteAt(2) > 0;
    if (bytes.size() > 3) {
        std::string_view rest = bytes.substr(3);
        // The edit field holds one line: a line end (or a stray zero byte) closes it.
        std::size_t end = rest.find_first_of(std::string_view("\n\0", 2));
        if (end != std::string_view::npos) {
            rest = rest.substr(0, end);
            if (!rest.empty() && rest.back() == '\r' && bytes[3 + end] == '\n') rest.remove_suffix(1);
        }
        settings.tunePath = cutTunePath(rest);
    }
    return settings;
}

// Lays out the rate, override and HardSID bytes followed by the path, without a line end.
std::string settingsToBytes(const SetupSettings& settings) {
    std::string bytes;
    bytes += static_cast<char>(rateChoiceFromByte(settings.rateChoice));
    bytes += static_cast<char>(settings.displayOverride ? 1 : 0);
    bytes += static_cast<char>(settings.hardSidEnabled ? 1 : 0);
    bytes += cutTunePath(settings.tunePath);
    return bytes;
}

// Reads the whole settings file in binary; nothing if it cannot be opened or read.
std::optional<SetupSettings> readSettingsFile(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.string().c_str(), "rb");
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[512];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, count);
    const bool failed = std::ferror(in) != 0;  // e.g. a folder where the file should be
    std::fclose(in);
    if (failed) return std::nullopt;
    return settingsFromBytes(bytes);
}

// The dialog's starting state: the file's settings, or 44100 Hz, both boxes clear and no path.
SetupSettings loadSettingsOrDefaults(const std::filesystem::path& file) {
    return readSettingsFile(file).value_or(SetupSettings{});
}

// Writes the bytes to a fresh temporary file beside the target and renames it into place.
SaveResult writeSettingsFile(const std::filesystem::path& file, const SetupSettings& settings) {
    const std::string bytes = settingsToBytes(settings);
    std::filesystem::path temp = file;
    temp += ".saving-" + std::to_string(currentProcessId());

    std::FILE* out = std::fopen(temp.string().c_str(), "wbx");
    if (!out && errno == EEXIST) {
        // Left behind by an earlier run of this same process id; it is ours to replace.
        std::remove(temp.string().c_str());
        out = std::fopen(temp.string().c_str(), "wbx");
    }
    if (!out) return {false, std::strerror(errno)};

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
