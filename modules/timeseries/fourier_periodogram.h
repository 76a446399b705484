// Periodogram, smoothed spectrum, cross spectrum and reconstruction of the
// Fourier analysis: the computations, without the step screen.
//
// Arrays are spans of 4-byte reals whose element 0 is position 1; a result
// column holds the transform over positions 1 .. N and the frequency-domain
// values over 1 .. K, K = N/2 + 1, frequency k being (k - 1) 2 pi / N. No
// demeaning: position 1 of the periodogram holds n mean^2 / (2 pi). All in
// 4-byte reals as stored; results agree with double-precision formulas to
// about 1e-5 relative.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qta {

constexpr float kFourierPi = 3.141593f;  // single precision on purpose
constexpr int kMostTransformPlaces = 1080;
constexpr int kMostFrequencyPlaces = 540;
constexpr int kMostSmoothingPasses = 10;
constexpr int kLongestHalfLength = 10;
constexpr int kAutomaticPasses = 3;  // each of half-length 1
// 2 (2 + 10 x 10) - 1 weights of the longest smoothing.
constexpr int kMostImpulseWeights = 2 * (2 + kMostSmoothingPasses * kLongestHalfLength) - 1;
constexpr int kMostImpulseRows = 200;

enum class DaniellMode : std::int16_t { off = 1, automatic = 2, manual = 3 };

struct SmoothingSpec {
  DaniellMode mode = DaniellMode::off;
  std::int16_t passes = 0;
  std::array<std::int16_t, kMostSmoothingPasses> half_lengths{};
};

// First frequency (0) and step, in radians per case.
struct FrequencyScale {
  float first = 0.0f;
  float step = 0.0f;
};

// One column of the result store. For X/Y the slots hold co-spectrum,
// quadrature, cross amplitude, phase and coherency; its periodogram slot
// is the smoothing work array.
struct FourierColumn {
  std::array<float, kMostTransformPlaces> re{};
  std::array<float, kMostTransformPlaces> im{};
  std::array<float, kMostFrequencyPlaces> magnitude{};
  std::array<float, kMostFrequencyPlaces> phase{};
  std::array<float, kMostFrequencyPlaces> periodogram{};
  std::array<float, kMostFrequencyPlaces> spectrum{};
  std::array<float, kMostFrequencyPlaces> work{};
};

struct FourierResults {
  FourierColumn x;
  FourierColumn y;
  FourierColumn xy;
};

// The sizes of one analysis of n cases: N, K and the amplitude factor.
struct SpectrumSize {
  int cases = 0;
  int padded = 0;
  int frequencies = 0;
  float amplitude_factor = 0.0f;
};

// Copies places first .. last of series into re (im 0), clears positions
// n + 1 .. N and runs the analysis transform over 1 .. N. cases 0 when
// last < first (nothing done).
SpectrumSize transform_series(std::span<const float> series, int first, int last, FourierColumn& column);

// magnitude = sqrt(x^2 + y^2), phase = atan2(y, x) for k = 1 .. count at
// offset + k. Returns 1 at the first position whose two parts are both
// below 2.0E-38 in magnitude (earlier ones filled), else 0. The caller
// reports it with report_arctan_argument_zero.
std::uint8_t compute_magnitude_phase(std::span<const float> re, std::span<const float> im, std::span<float> magnitude,
                                     std::span<float> phase, int count, int offset);

// Message 36 after one beep; returns 1.
int report_arctan_argument_zero();

// periodogram = magnitude^2 n A / (8 pi) = |sum x(t) e^(-i w t)|^2 / (2 pi n).
void compute_periodogram(std::span<const float> magnitude, std::span<float> periodogram, const SpectrumSize& size);

// spectrum = the periodogram smoothed once per pass (sign +1, ends reflected).
void compute_spectrum_estimates(std::span<const float> periodogram, std::span<float> spectrum, std::span<float> work,
                                int count, const SmoothingSpec& smoothing);

// Steps 2 pi / N of a direct analysis and pi / (K - 1) of a cross spectrum.
FrequencyScale direct_frequency_scale(int padded);
FrequencyScale cross_frequency_scale(int frequencies);

// All of a direct analysis: transform, magnitude and phase, periodogram,
// spectrum, scale. Returns 1 on an arctan failure (size.cases 0 when the
// stretch was empty), else 0.
int series_spectrum_values(std::span<const float> series, int first, int last, FourierColumn& column,
                           const SmoothingSpec& smoothing, SpectrumSize& size, FrequencyScale& scale);

// The combined weights of all passes on a unit impulse at c = 2 + sum m_i
// of L = 2c - 1 places (count out, weights 1 .. L); values run from
// -(c - 1) 2 pi / N by 2 pi / N. weights and work need L places.
void compute_daniell_impulse_response(int& count, std::span<float> weights, std::span<float> work,
                                      const SmoothingSpec& smoothing, int padded, float& first_value,
                                      float& value_step);

// Co-spectrum (Xr Yr + Xi Yi) F and quadrature (Xi Yr - Xr Yi) F into the
// re and im slots of xy over k = 1 .. K, F = N N / (2 n pi).
void compute_cross_periodogram(const FourierColumn& x, const FourierColumn& y, FourierColumn& xy,
                               const SpectrumSize& size);

// Each pass smooths the co-spectrum with sign +1, then the quadrature with
// sign -1 (odd reflection), the periodogram slot serving as work.
void smooth_cross_spectrum(FourierColumn& xy, int count, const SmoothingSpec& smoothing);

// coherency = amplitude / sqrt(S_X S_Y), not squared; the not-computed
// mark where that product is 0.
void compute_coherency(std::span<const float> amplitude, std::span<const float> spectrum_x,
                       std::span<const float> spectrum_y, std::span<float> coherency, int count);

// The cross spectrum after both direct analyses over the same n cases:
// periodogram, passes, amplitude and phase, coherency, scale. Returns 1 on
// an arctan failure, else 0.
int cross_spectrum_values(const FourierColumn& x, const FourierColumn& y, FourierColumn& xy, const SpectrumSize& size,
                          const SmoothingSpec& smoothing, FrequencyScale& scale);

// The synthesis of re + i im over places first .. last: positions last + 1
// .. first + N - 1 of both are cleared first, then re and im hold the
// result over first .. first + N - 1. Returns 1 for an empty range.
std::int16_t synthesise_series(std::span<float> re, std::span<float> im, std::int16_t first, std::int16_t last);

}  // namespace qta
