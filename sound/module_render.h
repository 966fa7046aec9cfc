// A module rendered offline the way the sound kit plays it (libopenmpt with
// the kit's settings, 16-bit stereo): for measuring what the player hears.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One pass from the start to the song's loop point; false when the module does not load.
bool renderModuleOnce(const void *data, size_t size, int rate, std::vector<int16_t> &stereo);
