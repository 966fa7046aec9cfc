// present_bench [FRAMES] [SLOW_MS]: presents frames through the real window and
// reports the steps per second the game runs at (85 whatever the display's
// refresh) and the pictures shown; SLOW_MS makes every present that much
// slower, as on a machine that cannot show 85 pictures a second.
#include <cstdio>
#include <cstdlib>
#include "display/display.h"
#include "core/settings.h"
#include "platform/platform.h"

int main(int argc, char **argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 850;
    double slowMs = argc > 2 ? atof(argv[2]) : 0;
    settings.displayOverride = true;
    if (!setupDisplay(settings.displayOverride)) {
        fprintf(stderr, "present_bench: no window\n");
        return 1;
    }
    lockFrameBuffer();
    // Warm up: the first presents create the renderer's resources.
    for (int i = 0; i < 10; i++) {
        copyFieldToBackBuffer();
        flip();
    }
    platSetExtraPresentTime(slowMs / 1000);
    int shownBefore = platPicturesShown();
    double worst = 0, start = platSeconds(), last = start;
    for (int i = 0; i < frames; i++) {
        for (int y = 0; y < FIELD_HEIGHT; y++)
            for (int x = 0; x < FIELD_WIDTH; x++)
                *fieldPixel(x, y) = (uint16_t)(x + y + i);
        copyFieldToBackBuffer();
        flip();
        double now = platSeconds();
        if (now - last > worst)
            worst = now - last;
        last = now;
    }
    double elapsed = platSeconds() - start;
    int shown = platPicturesShown() - shownBefore;
    unlockFrameBuffer();
    releaseDisplay();
    printf("frames %d  present +%.1f ms  seconds %.4f  steps per second %.3f  pictures per second %.1f  "
           "longest step %.2f ms\n",
           frames, slowMs, elapsed, frames / elapsed, shown / elapsed, worst * 1000);
    return 0;
}
