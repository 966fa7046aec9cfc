// An in-place radix-2 FFT for the sound tests' spectra (a.size() a power of two).
#pragma once
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

// Reorders the samples by bit-reversed index, then merges transforms of length 2, 4 and so on up
// to n; the result is not scaled by n.
inline void fft(std::vector<std::complex<double>> &a)
{
    size_t n = a.size();
    // j counts from the top bit down: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; k++, w *= step) {
                std::complex<double> x = a[i + k], y = a[i + k + length / 2] * w;
                a[i + k] = x + y;
                a[i + k + length / 2] = x - y;
            }
        }
    }
}
