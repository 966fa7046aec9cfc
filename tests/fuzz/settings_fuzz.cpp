// KarvoWorlds.ini: the bytes the game and KarvoSetup both read. What is written
// back from a reading must read the same again, and the game's own reader of
// the file must hold what the parser found.
#include <cstdlib>
#include <cstring>
#include <string_view>
#include "core/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string seeds[] = {settingsBytes(StoredSettings{}),
                           settingsBytes(StoredSettings{RATE_22050, true, true, "/home/player/Tunes/Karvo.sid"}),
                           settingsBytes(StoredSettings{RATE_11025, false, true, "Data\\Karvo.sid"}) + "\r\n"};
    for (size_t i = 0; i < 3; i++)
        writeSeed(("settings" + std::to_string(i) + ".ini").c_str(), seeds[i].data(), seeds[i].size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StoredSettings read = parseSettingsBytes(std::string_view((const char *)data, size));
    std::string again = settingsBytes(read);
    if (settingsBytes(parseSettingsBytes(again)) != again)
        abort();
    writeCase("KarvoWorlds.ini", data, size);
    readSettings("KarvoWorlds.ini");
    if (read.tunePath != settings.sidTunePath)
        abort();
    return 0;
}
