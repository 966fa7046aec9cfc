// present_bench [FRAMES]: presents frames through the real window and reports
// the steps per second the game runs at (85 whatever the display's refresh).
#include <cstdio>
#include <cstdlib>
#include "display/display.h"
#include "core/settings.h"
#include "platform/platform.h"

int main(int argc, char **argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 850;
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
    unlockFrameBuffer();
    releaseDisplay();
    printf("frames %d  seconds %.4f  steps per second %.3f  longest step %.2f ms\n", frames, elapsed,
           frames / elapsed, worst * 1000);
    return 0;
}
