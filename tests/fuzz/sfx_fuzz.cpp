// Sound-effect recipes (assets/sounds/*.sfx): the reader, and the synthesis of
// every recipe it accepts.
#include <cmath>
#include <cstdlib>
#include <string>
#include "tools/datagen/sfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SfxRecipe recipe;
    std::string error;
    if (!parseSfxRecipe(std::string((const char *)data, size), "fuzz.sfx", recipe, error)) {
        if (error.rfind("fuzz.sfx:", 0) != 0)
            abort();
        return 0;
    }
    for (double v : synthesiseSfx(recipe))
        if (!std::isfinite(v))
            abort();
    return 0;
}
