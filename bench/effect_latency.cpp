// effect_latency [TRIALS] [MODULE] [BUSY]: how long an effect takes from the
// game's play call to the render that mixes it (timed on SDL's audio thread;
// set SDL_AUDIODRIVER=dummy where there is no sound card), and how long the
// play call itself keeps the game thread. With MODULE (an XM file, e.g.
// build/game/Data/LEVEL1.XM; "-" for none) that music plays all the while, as
// in a stage. BUSY threads spin beside it the whole time, as a loaded machine.
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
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

// Each trial plays the other of two probe samples on channel 28; the audio
// thread notes when it first mixes the one the trial waits for.
struct Probe {
    std::atomic<int> awaited{0};
    std::atomic<double> mixedAt{0};
    std::atomic<int> renderFrames{0};
};
static Probe probe;

// Called inside every render after the voices are mixed: the stamp is "the effect is in the mix".
static void stampMix(int32_t *, int frames, int, void *)
{
    probe.renderFrames.store(frames, std::memory_order_relaxed);
    int awaited = probe.awaited.load(std::memory_order_acquire);
    if (awaited && soundKit.voices[28].sample == awaited) {
        probe.mixedAt.store(platSeconds(), std::memory_order_relaxed);
        probe.awaited.store(0, std::memory_order_release);
    }
}

static SoundSample writeProbe(const char *name, int value)
{
    FILE *f = fopen(name, "wb");
    for (int i = 0; i < 4000; i++)
        fputc(value, f);
    fclose(f);
    SoundSample s = soundLoadRawSample(name, 1, 0);
    remove(name);
    return s;
}

int main(int argc, char **argv)
{
    int trials = argc > 1 ? atoi(argv[1]) : 200;
    const char *modulePath = argc > 2 && strcmp(argv[2], "-") != 0 ? argv[2] : nullptr;
    int busy = argc > 3 ? atoi(argv[3]) : 0;
    if (trials < 1)
        trials = 1;
    std::atomic<bool> quit{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; i++)
        spinners.emplace_back([&quit] {
            volatile unsigned long n = 0;
            while (!quit.load(std::memory_order_relaxed))
                n = n + 1;
        });
    soundStartup();
    if (!soundInit()) {
        fprintf(stderr, "effect_latency: no audio device (try SDL_AUDIODRIVER=dummy)\n");
        return 1;
    }
    soundOpenChannels(32);
    SoundSample probes[2] = {writeProbe("latency_probe_a.raw", 64), writeProbe("latency_probe_b.raw", 48)};
    SoundModule music = 0;
    if (modulePath) {
        music = soundLoadModule(modulePath);
        if (!music) {
            fprintf(stderr, "effect_latency: %s did not load\n", modulePath);
            return 1;
        }
        soundPlayModule(music, 1);
    }
    soundSetStreamSource(stampMix, nullptr);
    std::vector<double> mixed, seen, calls;
    srand(7);
    // The first play of a sample at a rate may prepare it; the game's first star pays that once.
    soundPlaySample(probes[0], 28, 255, 8000, 64, 0);
    soundPlaySample(probes[1], 28, 255, 8000, 64, 0);
    for (int t = 0; t < trials; t++) {
        SDL_Delay(5 + rand() % 20);
        SoundSample s = probes[t % 2];
        probe.awaited.store(s, std::memory_order_release);
        double start = platSeconds();
        soundPlaySample(s, 28, 255, 8000, 64, 0);
        calls.push_back(platSeconds() - start);
        // Done once the render that applied the call has finished; the game thread may notice late.
        uint64_t ticket = soundKit.commands.queued.load();
        while (!commandQueueDone(soundKit.commands, ticket))
            SDL_Delay(0);
        seen.push_back(platSeconds() - start);
        while (probe.awaited.load(std::memory_order_acquire))
            SDL_Delay(0);
        mixed.push_back(probe.mixedAt.load(std::memory_order_relaxed) - start);
    }
    soundSetStreamSource(nullptr, nullptr);
    if (music) {
        soundStopModule(music);
        soundFreeModule(music);
    }
    int bufferFrames = probe.renderFrames.load();
    soundClose();
    quit.store(true);
    for (std::thread &s : spinners)
        s.join();
    double buffer = (double)bufferFrames / soundOutputRate();
    printf("rate %d Hz, device buffer %d frames (%.1f ms), music %s, %d busy threads\n", soundOutputRate(),
           bufferFrames, buffer * 1000, modulePath ? modulePath : "off", busy);
    printSpread("play call to the mix (audio thread's clock)", mixed);
    for (double &w : mixed)
        w += buffer;
    printSpread("play call to the device (plus one buffer)", mixed);
    printSpread("play call until the game thread sees it mixed", seen);
    printSpread("time inside the play call", calls);
    return 0;
}
