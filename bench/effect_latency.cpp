// effect_latency [TRIALS]: how long an effect takes from the game's play call
// to the moment its first sound leaves for the audio device (through SDL's
// audio thread; set SDL_AUDIODRIVER=dummy where there is no sound card).
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/sound_state.h"

int main(int argc, char **argv)
{
    int trials = argc > 1 ? atoi(argv[1]) : 200;
    FILE *f = fopen("latency_probe.raw", "wb");
    for (int i = 0; i < 4000; i++)
        fputc(64, f);
    fclose(f);
    soundStartup();
    if (!soundInit()) {
        fprintf(stderr, "effect_latency: no audio device (try SDL_AUDIODRIVER=dummy)\n");
        return 1;
    }
    soundOpenChannels(32);
    SoundSample s = soundLoadRawSample("latency_probe.raw", 1, 0);
    remove("latency_probe.raw");
    // The device is opened with about 10 ms a buffer: the power of two at or above rate / 100.
    int bufferFrames = 64;
    while (bufferFrames * 100 < soundOutputRate())
        bufferFrames *= 2;
    std::vector<double> waits;
    srand(7);
    for (int t = 0; t < trials; t++) {
        SDL_Delay(5 + rand() % 20);
        double start = platSeconds();
        soundPlaySample(s, 28, 255, 8000, 64, 0);
        // The voice moves once the audio thread has mixed its first frames.
        for (;;) {
            soundLock();
            bool mixed = soundKit.voices[28].position != 0 || soundKit.voices[28].sample == 0;
            soundUnlock();
            if (mixed)
                break;
            SDL_Delay(0);
        }
        waits.push_back(platSeconds() - start);
    }
    soundClose();
    std::sort(waits.begin(), waits.end());
    double buffer = (double)bufferFrames / soundOutputRate();
    printf("rate %d Hz, device buffer %d frames (%.1f ms)\n", soundOutputRate(), bufferFrames, buffer * 1000);
    printf("play call to first mix: median %.1f ms, worst %.1f ms over %d trials\n", waits[waits.size() / 2] * 1000,
           waits.back() * 1000, trials);
    printf("play call to the device (plus one buffer): median %.1f ms, worst %.1f ms\n",
           (waits[waits.size() / 2] + buffer) * 1000, (waits.back() + buffer) * 1000);
    return 0;
}
