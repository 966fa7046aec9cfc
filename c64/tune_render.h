// Playing a PSID tune offline, as fast as the machine goes: to samples
// through the software SID, or to a listing of its register writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Init with the subtune, then a play call every 20 ms of output; 16-bit stereo.
// `levelled`: at the subtune's gain from the levels beside the tune, as the game plays it.
bool renderTune(const char *path, int subtune, double seconds, int rate, std::vector<int16_t> &stereo,
                bool levelled = false);

// One line for the init call and one per play call: "init" or "play" and
// that call's writes as hexadecimal register:value pairs.
bool listTuneWrites(const char *path, int subtune, int playCalls, std::string &listing);
