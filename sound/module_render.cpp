// Offline module rendering with the sound kit's libopenmpt settings: the
// defaults, read as interleaved 16-bit stereo.
#include "sound/module_render.h"
#include <libopenmpt/libopenmpt.h>

static void ignoreModuleLog(const char *, void *) {}

bool renderModuleOnce(const void *data, size_t size, int rate, std::vector<int16_t> &stereo)
{
    int error = 0;
    openmpt_module *mod = openmpt_module_create_from_memory2(data, size, ignoreModuleLog, nullptr, nullptr, nullptr,
                                                             &error, nullptr, nullptr);
    if (!mod)
        return false;
    openmpt_module_set_repeat_count(mod, 0);
    stereo.clear();
    int16_t chunk[2 * 4096];
    size_t got;
    while ((got = openmpt_module_read_interleaved_stereo(mod, rate, 4096, chunk)) > 0)
        stereo.insert(stereo.end(), chunk, chunk + 2 * got);
    openmpt_module_destroy(mod);
    return true;
}
