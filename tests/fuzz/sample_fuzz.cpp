// Raw effect samples: loaded as the game loads them and played at the rates
// and pannings the game uses, through the mixer.
#include "platform/headless.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeCase("Data/Fuzz.raw", data, size);
    headlessReset();
    soundStartup();
    soundInit();
    soundOpenChannels(32);
    SoundSample sample = soundLoadRawSample("Data\\fuzz.raw", 1, 0);
    soundPlaySample(sample, 28, 255, 22050, 64, 0);
    soundPlaySample(sample, 30, 255, 8000, 40, 255);
    int16_t stereo[2 * 512];
    for (int i = 0; i < 8; i++)
        soundRender(stereo, 512);
    soundClose();
    return 0;
}
