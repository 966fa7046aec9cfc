// TGA pictures: the loader with its conversion to the display's layout, for the
// sizes the game asks for (a full screen and a cloud band), in 5-6-5 and 5-5-5.
#include "display/display.h"
#include "display/picture.h"
#include "platform/headless.h"
#include "tests/fuzz/fuzz_support.h"

static uint16_t screen[320 * 240];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    catchFatalErrors();
    writeCase("Data/Fuzz.tga", data, size);
    headlessReset();
    if (size > 0 && (data[0] & 1))
        headlessUse555();
    colourKey = 0;
    try {
        loadPicture("Data\\fuzz.TGA", 320 * 240, screen);
        loadPicture("Data\\Fuzz.tga", CLOUD_WIDTH * 23, screen);
    } catch (const FuzzFatal &) {
    }
    return 0;
}
