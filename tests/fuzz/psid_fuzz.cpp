// PSID tunes: the loader, then the init and a tenth of a second of play calls
// on the emulated C64 with the SID chip rendering, as the game plays a tune.
#include <vector>
#include "c64/tune_render.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeCase("tune.sid", data, size);
    std::vector<int16_t> stereo;
    renderTune((fuzzFolder() + "/tune.sid").c_str(), 0, 0.1, 11025, stereo);
    return 0;
}
