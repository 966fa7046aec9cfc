// Loudness (EBU R128, through libebur128) of the music and the effects as the
// game plays them, and the levels the build sets them to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr double MUSIC_LOUDNESS = -18.0;   // LUFS, every module integrated over one loop
constexpr double MUSIC_SHORTFALL_ALLOWED = 1.06;  // 0.5 LU: a module this short of it plays at full volume
constexpr double EFFECT_LOUDNESS = -16.0;  // LUFS while sounding: a little above the music
constexpr double EFFECT_SHORTFALL_ALLOWED = 1.122;  // 1 LU: an effect this short of it plays at full scale
// An effect's highest point as played, between its points too, in its 8-bit scale:
// the loudest module peaks at -5.4 dBFS, and the two together stay under full scale.
constexpr double EFFECT_PEAK_LIMIT = 118.0 / 127.0;

// Integrated loudness of 16-bit interleaved stereo.
double stereoLoudness(const std::vector<int16_t> &stereo, int rate);
// Loudness of an effect while it sounds (from its start until it has faded by
// 20 dB), played by the sound kit at rate on the given number of channels.
double effectLoudness(const std::vector<double> &points, int rate, int channels);
// The sound kit's output for an effect: resampled to 44.1 kHz as the kit does,
// the kit's effect gain, channels at full volume, mono in full-scale units.
std::vector<double> effectAsPlayed(const std::vector<double> &points, int rate, int channels);
