// Sound-effect recipes (.sfx): reading one, and synthesising it into points.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { SFX_MAX_VOICES = 16 };

enum SfxWave { SFX_SINE, SFX_TRIANGLE, SFX_SAW, SFX_SQUARE, SFX_NOISE };

struct SfxVoice {
    SfxWave wave;
    double start, length;     // seconds; length < 0: to the end
    double freq0, freq1;
    double amp, attack, decay, duty;
    double vibratoRate, vibratoCents;
    double hold, lowpass;
    uint32_t seed;
};

struct SfxRecipe {
    std::string file;         // a plain name inside the output folder
    int rate;
    double length;
    int channels;             // how many channels the game plays it on at once
    SfxVoice voices[SFX_MAX_VOICES];
    int voiceCount;
};

// Reads recipe text; false with "SOURCE:LINE: what is wrong" in error.
bool parseSfxRecipe(const std::string &text, const std::string &source, SfxRecipe &recipe, std::string &error);
// All voices summed at the recipe's rate: band-limited, without DC, peak not normalised.
std::vector<double> synthesiseSfx(const SfxRecipe &recipe);
