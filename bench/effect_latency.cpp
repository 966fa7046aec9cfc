// effect_latency [TRIALS] [MODULE]: how long an effect takes from the game's
// play call to the moment its first sound leaves for the audio device (through
// SDL's audio thread; set SDL_AUDIODRIVER=dummy where there is no sound card),
// and how long the play call itself keeps the game thread. With MODULE (an XM
// file, e.g. build/game/Data/LEVEL1.XM) that music plays all the while, as in a stage.
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/sound_state.h"

static void printSpread(const char *what, std::vector<double> &seconds)
{
    std::sort(seconds.begin(), seconds.end());
    printf("%s: median %.3f ms, 99th %.3f ms, worst %.3f ms over %zu trials\n", what,
           seconds[seconds.size() / 2] * 1000, seconds[seconds.size() * 99 / 100] * 1000, seconds.back() * 1000,
           seconds.size());
}

int main(int argc, char **argv)
{
    int trials = argc > 1 ? atoi(argv[1]) : 200;
    const char *modulePath = argc > 2 ? argv[2] : nullptr;
    if (trials < 1)
        trials = 1;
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
    SoundModule music = 0;
    if (modulePath) {
        music = soundLoadModule(modulePath);
        if (!music) {
            fprintf(stderr, "effect_latency: %s did not load\n", modulePath);
            return 1;
        }
        soundPlayModule(music, 1);
    }
    // The device is opened with about 10 ms a buffer: the power of two at or above rate / 100.
    int bufferFrames = 64;
    while (bufferFrames * 100 < soundOutputRate())
        bufferFrames *= 2;
    std::vector<double> waits, calls;
    srand(7);
    for (int t = 0; t < trials; t++) {
        SDL_Delay(5 + rand() % 20);
        double start = platSeconds();
        soundPlaySample(s, 28, 255, 8000, 64, 0);
        calls.push_back(platSeconds() - start);
        // The play call's command is done once the render that applied it has finished.
        uint64_t ticket = soundKit.commands.queued.load();
        while (!commandQueueDone(soundKit.commands, ticket))
            SDL_Delay(0);
        waits.push_back(platSeconds() - start);
    }
    if (music) {
        soundStopModule(music);
        soundFreeModule(music);
    }
    soundClose();
    double buffer = (double)bufferFrames / soundOutputRate();
    printf("rate %d Hz, device buffer %d frames (%.1f ms), music %s\n", soundOutputRate(), bufferFrames,
           buffer * 1000, modulePath ? modulePath : "off");
    printSpread("play call to first mix", waits);
    for (double &w : waits)
        w += buffer;
    printSpread("play call to the device (plus one buffer)", waits);
    printSpread("time inside the play call", calls);
    return 0;
}
