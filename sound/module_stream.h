// The playing module as the mixer hears it. libopenmpt band-limits its
// instruments well down to 22,050 Hz; below that, high notes fold back into
// the band. There the module is rendered at a multiple of the mixing rate at
// or above 44,100 Hz and brought down by libsoxr, continuously, whether a
// module plays or not (silence in, silence out).
#pragma once
#include <cstdint>

// Game thread, while no thread mixes (soundInit, soundClose).
void moduleStreamOpen(int outputRate);
void moduleStreamClose();

// The rate the module is rendered at for a mixing rate.
int moduleRenderRate(int outputRate);

// The thread that renders: the next frames of the module (or silence) into sum at rate.
void mixModuleStream(int32_t *sum, int frames, int rate);
