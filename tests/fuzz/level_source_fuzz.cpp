// Level sources (assets/levels/*.txt): the compiler either gives a block the
// game can hold or says what is wrong with the source's name in front.
#include <cstdlib>
#include <string>
#include "tools/datagen/levels_compile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CompiledLevel level;
    std::string error;
    bool ok = compileLevelSource("fuzz.txt", std::string((const char *)data, size), level, error);
    if (ok && (level.block.empty() || level.block.size() > 20000))
        abort();
    if (!ok && error.rfind("fuzz.txt:", 0) != 0)
        abort();
    return 0;
}
