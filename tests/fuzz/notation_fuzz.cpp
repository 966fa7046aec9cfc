// Music notation (assets/music/*.song): a module or a message naming the line.
#include <cstdlib>
#include <string>
#include "tools/xm/notation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XmModule module;
    std::string error;
    if (!buildComposition(std::string((const char *)data, size), "fuzz.song", module, error) &&
        error.rfind("fuzz.song:", 0) != 0)
        abort();
    return 0;
}
