// The same register script played by our software SID and by Debian's
// libsidplayfp (reSIDfp, 8580), and the measurements that compare them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The writes of each 20 ms play call, in order: (register, value).
typedef std::vector<std::vector<std::pair<int, int>>> SidScript;

constexpr int REFERENCE_RATE = 44100;

// Mono output of the script through our 6502, memory and SID, and through reSIDfp.
std::vector<double> renderOurs(const SidScript &script, double seconds);
std::vector<double> renderReference(const SidScript &script, double seconds);

// A script that plays one voice-1 tone from the first frame on.
SidScript toneScript(int frequencyRegister, int control, int pulseWidth, const std::vector<std::pair<int, int>> &extra = {});

// Power spectrum of a Blackman-Harris windowed stretch (n a power of two), bins 0..n/2.
std::vector<double> powerSpectrum(const std::vector<double> &s, size_t start, size_t n);
// Share of the power between 20 Hz and 20 kHz that lies away from the harmonics
// of f0 (and below `below` Hz), in dB.
double inharmonicDb(const std::vector<double> &s, double f0, double below = 20000);
// Welch-averaged power spectrum of the whole signal, in bins of rate/n.
std::vector<double> averagedSpectrum(const std::vector<double> &s, size_t n);
// The mean of the signal from `from` on, in dB of 16-bit full scale.
double dcDbfs(const std::vector<double> &s, size_t from);
