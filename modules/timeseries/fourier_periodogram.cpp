// Periodogram, spectrum, cross spectrum and reconstruction.
#include "modules/timeseries/fourier_periodogram.h"

#include <algorithm>
#include <cmath>

#include "modules/timeseries/fourier_transform.h"
#include "modules/timeseries/series_routines.h"
#include "shell/core/number_special.h"
#include "shell/screen/messages.h"

namespace qta {

namespace {
constexpr int kArctanZeroMessage = 36;
constexpr float kSmallestArctanPart = 2.0e-38f;  // single precision on purpose

// Turns a position counted from 1 into an index; position 0 would become a huge index, so callers
// must start at 1.
std::size_t at(int position) { return static_cast<std::size_t>(position - 1); }

// The passes of smoothing in place over positions 1 .. count.
void smooth_passes(std::span<float> values, std::span<float> work, int count, const SmoothingSpec& smoothing,
                   float sign) {
  // Input and output are the same span, so each pass smooths the result of the one before. The
  // number of passes alone decides, not the mode: 0 passes leave the values as they are, and more
  // than 10 would read past half_lengths.
  for (int p = 0; p < smoothing.passes; ++p)
    smooth_daniell(values, values, work, count, smoothing.half_lengths[static_cast<std::size_t>(p)], sign, 0);
}
}  // namespace

// The column's re and im are overwritten over all N places, so nothing from an earlier, longer
// series gets into the transform. N must fit the column's 1080 places.
SpectrumSize transform_series(std::span<const float> series, int first, int last, FourierColumn& column) {
  SpectrumSize size;
  const int n = last - first + 1;
  if (n < 1) return size;
  size.cases = n;
  fft_padded_length(size.padded, n, size.amplitude_factor);
  // The transform of a real series is symmetric, so the values from 0 to half the sampling
  // frequency hold all of it: N = 128 gives K = 65.
  size.frequencies = size.padded / 2 + 1;
  for (int t = 1; t <= size.padded; ++t) {
    column.re[at(t)] = t <= n ? series[at(first + t - 1)] : 0.0f;
    column.im[at(t)] = 0.0f;
  }
  std::int16_t from = 1;
  auto to = static_cast<std::int16_t>(size.padded);
  fft_radix2(column.re, column.im, from, to, true);
  return size;
}

std::uint8_t compute_magnitude_phase(std::span<const float> re, std::span<const float> im, std::span<float> magnitude,
                                     std::span<float> phase, int count, int offset) {
  for (int k = 1; k <= count; ++k) {
    const float x = re[at(offset + k)];
    const float y = im[at(offset + k)];
    // The test comes before both stores, so the failing position and those after it keep their old
    // contents. A series of zeros fails at k = 1.
    if (std::fabs(x) < kSmallestArctanPart && std::fabs(y) < kSmallestArctanPart) return 1;
    magnitude[at(offset + k)] = std::sqrt(x * x + y * y);
    phase[at(offset + k)] = std::atan2(y, x);
  }
  return 0;
}

int report_arctan_argument_zero() {
  sound_beep();
  show_message(kArctanZeroMessage);
  return 1;
}

void compute_periodogram(std::span<const float> magnitude, std::span<float> periodogram, const SpectrumSize& size) {
  const float factor = static_cast<float>(size.cases) * size.amplitude_factor;
  const float divisor = kFourierPi * 8.0f;
  // The factor is the same for each frequency: with n = 100, A = 1 and magnitude 2 the value is 4
  // * 100 / 25.13, about 15.9.
  for (int k = 1; k <= size.frequencies; ++k) {
    const float m = magnitude[at(k)];
    periodogram[at(k)] = m * m * factor / divisor;
  }
}

void compute_spectrum_estimates(std::span<const float> periodogram, std::span<float> spectrum, std::span<float> work,
                                int count, const SmoothingSpec& smoothing) {
  // The smoothing works on a copy, so the raw periodogram stays available as a result of its own.
  std::copy_n(periodogram.begin(), count, spectrum.begin());
  smooth_passes(spectrum, work, count, smoothing, 1.0f);
}

FrequencyScale direct_frequency_scale(int padded) {
  return {0.0f, kFourierPi * 2.0f / static_cast<float>(padded)};
}

// With K = N/2 + 1 this is the same step as the direct one: N = 128 gives 6.283186 / 128 and K =
// 65 gives 3.141593 / 64, both about 0.0491. K must be at least 2.
FrequencyScale cross_frequency_scale(int frequencies) {
  return {0.0f, kFourierPi / static_cast<float>(frequencies - 1)};
}

// Each step reads what the one before has stored in the column, so the order is fixed. After a
// return of 1 the scale is unchanged, and size.cases tells an empty stretch from an arctan
// failure.
int series_spectrum_values(std::span<const float> series, int first, int last, FourierColumn& column,
                           const SmoothingSpec& smoothing, SpectrumSize& size, FrequencyScale& scale) {
  size = transform_series(series, first, last, column);
  if (size.cases == 0) return 1;
  if (compute_magnitude_phase(column.re, column.im, column.magnitude, column.phase, size.frequencies, 0) != 0)
    return 1;
  compute_periodogram(column.magnitude, column.periodogram, size);
  compute_spectrum_estimates(column.periodogram, column.spectrum, column.work, size.frequencies, smoothing);
  scale = direct_frequency_scale(size.padded);
  return 0;
}

void compute_daniell_impulse_response(int& count, std::span<float> weights, std::span<float> work,
                                      const SmoothingSpec& smoothing, int padded, float& first_value,
                                      float& value_step) {
  // A pass of half-length m spreads the impulse by m places to each side, so a centre 2 beyond the
  // sum keeps a zero at either end and the reflection at the ends adds nothing. Three passes of
  // half-length 1 give centre 5, 9 places and weights in 2 .. 8.
  int centre = 2;
  for (int p = 0; p < smoothing.passes; ++p) centre += smoothing.half_lengths[static_cast<std::size_t>(p)];
  count = 2 * centre - 1;
  std::fill_n(weights.begin(), count, 0.0f);
  weights[at(centre)] = 1.0f;
  smooth_passes(weights, work, count, smoothing, 1.0f);
  value_step = kFourierPi * 2.0f / static_cast<float>(padded);
  // The centre weight falls on 0: with centre 5 the values run from -4 to 4 steps.
  first_value = -static_cast<float>(centre - 1) * value_step;
}

// This is X times the conjugate of Y, so exchanging the two series keeps the co-spectrum and turns
// the sign of the quadrature. One size serves both, so x and y must come from equally long
// stretches.
void compute_cross_periodogram(const FourierColumn& x, const FourierColumn& y, FourierColumn& xy,
                               const SpectrumSize& size) {
  const float f = static_cast<float>(size.padded * size.padded) / (static_cast<float>(2 * size.cases) * kFourierPi);
  for (int k = 1; k <= size.frequencies; ++k) {
    const float xr = x.re[at(k)], xi = x.im[at(k)];
    const float yr = y.re[at(k)], yi = y.im[at(k)];
    xy.re[at(k)] = (xr * yr + xi * yi) * f;
    xy.im[at(k)] = (xi * yr - xr * yi) * f;
  }
}

void smooth_cross_spectrum(FourierColumn& xy, int count, const SmoothingSpec& smoothing) {
  // The re and im arrays are longer than the work array, so the spans are cut to the frequency
  // places. The quadrature is an odd function of frequency, hence the sign -1 when it is reflected
  // at the ends.
  const std::span<float> co(xy.re.data(), kMostFrequencyPlaces);
  const std::span<float> quad(xy.im.data(), kMostFrequencyPlaces);
  for (int p = 0; p < smoothing.passes; ++p) {
    const int m = smoothing.half_lengths[static_cast<std::size_t>(p)];
    smooth_daniell(co, co, xy.periodogram, count, m, 1.0f, 0);
    smooth_daniell(quad, quad, xy.periodogram, count, m, -1.0f, 0);
  }
}

// The amplitude and both spectra must have had the same smoothing. Without any passes the ratio is
// 1 up to rounding wherever it exists, and says nothing about the series.
void compute_coherency(std::span<const float> amplitude, std::span<const float> spectrum_x,
                       std::span<const float> spectrum_y, std::span<float> coherency, int count) {
  for (int k = 1; k <= count; ++k) {
    const float product = spectrum_x[at(k)] * spectrum_y[at(k)];
    coherency[at(k)] = product == 0.0f ? not_computed_marker4() : amplitude[at(k)] / std::sqrt(product);
  }
}

int cross_spectrum_values(const FourierColumn& x, const FourierColumn& y, FourierColumn& xy, const SpectrumSize& size,
                          const SmoothingSpec& smoothing, FrequencyScale& scale) {
  const int count = size.frequencies;
  // Amplitude and phase are taken from the smoothed parts, so smoothing must come first, and
  // x.spectrum and y.spectrum must already be filled. Coherency goes into xy.spectrum; on an
  // arctan failure that slot and the scale keep their old values.
  compute_cross_periodogram(x, y, xy, size);
  smooth_cross_spectrum(xy, count, smoothing);
  if (compute_magnitude_phase(xy.re, xy.im, xy.magnitude, xy.phase, count, 0) != 0) return 1;
  compute_coherency(xy.magnitude, x.spectrum, y.spectrum, xy.spectrum, count);
  scale = cross_frequency_scale(count);
  return 0;
}

std::int16_t synthesise_series(std::span<float> re, std::span<float> im, std::int16_t first, std::int16_t last) {
  const int n = last - first + 1;
  if (n < 1) return 1;
  // Places first 3 and last 7 hold 5 values; padded to 8 they end at place 10, so 8 .. 10 are
  // cleared. Both spans must reach that far.
  const int end = first + padded_length(n) - 1;
  for (int t = last + 1; t <= end; ++t) {
    re[at(t)] = 0.0f;
    im[at(t)] = 0.0f;
  }
  return fft_radix2(re, im, first, last, false);
}

}  // namespace qta
