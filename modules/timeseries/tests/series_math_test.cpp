// Shared series routines and the transformation computations, against
// values worked out by hand or from textbook formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/transformation_math.h"

namespace qta {
namespace {

// Checks the numerical routines behind the series transformations on short series whose results
// can be worked out by hand. The routines mostly change a vector in place over a range of places
// counted from 1, so place p is element p - 1. Those that shorten the series also move first and
// last, and the tests check both the range and the values. expect_places does most of the
// comparing.
constexpr double kTol = 1e-5;  // 4-byte results

// The first expected value belongs to place first, and only as many places are compared as there
// are expected values. The tolerance is absolute up to a size of 1 and relative above it: for 12
// it is 1.2e-4.
void expect_places(const std::vector<float>& s, int first, const std::vector<double>& expected, double tol = kTol) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(s[static_cast<std::size_t>(first - 1) + i], expected[i], tol * std::max(1.0, std::fabs(expected[i])))
        << "place " << first + static_cast<int>(i);
}

// Results stay at their own places and the range shrinks instead. Lag 1 gives 4 - 1 = 3 at place 2
// and first becomes 2; lag -1 gives 1 - 4 = -3 at place 1 and last becomes 3. Lag 0 subtracts each
// value from itself.
TEST(DifferenceAtLag, BothDirectionsAndZero) {
  struct Case {
    int lag;
    std::int16_t first, last;
    std::vector<double> values;
  };
  for (const Case& c : {Case{1, 2, 4, {3, 5, 7}}, Case{-1, 1, 3, {-3, -5, -7}}, Case{0, 1, 4, {0, 0, 0, 0}},
                        Case{2, 3, 4, {8, 12}}}) {
    std::vector<float> s{1, 4, 9, 16};
    std::int16_t first = 1, last = 4;
    difference_at_lag(first, last, s, c.lag);
    EXPECT_EQ(first, c.first) << c.lag;
    EXPECT_EQ(last, c.last) << c.lag;
    expect_places(s, first, c.values);
  }
}

// The integration receives only the series, the narrowed range and the lag, so its starting values
// must survive in the places the difference gave up: 1 to 12 for lag 12, 28 to 30 for lag -3.
TEST(IntegrateAtLag, UndoesTheDifferenceAtEitherSign) {
  for (int lag : {1, -1, 12, -3}) {
    std::vector<float> s(30);
    for (int i = 0; i < 30; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i * 0.7) * 10 + i);
    const std::vector<float> original = s;
    std::int16_t first = 1, last = 30;
    difference_at_lag(first, last, s, lag);
    integrate_at_lag(first, last, s, lag);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 30);
    for (int i = 0; i < 30; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(i)], original[static_cast<std::size_t>(i)], 1e-4);
  }
}

TEST(SmoothDaniell, HalfLengthOneWithEvenAndOddReflection) {
  const std::vector<float> x{1, 2, 4, 8};
  // The sign changes only the reflected neighbours, hence only the end places: place 1 is 1.5 for
  // an even reflection and 0.5 for an odd one.
  for (float sign : {1.0f, -1.0f}) {
    std::vector<float> out(4), work(4);
    smooth_daniell(x, out, work, 4, 1, sign, 0);
    // y_i = (x_i + (x_{i-1} + x_{i+1}) / 2) / 2, x_0 = s x_2, x_5 = s x_3.
    const double x0 = sign * 2.0, x5 = sign * 4.0;
    expect_places(out, 1, {(1 + 0.5 * (x0 + 2)) / 2, (2 + 0.5 * (1 + 4)) / 2, (4 + 0.5 * (2 + 8)) / 2,
                           (8 + 0.5 * (4 + x5)) / 2});
  }
}

TEST(SmoothDaniell, WeightsOfHalfLengthTwoInsideAndRepeatedReflections) {
  // Interior: 1/8, 1/4, 1/4, 1/4, 1/8.
  std::vector<float> x(9, 0.0f);
  // An impulse of 8 at place 5 turns the weights into whole numbers at places 3 to 7, far enough
  // from the ends that no reflection takes part.
  x[4] = 8.0f;
  std::vector<float> out(9), work(9);
  smooth_daniell(x, out, work, 9, 2, 1.0f, 0);
  expect_places(out, 3, {1, 2, 2, 2, 1});
  // m >= n: the reflections repeat and a constant stays constant.
  std::vector<float> c(3, 5.0f), co(3), cw(3);
  smooth_daniell(c, co, cw, 3, 7, 1.0f, 0);
  expect_places(co, 1, {5, 5, 5});
  // m <= 0 leaves the destination alone.
  std::vector<float> d(3, -1.0f);
  smooth_daniell(c, d, cw, 3, 0, 1.0f, 0);
  expect_places(d, 1, {-1, -1, -1});
}

// With one value all neighbours reflect onto it, and as the weights add up to 1 the value comes
// back unchanged.
TEST(SmoothDaniell, OneValueReflectsOntoItself) {
  std::vector<float> x{3.0f}, out(1), work(1);
  smooth_daniell(x, out, work, 1, 2, 1.0f, 0);
  EXPECT_FLOAT_EQ(out[0], 3.0f);
}

// An index below 1 becomes 2 - i and one above n becomes 2n - i, with the sign applied at each
// reflection: 0 goes to 2, and 5 goes to 8 - 5 = 3, which gives -30.
TEST(ReflectedValue, AboutTheEndPoints) {
  const std::vector<float> w{10, 20, 30, 40};
  EXPECT_FLOAT_EQ(reflected_value(w, 0, 4, 1.0f, 0), 20.0f);
  EXPECT_FLOAT_EQ(reflected_value(w, 5, 4, -1.0f, 0), -30.0f);
  EXPECT_FLOAT_EQ(reflected_value(w, -4, 4, -1.0f, 0), 20.0f);  // -4 -> 6 -> 2: two reflections
}

TEST(SizeTests, ValuesTooLargeAndOverflow) {
  EXPECT_FALSE(values_too_large(1.0E14f, -1.0E14f));
  EXPECT_TRUE(values_too_large(0.0f, -2.0E14f));
  EXPECT_FALSE(overflow_expected(0.0f, 100.0f));
  EXPECT_TRUE(overflow_expected(1.0E-30f, -2.0f));   // 1E60
  EXPECT_FALSE(overflow_expected(1.0E20f, -1.0f));   // 1E-20
  // 1E16 would fit in a 4-byte float, so the limit tested here lies well below the range of the
  // type.
  EXPECT_TRUE(overflow_expected(1.0E8f, 2.0f));
  EXPECT_FALSE(exponent_overflow_expected(-30.0f, 30.0f));
  EXPECT_TRUE(exponent_overflow_expected(0.0f, 40.0f));
  EXPECT_TRUE(exponent_overflow_expected(-40.0f, 0.0f));
}

TEST(Power, RefusalsAndWholeExponentsOfNegativeValues) {
  std::vector<float> s{0, 1, 4, 9};
  // A minimum of 0 is enough for this refusal when the exponent is not whole; no value of s is
  // negative.
  EXPECT_EQ(check_power(s, 1, 4, 0, 9, 0.5f), PowerRefusal::kNegativeToReal);
  EXPECT_EQ(check_power(s, 1, 4, 0, 9, 2.0f), PowerRefusal::kNone);
  EXPECT_EQ(check_power(s, 1, 4, 0, 9, -1.0f), PowerRefusal::kZeroToNegative);
  std::vector<float> tiny{1.0E-30f, 1.0f};
  EXPECT_EQ(check_power(tiny, 1, 2, 1.0E-30f, 1.0f, -2.0f), PowerRefusal::kOverflow);
  std::vector<float> neg{-2, 3};
  // A whole exponent is allowed for negative values and keeps the sign of an odd power: -2 cubed
  // is -8.
  raise_to_power(neg, 1, 2, 3.0f, -2.0f);
  expect_places(neg, 1, {-8, 27});
}

// The squared deviations add up to 32, and 32 / 8 = 4 gives an SD of 2. A divisor of n - 1 would
// give about 2.14 and fail.
TEST(Statistics, DivisorNAndTheChartScale) {
  const std::vector<float> s{2, 4, 4, 4, 5, 5, 7, 9};
  const SeriesMoments m = series_statistics(s, 1, 8);
  EXPECT_NEAR(m.mean, 5.0, kTol);
  EXPECT_NEAR(m.sd, 2.0, kTol);  // population SD of the textbook example
  EXPECT_FLOAT_EQ(m.minimum, 2.0f);
  EXPECT_FLOAT_EQ(m.maximum, 9.0f);
  // A range of one place yields 0 for the mean as well, not the value found there.
  const SeriesMoments one = series_statistics(s, 3, 3);
  EXPECT_EQ(one.mean, 0.0f);
  EXPECT_EQ(one.sd, 0.0f);
  // Equal limits give a step of 1 instead of 0; otherwise the step is slightly larger than range /
  // 19.
  EXPECT_FLOAT_EQ(plot_step(3.0f, 3.0f, 19), 1.0f);
  EXPECT_NEAR(plot_step(0.0f, 19.0f, 19), 1.0001, 1e-6);
}

TEST(AddConstant, DefaultMakesTheMinimumSmallAndPositive) {
  std::vector<float> s{-5, 0, 5};
  const float a = std::fabs(-5.0f) * 1.0E-6f - (-5.0f);
  add_constant(s, 1, 3, a);
  // Near 5 neighbouring 4-byte floats lie about 4.8E-7 apart, so the small sum cannot be expected
  // closer than this tolerance.
  EXPECT_NEAR(s[0], 5.0E-6, 1e-6);  // 5.000005 in 4 bytes
  EXPECT_GT(s[0], 0.0f);
}

TEST(Trend, ResidualsOfTheLeastSquaresLine) {
  // x = 1, 3, 2, 5, 4 on t = 1..5: Sxt = 8, Stt = 10, b = 0.8, a = 0.6 (by hand).
  std::vector<float> s{1, 3, 2, 5, 4};
  double a = 0, b = 0;
  ASSERT_TRUE(trend_line(s, 1, 5, a, b));
  EXPECT_NEAR(b, 0.8, 1e-12);
  EXPECT_NEAR(a, 0.6, 1e-12);
  subtract_line(s, 1, 5, a, b);
  expect_places(s, 1, {-0.4, 0.8, -1.0, 1.2, -0.6});
  // A single place has no spread in t, so no slope exists and the routine reports false.
  EXPECT_FALSE(trend_line(s, 3, 3, a, b));
}

TEST(MovingMean, CutWindowsUseTheWeightsThatRemain) {
  std::vector<float> s{1, 2, 4, 8, 16};
  moving_mean(s, 1, 5, std::vector<double>{1, 1, 1});
  // First place: (1 + 2) / 2; last: (8 + 16) / 2.
  expect_places(s, 1, {1.5, 7.0 / 3, 14.0 / 3, 28.0 / 3, 12});
  // Two points: centre 1, the window is t, t + 1.
  std::vector<float> t{1, 3, 7};
  moving_mean(t, 1, 3, std::vector<double>{1, 1});
  expect_places(t, 1, {2, 5, 7});
  // A place whose remaining weights are all 0 keeps its value.
  std::vector<float> u{1, 3, 7};
  moving_mean(u, 1, 3, std::vector<double>{1, 0, 0});
  // Place 3 receives 3, the original value of place 2, and not the 1 just computed there: the
  // means must be taken from unsmoothed values.
  expect_places(u, 1, {1, 1, 3});
}

TEST(MovingMedian, OddEvenAndCutWindows) {
  std::vector<float> s{5, 1, 9, 3, 7};
  moving_median(s, 1, 5, 3);
  // Cut windows: 5,1 -> 3; 3,7 -> 5.
  expect_places(s, 1, {3, 5, 3, 7, 5});
  std::vector<float> e{4, 1, 3, 2, 8, 6};
  moving_median(e, 1, 6, 4);  // centre 3: window t-2 .. t+1
  // An even number of values takes the mean of the middle two: at place 5 the window 3, 2, 8, 6
  // gives (3 + 6) / 2 = 4.5.
  expect_places(e, 1, {2.5, 3, 2.5, 2.5, 4.5, 6});
}

TEST(Filter4253H, SmoothsAnOutlierAwayAndKeepsALine) {
  std::vector<float> line(12);
  std::iota(line.begin(), line.end(), 1.0f);
  std::vector<float> copy = line;
  filter_4253h(copy, 1, 12);
  // Only places 4 to 9 are checked, since the cut windows near the ends may bend the line.
  for (int i = 4; i <= 9; ++i) EXPECT_NEAR(copy[static_cast<std::size_t>(i - 1)], i, 1e-5) << i;
  std::vector<float> spike(11, 2.0f);
  spike[5] = 100.0f;
  filter_4253h(spike, 1, 11);
  for (float v : spike) EXPECT_NEAR(v, 2.0, 1e-6);
}

TEST(Daniell, PassesAndDefaultHalfLengths) {
  EXPECT_EQ(default_daniell_half_length(1, 3), 1);
  EXPECT_EQ(default_daniell_half_length(2, 3), 2);
  EXPECT_EQ(default_daniell_half_length(3, 3), 1);
  EXPECT_EQ(default_daniell_half_length(1, 1), 1);
  // Valid places 3 .. 11 of a longer array: an impulse spreads by 1/8, 1/4, ...
  std::vector<float> s(14, 0.0f);
  s[6] = 8.0f;  // place 7
  // The range makes place 3 the first point of the smoothing, and place 1 outside it must stay as
  // it was.
  daniell_passes(s, 3, 11, std::vector<int>{2});
  expect_places(s, 5, {1, 2, 2, 2, 1});
  EXPECT_FLOAT_EQ(s[0], 0.0f);
}

TEST(Taper, SevenCasesOfAHundredAtFifteenPercent) {
  // The percentage is shared between both ends and rounded down: 100 x 0.15 / 2 = 7.5 gives 7, and
  // 4 cases give 0.3, hence 0.
  EXPECT_EQ(tapered_cases(100, 15.0f), 7);
  EXPECT_EQ(tapered_cases(100, 20.0f), 10);
  EXPECT_EQ(tapered_cases(4, 15.0f), 0);  // refused by the entry
  std::vector<float> s(100, 1.0f);
  taper_series(s, 1, 100, 7);
  // Split cosine bell: w_i = (1 - cos(pi (2i - 1) / (2m))) / 2.
  for (int i = 1; i <= 7; ++i) {
    const double w = (1 - std::cos(M_PI * (2 * i - 1) / 14.0)) / 2;
    EXPECT_NEAR(s[static_cast<std::size_t>(i - 1)], w, 1e-6);
    // The same weights run inwards from the other end, so place 100 gets the smallest, about
    // 0.0125. Places 8 and 93 are the first on either side left at full size.
    EXPECT_NEAR(s[static_cast<std::size_t>(100 - i)], w, 1e-6);
  }
  EXPECT_FLOAT_EQ(s[7], 1.0f);
  EXPECT_FLOAT_EQ(s[92], 1.0f);
}

TEST(Residuals, RegressionOnTheOtherSeriesAtALag) {
  // y(t) = 3 + 2 x(t - 1) exactly over the common range 2 .. 6.
  const std::vector<float> x{1, 4, 2, 8, 5, 7};
  // The first value has no partner x(0) and lies outside the common range, so its 0 must not
  // influence the line.
  std::vector<float> y{0, 5, 11, 7, 19, 13};
  const ResidualRange r = residual_range(1, 6, 1, 6, 1);
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.last, 6);
  double a = 0, b = 0;
  ASSERT_TRUE(residual_line(y, x, r, 1, a, b));
  EXPECT_NEAR(a, 3.0, 1e-9);
  EXPECT_NEAR(b, 2.0, 1e-9);
  subtract_regression(y, x, r, 1, a, b);
  expect_places(y, 2, {0, 0, 0, 0, 0}, 1e-5);
  const std::vector<float> flat(6, 2.0f);
  // A constant x has no variance and therefore no slope, which is reported as false.
  EXPECT_FALSE(residual_line(y, flat, r, 1, a, b));
  // At lag -2 the partner is x(t + 2), so t may go no further than 6 - 2 = 4.
  const ResidualRange back = residual_range(1, 6, 1, 6, -2);
  EXPECT_EQ(back.first, 1);
  EXPECT_EQ(back.last, 4);
}

TEST(MeanAndScale, StandardizeHasMeanZeroAndSdOne) {
  std::vector<float> s{2, 4, 4, 4, 5, 5, 7, 9};
  double mean = 0, variance = 0;
  mean_and_variance(s, 1, 8, mean, variance);
  EXPECT_DOUBLE_EQ(mean, 5.0);
  EXPECT_DOUBLE_EQ(variance, 4.0);
  // The last argument is the divisor, here the square root of 4: the first value becomes (2 - 5) /
  // 2 = -1.5.
  subtract_value(s, 1, 8, mean, std::sqrt(variance));
  expect_places(s, 1, {-1.5, -0.5, -0.5, -0.5, 0, 0, 1, 2});
}

}  // namespace
}  // namespace qta
