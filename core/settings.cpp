/*
 * Converts between the settings file's bytes and the game's global `settings`. readSettings resets
 * that global, then loads through readStoredSettings and parseSettingsBytes; settingsBytes goes
 * the other way. Both directions replace an unknown rate code with RATE_44100 and limit the path
 * through cutTunePath.
 */
#include "core/settings.h"
#include <cstdio>
#include "core/paths.h"

Settings settings = {44100, false, false, ""};

int mixRateOfCode(int rateCode)
{
    switch (rateCode) {
    case RATE_22050: return 22050;
    case RATE_11025: return 11025;
    default: return 44100;
    }
}

std::string cutTunePath(std::string_view path)
{
    if (path.size() <= maxTunePathBytes)
        return std::string(path);
    size_t end = maxTunePathBytes;
    // path[end] is the first byte dropped; while it is a UTF-8 continuation byte, the cut would
    // split a character. With a two-byte character at 253 and 254, end steps back to 253 and the
    // whole character goes.
    while (end > 0 && ((unsigned char)path[end] & 0xC0) == 0x80)
        --end;
    return std::string(path.substr(0, end));
}

StoredSettings parseSettingsBytes(std::string_view bytes)
{
    StoredSettings s;
    // A missing byte gives -1, which matches no rate code and fails the > 0 tests, so short input
    // yields the defaults. The unsigned cast keeps bytes from 0x80 up positive.
    auto byteAt = [&](size_t i) { return i < bytes.size() ? (int)(unsigned char)bytes[i] : -1; };
    int rate = byteAt(0);
    s.rateCode = rate == RATE_22050 || rate == RATE_11025 ? rate : RATE_44100;
    s.displayOverride = byteAt(1) > 0;
    s.hardSidEnabled = byteAt(2) > 0;
    if (bytes.size() > 3) {
        std::string_view rest = bytes.substr(3);
        // The explicit length 2 keeps the zero byte in the search set.
        size_t end = rest.find_first_of(std::string_view("\n\0", 2));
        if (end != std::string_view::npos) {
            rest = rest.substr(0, end);
            // a CR belongs to the line end only when a LF follows it
            if (!rest.empty() && rest.back() == '\r' && bytes[3 + end] == '\n')
                rest.remove_suffix(1);
        }
        s.tunePath = cutTunePath(rest);
    }
    return s;
}

std::string settingsBytes(const StoredSettings &settings)
{
    std::string bytes;
    int rate = settings.rateCode == RATE_22050 || settings.rateCode == RATE_11025 ? settings.rateCode : RATE_44100;
    bytes += (char)rate;
    bytes += (char)(settings.displayOverride ? 1 : 0);
    bytes += (char)(settings.hardSidEnabled ? 1 : 0);
    bytes += cutTunePath(settings.tunePath);
    return bytes;
}

FileRead readStoredSettings(const std::string &path, StoredSettings &stored, std::string *why)
{
    // Cleared first, so a failed read leaves no earlier values behind.
    stored = StoredSettings{};
    std::string bytes;
    FileRead result = readRegularFile(path, maxSettingsFileBytes, bytes, why);
    if (result == FileRead::Ok)
        stored = parseSettingsBytes(bytes);
    return result;
}

void readSettings(const char *path)
{
    settings = Settings{44100, false, false, ""};
    StoredSettings stored;
    std::string why;
    FileRead result = readStoredSettings(path, stored, &why);
    if (result != FileRead::Ok) {
        if (result != FileRead::Missing)
            fprintf(stderr, "The settings are not read (%s); the game runs with the default settings.\n", why.c_str());
        return;
    }
    settings.mixRate = mixRateOfCode(stored.rateCode);
    settings.displayOverride = stored.displayOverride;
    settings.hardSidEnabled = stored.hardSidEnabled;
    // At most 254 bytes arrive here, so the path and its terminating zero fit the 255-byte array.
    snprintf(settings.sidTunePath, sizeof settings.sidTunePath, "%s", stored.tunePath.c_str());
}

std::string sidTunePathOf(const Settings &settings)
{
    return resolveDataPath(settings.sidTunePath[0] ? settings.sidTunePath : "Data\\Karvo.sid");
}
