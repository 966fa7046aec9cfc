// XM modules: the loading path through libopenmpt into our sound kit, then a
// little playback through the mixer.
#include "platform/headless.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeCase("Data/FUZZ.XM", data, size);
    headlessReset();
    soundStartup();
    soundInit();
    soundOpenChannels(32);
    SoundModule module = soundLoadModule("Data\\fuzz.xm");
    SoundPlayback playback = soundPlayModule(module, 1);
    int16_t stereo[2 * 1024];
    for (int i = 0; i < 4; i++)
        soundRender(stereo, 1024);
    soundStopModule(playback);
    soundFreeModule(module);
    soundClose();
    return 0;
}
