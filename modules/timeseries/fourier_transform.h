// The in-place radix-2 Fourier transform of the Fourier analysis.
//
// re and im are parallel spans of 4-byte reals whose element 0 is position
// 1. The transform works on positions first .. first + N - 1, N being the
// padded length of n = last - first + 1; the caller clears or fills the
// positions beyond last and gives room for all N. Every intermediate is a
// 4-byte real, so results agree with a double-precision DFT to about 1e-6
// relative to the largest coefficient.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qta {

constexpr int kTwiddleEntries = 15;

// cos(pi / 2^k) and sin(pi / 2^k) for k = 1 .. 15 at index k - 1, built by
// half-angle recurrence from k = 1 (0, 1) without library sine or cosine.
struct TwiddleTable {
  std::array<float, kTwiddleEntries> twiddle_cos{};
  std::array<float, kTwiddleEntries> twiddle_sin{};
};

// The table, built on the first call of the program run.
const TwiddleTable& twiddle_table();

// N = the smallest power of two >= n, at least 2.
int padded_length(int n);

// N as above, and (2N/n)^2: the factor that turns |X(k)|^2 of the analysis
// direction into a^2 + b^2 of the coefficients a, b = (2/n) sum x cos, sin.
void fft_padded_length(int& padded, int n, float& amplitude_factor);

// Decimation in frequency with bit-reversed reordering. analysis: X(k) =
// (1/N) sum x(t) e^(-2 pi i k t / N); else x(t) = sum X(k) e^(+2 pi i k t / N)
// without division. t and k count from 0 at position first. Returns 1 for
// an empty stretch (nothing touched), else 0. No allocation, no sine call.
std::int16_t fft_radix2(std::span<float> re, std::span<float> im, std::int16_t& first, std::int16_t& last,
                        bool analysis);

}  // namespace qta
