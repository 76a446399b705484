// The Fourier transform, periodogram, smoothed and cross spectra and the
// reconstruction, against a direct DFT in 8-byte reals, closed forms and
// published values of a public series.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "modules/timeseries/fourier_periodogram.h"
#include "modules/timeseries/fourier_transform.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

using Complex = std::complex<double>;

// Direct DFT over the N values; sign -1 with 1/N for analysis.
std::vector<Complex> direct_dft(const std::vector<Complex>& z, bool analysis) {
  // Sums N terms for each of N outputs in double, with none of the fast transform's steps, so the
  // two can't share a mistake. The input must already be padded, since N is simply its length.
  const std::size_t n = z.size();
  std::vector<Complex> out(n);
  const double sign = analysis ? -1.0 : 1.0;
  for (std::size_t k = 0; k < n; ++k) {
    Complex sum = 0.0;
    // Taking k * t modulo n first keeps the angle within one turn, where the sine and cosine lose
    // less precision than at large angles.
    for (std::size_t t = 0; t < n; ++t)
      sum += z[t] * std::polar(1.0, sign * 2.0 * std::numbers::pi * double(k * t % n) / double(n));
    // The 1/N sits on the analysis side alone, so an analysis followed by a synthesis gives back
    // the input.
    out[k] = analysis ? sum / double(n) : sum;
  }
  return out;
}

// Deterministic values in -1 .. 1.
std::vector<float> pseudo_random(int count, std::uint32_t seed) {
  // The seed is stepped in unsigned 32-bit arithmetic, which wraps by definition, so the same seed
  // gives the same values on each platform.
  std::vector<float> v(static_cast<std::size_t>(count));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly. Dividing by 2^23 and subtracting 1 maps 0 to -1, 2^23
    // to 0 and the largest value to just below 1.
    x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return v;
}

// Luteinizing hormone in blood samples at 10-minute intervals (n = 48).
const std::vector<float> kHormone = {2.4f, 2.4f, 2.4f, 2.2f, 2.1f, 1.5f, 2.3f, 2.3f, 2.5f, 2.0f, 1.9f, 1.7f,
                                     2.2f, 1.8f, 3.2f, 3.2f, 2.7f, 2.2f, 2.2f, 1.9f, 1.9f, 1.8f, 2.7f, 3.0f,
                                     2.3f, 2.0f, 2.0f, 2.9f, 2.9f, 2.7f, 2.7f, 2.3f, 2.6f, 2.4f, 1.8f, 1.7f,
                                     1.5f, 1.4f, 2.1f, 3.3f, 3.5f, 3.5f, 3.1f, 2.6f, 2.1f, 3.4f, 3.0f, 2.9f};

TEST(FftRadix2, MatchesDirectDftInBothDirections) {
  // The lengths pad to 2, 8, 64 and 1024, which covers a single case, a full power of two and two
  // padded series.
  for (int n : {1, 5, 64, 1000}) {
    for (bool analysis : {true, false}) {
      const int padded = padded_length(n);
      std::vector<float> re(static_cast<std::size_t>(padded), 0.0f), im(re.size(), 0.0f);
      // Different seed offsets keep the real and imaginary inputs from being the same series.
      const std::vector<float> a = pseudo_random(n, 7u + static_cast<std::uint32_t>(n));
      const std::vector<float> b = pseudo_random(n, 99u + static_cast<std::uint32_t>(n));
      std::vector<Complex> z(re.size(), 0.0);
      for (int t = 0; t < n; ++t) {
        const auto i = static_cast<std::size_t>(t);
        re[i] = a[i];
        // Analysis is fed a real series, while synthesis gets a full complex input, so its
        // imaginary path is exercised as well.
        im[i] = analysis ? 0.0f : b[i];
        // The reference takes the float values already stored, padding zeros included, so that
        // both transforms start from identical numbers.
        z[i] = Complex(re[i], im[i]);
      }
      const std::vector<Complex> expected = direct_dft(z, analysis);
      // The tolerance scales with the largest coefficient, because single-precision rounding is
      // spread over the bins and a bin near zero couldn't meet a tolerance relative to itself.
      double largest = 0.0;
      for (const Complex& c : expected) largest = std::max(largest, std::abs(c));
      // The stretch is given by places counted from 1. It names the n cases, while the transform
      // works over the padded length.
      std::int16_t first = 1, last = static_cast<std::int16_t>(n);
      ASSERT_EQ(fft_radix2(re, im, first, last, analysis), 0);
      for (std::size_t k = 0; k < re.size(); ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 1e-5 * largest) << "n " << n << " analysis " << analysis << " k " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 1e-5 * largest) << "n " << n << " analysis " << analysis << " k " << k;
      }
    }
  }
}

TEST(FftRadix2, PublishedSmallCaseAndRoundTrip) {
  // 1..5 padded to 8, divided by 8.
  std::vector<float> re = {1, 2, 3, 4, 5, 0, 0, 0}, im(8, 0.0f);
  std::int16_t first = 1, last = 5;
  ASSERT_EQ(fft_radix2(re, im, first, last, true), 0);
  // The divisor is the padded length, not the five cases: 15 / 8 = 1.875 at frequency 0 and (1 - 2
  // + 3 - 4 + 5) / 8 = 0.375 at index 4. Indices 1 and 7 are conjugates, as for any real series.
  const double expected_re[] = {1.875, -0.676777, 0.375, -0.323223, 0.375, -0.323223, 0.375, -0.676777};
  const double expected_im[] = {0.0, -0.905330, 0.25, -0.155330, 0.0, 0.155330, -0.25, 0.905330};
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(re[k], expected_re[k], 2e-6) << k;
    EXPECT_NEAR(im[k], expected_im[k], 2e-6) << k;
  }
  // The spectrum fills eight places, so the way back has to name 1 .. 8 instead of the original
  // five cases.
  last = 8;
  ASSERT_EQ(fft_radix2(re, im, first, last, false), 0);
  for (std::size_t t = 0; t < 8; ++t) {
    // Places 6 .. 8 come back as the padding zeros.
    EXPECT_NEAR(re[t], t < 5 ? double(t + 1) : 0.0, 5e-6) << t;
    EXPECT_NEAR(im[t], 0.0, 5e-6) << t;
  }
}

TEST(FftRadix2, TwoPointsConstantAndEmptyStretch) {
  std::vector<float> re = {3.0f, 1.0f}, im = {0.0f, 0.0f};
  std::int16_t first = 1, last = 1;
  ASSERT_EQ(fft_radix2(re, im, first, last, true), 0);  // n 1 works over N 2
  // The value at place 2 takes part although the stretch ends at 1: (3 + 1) / 2 = 2 and (3 - 1) /
  // 2 = 1. The transform does not clear the padding itself, so a caller must zero those places
  // beforehand.
  EXPECT_FLOAT_EQ(re[0], 2.0f);
  EXPECT_FLOAT_EQ(re[1], 1.0f);

  std::vector<float> c(64, 2.5f), ci(64, 0.0f);
  first = 1, last = 64;
  fft_radix2(c, ci, first, last, true);
  // A constant has its whole content at frequency 0, where the 1/N scaling leaves the mean.
  EXPECT_NEAR(c[0], 2.5, 1e-6);
  for (std::size_t k = 1; k < 64; ++k) EXPECT_NEAR(std::hypot(c[k], ci[k]), 0.0, 1e-6) << k;

  std::vector<float> untouched = {1, 2, 3}, untouched_im = {4, 5, 6};
  // A stretch that ends before it starts is refused with status 1, and both arrays must keep their
  // contents.
  first = 3, last = 2;
  EXPECT_EQ(fft_radix2(untouched, untouched_im, first, last, true), 1);
  EXPECT_EQ(untouched, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(untouched_im, (std::vector<float>{4, 5, 6}));
}

TEST(FftRadix2, StretchAfterPositionOneLeavesEarlierPositions) {
  constexpr int kFirst = 11, kN = 16;
  // The marker values lie outside the range of the series, so a write before place 11 would show.
  // The arrays end at place 26, exactly where the stretch ends.
  std::vector<float> re(kFirst - 1 + kN, -7.0f), im(re.size(), -9.0f);
  const std::vector<float> x = pseudo_random(kN, 3u);
  std::vector<Complex> z;
  for (int t = 0; t < kN; ++t) {
    re[static_cast<std::size_t>(kFirst - 1 + t)] = x[static_cast<std::size_t>(t)];
    im[static_cast<std::size_t>(kFirst - 1 + t)] = 0.0f;
    z.emplace_back(x[static_cast<std::size_t>(t)], 0.0);
  }
  std::int16_t first = kFirst, last = kFirst - 1 + kN;
  ASSERT_EQ(fft_radix2(re, im, first, last, true), 0);
  for (std::size_t p = 0; p < kFirst - 1; ++p) {
    EXPECT_EQ(re[p], -7.0f);
    EXPECT_EQ(im[p], -9.0f);
  }
  // Frequency k is found at place 11 + k: results are laid out from the start of the stretch, not
  // from place 1.
  const std::vector<Complex> expected = direct_dft(z, true);
  for (int k = 0; k < kN; ++k) {
    EXPECT_NEAR(re[static_cast<std::size_t>(kFirst - 1 + k)], expected[static_cast<std::size_t>(k)].real(), 1e-6);
    EXPECT_NEAR(im[static_cast<std::size_t>(kFirst - 1 + k)], expected[static_cast<std::size_t>(k)].imag(), 1e-6);
  }
}

TEST(FftRadix2, TwiddleTableAndPaddedLengths) {
  const TwiddleTable& t = twiddle_table();
  for (int k = 1; k <= kTwiddleEntries; ++k) {
    // Entry k holds the angle pi / 2^k at index k - 1, so the first entry is a quarter turn.
    const double angle = std::numbers::pi / std::ldexp(1.0, k);
    EXPECT_NEAR(t.twiddle_cos[static_cast<std::size_t>(k - 1)], std::cos(angle), 1e-6) << k;
    // The sine shrinks towards zero as k grows, and an absolute tolerance would in the end accept
    // a plain zero, so this one is relative. The cosine is near zero at k = 1, which is why its
    // tolerance is absolute.
    EXPECT_NEAR(t.twiddle_sin[static_cast<std::size_t>(k - 1)], std::sin(angle), 1e-6 * std::sin(angle)) << k;
  }
  struct Case {
    int n, padded;
    float factor;
  };
  // The factor is 4 * (N / n)^2: for n 5 and N 8 it is 4 * 2.56 = 10.24, for n 1 and N 2 it is 16.
  // A single case is padded to 2, although 1 is itself a power of two.
  for (const Case& c : {Case{1, 2, 16.0f}, Case{2, 2, 4.0f}, Case{5, 8, 10.24f}, Case{64, 64, 4.0f},
                        Case{1000, 1024, 4.194304f}}) {
    int padded = 0;
    float factor = 0.0f;
    fft_padded_length(padded, c.n, factor);
    EXPECT_EQ(padded, c.padded) << c.n;
    // The two routines have to agree on the padded length, as the tests and the spectrum code rely
    // on either.
    EXPECT_EQ(padded_length(c.n), c.padded) << c.n;
    EXPECT_NEAR(factor, c.factor, 1e-6 * c.factor) << c.n;
  }
}

// |sum x(t) e^(-i w t)|^2 / (2 pi n) over the series padded to n_padded.
std::vector<double> reference_periodogram(const std::vector<float>& x, int padded) {
  // Zero padding makes the frequencies finer but adds no cases, so the divisor uses the length of
  // x and not the padded one. A padded length of 64 gives 33 values, from frequency 0 to pi
  // inclusive.
  std::vector<Complex> z(static_cast<std::size_t>(padded), 0.0);
  for (std::size_t t = 0; t < x.size(); ++t) z[t] = x[t];
  const std::vector<Complex> f = direct_dft(z, false);  // sign does not change the modulus
  std::vector<double> out;
  for (int k = 0; k <= padded / 2; ++k)
    out.push_back(std::norm(f[static_cast<std::size_t>(k)]) / (2.0 * std::numbers::pi * double(x.size())));
  return out;
}

// Circular smoothing of the full-circle values (length N) by the kernel
// (1, 6, 15, 20, 15, 6, 1)/64 of three modified-Daniell passes of m = 1.
template <class T>
T automatic_circular(const std::vector<T>& circle, int k) {
  // One pass with m = 1 has the weights (1, 2, 1)/4; applying it three times gives these binomial
  // weights, which add up to 64.
  const double w[] = {1, 6, 15, 20, 15, 6, 1};
  const int n = static_cast<int>(circle.size());
  T sum{};
  // The remainder of a negative index is negative in C++, so n is added before a second remainder.
  // With k = 0, j = -3 and n = 64 this gives -3, then 61.
  for (int j = -3; j <= 3; ++j) sum += circle[static_cast<std::size_t>(((k + j) % n + n) % n)] * (w[j + 3] / 64.0);
  return sum;
}

SmoothingSpec automatic() {
  SmoothingSpec s;
  s.mode = DaniellMode::automatic;
  s.passes = kAutomaticPasses;
  s.half_lengths.fill(1);
  return s;
}

TEST(SeriesSpectrum, PeriodogramAndSpectrumOfHormoneSeries) {
  auto column = std::make_unique<FourierColumn>();
  SpectrumSize size;
  FrequencyScale scale;
  ASSERT_EQ(series_spectrum_values(kHormone, 1, 48, *column, automatic(), size, scale), 0);
  EXPECT_EQ(size.padded, 64);
  EXPECT_EQ(size.frequencies, 33);
  // The frequency step follows the padded length 64, not the 48 cases.
  EXPECT_FLOAT_EQ(scale.step, 3.141593f * 2.0f / 64.0f);

  const std::vector<double> expected = reference_periodogram(kHormone, 64);
  // The series keeps its mean, so the value at frequency 0 dominates and sets the scale of the
  // tolerance.
  for (int k = 1; k <= 33; ++k)
    EXPECT_NEAR(column->periodogram[static_cast<std::size_t>(k - 1)], expected[static_cast<std::size_t>(k - 1)],
                1e-5 * expected[0])
        << k;
  // Published values of this series.
  const double periodogram[] = {44.00316, 3.590328, 1.939324, 0.8551688, 0.2000331, 0.6039944};
  // The first magnitude is the mean times n / N, 2.4 * 48 / 64 = 1.8. Its periodogram value is
  // 1.8^2 * 64^2 / (2 * pi * 48) = 44.003.
  const double magnitude[] = {1.8, 0.5141592, 0.3778817, 0.2509323};
  const double phase[] = {0.0, -2.480461, -1.624829, -0.5229382};
  const double spectrum[] = {15.8243, 12.33994, 5.857538, 1.851151, 0.653179, 0.3780926};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(column->periodogram[k], periodogram[k], 1e-5 * periodogram[k]) << k + 1;
    EXPECT_NEAR(column->spectrum[k], spectrum[k], 1e-5 * spectrum[k]) << k + 1;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(column->magnitude[k], magnitude[k], 1e-5 * magnitude[k]) << k + 1;
    EXPECT_NEAR(column->phase[k], phase[k], 1e-5) << k + 1;
  }
  // The value at pi is some ten thousand times smaller than the one at frequency 0, so rounding
  // weighs more and the relative tolerance is wider.
  EXPECT_NEAR(column->periodogram[32], 0.003315728, 1e-3 * 0.003315728);

  // Away from the ends the smoothing is the circular kernel's; the
  // periodogram is even about 0 and pi, so its circle is its reflection.
  std::vector<double> circle(64);
  // Index 32 is the turning point: index 33 takes the value of 31, and index 63 that of 1.
  for (int k = 0; k < 64; ++k) circle[static_cast<std::size_t>(k)] = expected[static_cast<std::size_t>(k <= 32 ? k : 64 - k)];
  for (int k = 1; k <= 33; ++k) {
    const double want = automatic_circular(circle, k - 1);
    EXPECT_NEAR(column->spectrum[static_cast<std::size_t>(k - 1)], want, 1e-5 * expected[0]) << k;
  }
  const double interior[] = {0.2098501, 0.2225853, 0.173886};
  // The published interior values belong to frequencies 10 .. 12 counted from 1, hence the offset
  // 9.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(column->spectrum[9 + i], interior[i], 1e-5 * interior[i]);
}

TEST(SeriesSpectrum, OffSpectrumIsPeriodogramAndPaddingIsCleared) {
  auto column = std::make_unique<FourierColumn>();
  column->re.fill(5.0f);  // stale values beyond the series must not enter
  const std::vector<float> x = pseudo_random(1000, 11u);
  SpectrumSize size;
  FrequencyScale scale;
  // A default SmoothingSpec means no smoothing, so the spectrum below is compared with the
  // periodogram for exact equality.
  ASSERT_EQ(series_spectrum_values(x, 1, 1000, *column, SmoothingSpec{}, size, scale), 0);
  EXPECT_EQ(size.padded, 1024);
  EXPECT_EQ(size.frequencies, 513);
  const std::vector<double> expected = reference_periodogram(x, 1024);
  double largest = 0.0;
  for (double v : expected) largest = std::max(largest, v);
  for (std::size_t k = 0; k < 513; ++k) {
    EXPECT_NEAR(column->periodogram[k], expected[k], 2e-5 * largest) << k + 1;
    EXPECT_EQ(column->spectrum[k], column->periodogram[k]) << k + 1;
  }
}

TEST(SeriesSpectrum, ZeroCoefficientStops) {
  auto column = std::make_unique<FourierColumn>();
  // Four cases need no padding, and their sum is exactly zero, so the coefficient at frequency 0
  // vanishes in both parts. The routine reports that with status 1.
  const std::vector<float> x = {1, -1, 1, -1};
  SpectrumSize size;
  FrequencyScale scale;
  EXPECT_EQ(series_spectrum_values(x, 1, 4, *column, SmoothingSpec{}, size, scale), 1);
  SpectrumSize empty;
  // An empty stretch gives the same status 1, so the zero case count is what tells the two apart.
  EXPECT_EQ(series_spectrum_values(x, 3, 2, *column, SmoothingSpec{}, empty, scale), 1);
  EXPECT_EQ(empty.cases, 0);
}

TEST(DaniellImpulseResponse, WeightsAndLengths) {
  std::array<float, kMostImpulseWeights> weights{}, work{};
  int count = 0;
  float first_value = 0.0f, step = 0.0f;
  compute_daniell_impulse_response(count, weights, work, automatic(), 64, first_value, step);
  // Three passes of half length 1 reach three places to each side; one zero weight at each end
  // makes 2 * 3 + 1 + 2 = 9. The weights are centred, so the first one lies four steps below zero.
  ASSERT_EQ(count, 9);
  const double expected[] = {0, 1, 6, 15, 20, 15, 6, 1, 0};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(weights[i], expected[i] / 64.0, 1e-7) << i + 1;
  EXPECT_FLOAT_EQ(step, 3.141593f * 2.0f / 64.0f);
  EXPECT_FLOAT_EQ(first_value, -4.0f * step);

  struct Case {
    int passes, length;
  };
  // The length is 2 * passes * 10 + 3: 43 for two passes and 203 for ten. The latter exceeds the
  // padded length of 128, which does not limit the count.
  for (const Case& c : {Case{2, 43}, Case{10, 203}}) {
    SmoothingSpec s;
    s.mode = DaniellMode::manual;
    s.passes = static_cast<std::int16_t>(c.passes);
    s.half_lengths.fill(10);
    compute_daniell_impulse_response(count, weights, work, s, 128, first_value, step);
    EXPECT_EQ(count, c.length);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += weights[static_cast<std::size_t>(i)];
    // Weights that add up to 1 leave the level of a spectrum unchanged by the smoothing.
    EXPECT_NEAR(sum, 1.0, 1e-5) << c.passes;
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[static_cast<std::size_t>(count - 1)], 0.0f);
  }
}

// Keeps the results of a run together with its status, so that each test can stop on a failed
// status before reading the columns.
struct CrossRun {
  std::unique_ptr<FourierResults> results = std::make_unique<FourierResults>();
  SpectrumSize size;
  FrequencyScale scale;
  int status = 0;
};

CrossRun run_cross(const std::vector<float>& x, const std::vector<float>& y, int first, int last,
                   const SmoothingSpec& s) {
  CrossRun run;
  FrequencyScale ignored;
  // Both single spectra must exist before the cross spectrum, which takes their columns and the
  // size they fill in. The checks are EXPECT because ASSERT can't be used in a function that
  // returns a value.
  EXPECT_EQ(series_spectrum_values(x, first, last, run.results->x, s, run.size, ignored), 0);
  EXPECT_EQ(series_spectrum_values(y, first, last, run.results->y, s, run.size, ignored), 0);
  run.status = cross_spectrum_values(run.results->x, run.results->y, run.results->xy, run.size, s, run.scale);
  return run;
}

TEST(CrossSpectrum, SameAndOppositeSeries) {
  const std::vector<float> x = pseudo_random(300, 5u);
  std::vector<float> minus_x;
  for (float v : x) minus_x.push_back(-v);
  // The overlap of 1..100 and 51..300: n 50.
  for (const SmoothingSpec& s : {SmoothingSpec{}, automatic()}) {
    const CrossRun same = run_cross(x, x, 51, 100, s);
    ASSERT_EQ(same.status, 0);
    EXPECT_EQ(same.size.cases, 50);
    EXPECT_EQ(same.size.padded, 64);
    EXPECT_EQ(same.size.frequencies, 33);
    // This is 2 * pi / 64, written as pi / 32.
    EXPECT_FLOAT_EQ(same.scale.step, 3.141593f / 32.0f);
    const CrossRun opposite = run_cross(x, minus_x, 51, 100, s);
    ASSERT_EQ(opposite.status, 0);
    const FourierColumn& sx = same.results->x;
    for (std::size_t k = 0; k < 33; ++k) {
      const FourierColumn& a = same.results->xy;
      // A series crossed with itself has a real, positive cross spectrum equal to its own
      // spectrum, so the quadrature part and the phase vanish. In the xy column the spectrum
      // member holds the coherency, which is 1 here.
      EXPECT_NEAR(a.im[k], 0.0, 1e-6 * sx.spectrum[k]) << k + 1;
      EXPECT_NEAR(a.phase[k], 0.0, 1e-6) << k + 1;
      EXPECT_NEAR(a.magnitude[k], sx.spectrum[k], 1e-5 * sx.spectrum[k]) << k + 1;
      EXPECT_NEAR(a.spectrum[k], 1.0, 1e-5) << k + 1;
      const FourierColumn& b = opposite.results->xy;
      EXPECT_NEAR(b.re[k], -sx.spectrum[k], 1e-5 * sx.spectrum[k]) << k + 1;
      // A negative real value has the phase pi or -pi, depending on the sign of a tiny imaginary
      // part, so the modulus is compared.
      EXPECT_NEAR(std::fabs(b.phase[k]), std::numbers::pi, 1e-5) << k + 1;
      EXPECT_NEAR(b.spectrum[k], 1.0, 1e-5) << k + 1;
    }
  }
}

TEST(CrossSpectrum, UnsmoothedCoherencyIsOneAndInteriorMatchesReference) {
  // y follows x two cases later, plus noise of its own.
  const std::vector<float> noise = pseudo_random(72, 21u);
  // Two values more than the 72 cases, because x reads base[t + 2] up to t = 71. The sine terms
  // carry the same delay: 2 * 0.4 = 0.8.
  const std::vector<float> base = pseudo_random(74, 8u);
  std::vector<float> x, y;
  for (std::size_t t = 0; t < 72; ++t) {
    x.push_back(base[t + 2] + 0.5f * std::sin(0.4f * float(t)));
    y.push_back(base[t] + 0.5f * std::sin(0.4f * float(t) - 0.8f) + 0.3f * noise[t]);
  }
  const CrossRun raw = run_cross(x, y, 1, 72, SmoothingSpec{});
  ASSERT_EQ(raw.status, 0);
  // Without smoothing each frequency stands alone, and |fx * conj(fy)| equals sqrt(|fx|^2 *
  // |fy|^2) for any pair of series. Coherency says something about the series only after
  // averaging.
  for (std::size_t k = 0; k < 65; ++k) EXPECT_NEAR(raw.results->xy.spectrum[k], 1.0, 1e-4) << k + 1;

  const CrossRun run = run_cross(x, y, 1, 72, automatic());
  ASSERT_EQ(run.status, 0);
  const int padded = 128;
  std::vector<Complex> zx(padded, 0.0), zy(padded, 0.0);
  for (std::size_t t = 0; t < 72; ++t) zx[t] = x[t], zy[t] = y[t];
  const std::vector<Complex> fx = direct_dft(zx, true), fy = direct_dft(zy, true);
  // direct_dft has divided each coefficient by N, so N^2 undoes that and leaves the periodogram
  // scale 1 / (2 * pi * n). For N 128 and n 72 the factor is about 36.2.
  const double f = double(padded) * padded / (2.0 * 72 * std::numbers::pi);
  std::vector<Complex> cross(padded);
  std::vector<double> px(padded), py(padded);
  for (std::size_t k = 0; k < std::size_t(padded); ++k) {
    // The conjugate is on y, so the phase is that of x minus that of y; swapping the two would
    // flip the sign of the quadrature part.
    cross[k] = fx[k] * std::conj(fy[k]) * f;
    px[k] = std::norm(fx[k]) * f;
    py[k] = std::norm(fy[k]) * f;
  }
  // Reflection at both ends (odd for the quadrature) is what conjugate
  // symmetry gives on the full circle, so the circular kernel holds at every k.
  for (int k = 1; k <= 65; ++k) {
    const Complex c = automatic_circular(cross, k - 1);
    // The complex values are averaged before the modulus is taken. Neighbouring phases that differ
    // partly cancel, which pulls the coherency below 1.
    const double coherency = std::abs(c) / std::sqrt(automatic_circular(px, k - 1) * automatic_circular(py, k - 1));
    const auto i = static_cast<std::size_t>(k - 1);
    EXPECT_NEAR(run.results->xy.re[i], c.real(), 1e-5 * std::abs(c) + 1e-6) << k;
    EXPECT_NEAR(run.results->xy.im[i], c.imag(), 1e-5 * std::abs(c) + 1e-6) << k;
    // Phases just below pi and just above -pi are nearly equal but differ by almost 2 * pi; the
    // remainder brings such a difference back to near zero.
    EXPECT_NEAR(std::remainder(run.results->xy.phase[i] - std::arg(c), 2.0 * std::numbers::pi), 0.0, 1e-4) << k;
    EXPECT_NEAR(run.results->xy.spectrum[i], coherency, 1e-4) << k;
  }
}

TEST(CrossSpectrum, ZeroSpectrumGivesNotComputed) {
  const std::vector<float> amplitude = {1.0f, 2.0f, 3.0f}, sx = {1.0f, 0.0f, 4.0f}, sy = {4.0f, 1.0f, 0.0f};
  std::vector<float> coherency(3);
  compute_coherency(amplitude, sx, sy, coherency, 3);
  // 1 / sqrt(1 * 4) = 0.5. In the other two places one of the spectra is zero, so the marker is
  // stored in place of a quotient.
  EXPECT_FLOAT_EQ(coherency[0], 0.5f);
  EXPECT_EQ(coherency[1], not_computed_marker4());
  EXPECT_EQ(coherency[2], not_computed_marker4());
}

TEST(SynthesiseSeries, AnalysisThenSynthesisGivesSeriesBack) {
  // Power-of-two length: the real and imaginary parts synthesise the series.
  auto column = std::make_unique<FourierColumn>();
  const std::vector<float> x = pseudo_random(64, 17u);
  transform_series(x, 1, 64, *column);
  // The first 64 places of the column are copied out, since the synthesis overwrites the parts it
  // is given.
  std::vector<float> re(column->re.begin(), column->re.begin() + 64), im(column->im.begin(), column->im.begin() + 64);
  ASSERT_EQ(synthesise_series(re, im, 1, 64), 0);
  for (std::size_t t = 0; t < 64; ++t) {
    EXPECT_NEAR(re[t], x[t], 1e-5) << t;
    EXPECT_NEAR(im[t], 0.0, 1e-5) << t;
  }

  // A stretch of 5 at place 3: places 8 .. 10 are cleared before the synthesis.
  std::vector<float> r = {9, 9, 1, 2, 3, 4, 5, 7, 7, 7}, i = {9, 9, 0.5f, 0, -1, 0, 2, 7, 7, 7};
  std::vector<Complex> z;
  // Indices 2 .. 6 are places 3 .. 7. The reference is padded with zeros to 8, so the stale sevens
  // that follow would spoil the match if they entered the synthesis.
  for (std::size_t t = 2; t < 7; ++t) z.emplace_back(r[t], i[t]);
  z.resize(8, 0.0);
  const std::vector<Complex> expected = direct_dft(z, false);
  ASSERT_EQ(synthesise_series(r, i, 3, 7), 0);
  EXPECT_EQ(r[0], 9.0f);
  // Five cases go in and eight come out, at places 3 .. 10, so the arrays need room for the padded
  // length.
  for (std::size_t t = 0; t < 8; ++t) {
    EXPECT_NEAR(r[t + 2], expected[t].real(), 1e-5) << t;
    EXPECT_NEAR(i[t + 2], expected[t].imag(), 1e-5) << t;
  }
  // A stretch from 4 to 3 is empty and gives status 1, as in the transform.
  EXPECT_EQ(synthesise_series(r, i, 4, 3), 1);
}

}  // namespace
}  // namespace qta
