// Transformation computations.
#include "modules/timeseries/transformation_math.h"

#include <algorithm>
#include <cmath>

#include "modules/timeseries/series_routines.h"

namespace qta {

namespace {

// Computes the transformations on places first to last of a series, both included and counted from
// 1, and writes the results back in place. Sums are kept in double because the series is single
// precision. Checks such as check_power() are separate from the routines that change values, so
// they have to run beforehand. Line fits return coefficients that a matching subtract routine then
// applies.
constexpr double kTinyVariance = 1.0e-30;
constexpr float kStatisticsStart = 1.0E30f;
constexpr float kPlotStepFactor = 1.0001f;
constexpr float kSmallestPlotStep = 1.0E-6f;
constexpr float kOverflowDigits = 15.0f;
constexpr float kEulerNumber = 2.71829f;  // the module's constant, single precision
constexpr float kPi = 3.141593f;

// Place 1 is element 0. There is no range check, so a place must lie between 1 and the span's
// size.
float& at(std::span<float> s, int place) { return s[static_cast<std::size_t>(place - 1)]; }
float at(std::span<const float> s, int place) { return s[static_cast<std::size_t>(place - 1)]; }

}  // namespace

// The variance is the mean square less the squared mean, with divisor n: for 1, 2, 3 it is 14 / 3
// - 4 = 0.667. Below two cases even the mean is returned as 0. A variance that rounding leaves at
// or below the tiny limit gives an sd of 0.
void moments_from_sums(double sum, double sum_of_squares, int n, float& mean, float& sd) {
  if (n < 2) {
    mean = 0.0f;
    sd = 0.0f;
    return;
  }
  const double m = sum / n;
  const double variance = sum_of_squares / n - m * m;
  mean = static_cast<float>(m);
  sd = variance > kTinyVariance ? static_cast<float>(std::sqrt(variance)) : 0.0f;
}

SeriesMoments series_statistics(std::span<const float> series, int first, int last) {
  SeriesMoments r{kStatisticsStart, -kStatisticsStart, 0.0f, 0.0f};
  double sum = 0.0;
  double squares = 0.0;
  for (int t = first; t <= last; ++t) {
    const float v = at(series, t);
    r.minimum = std::min(r.minimum, v);
    r.maximum = std::max(r.maximum, v);
    sum += v;
    squares += static_cast<double>(v) * v;
  }
  moments_from_sums(sum, squares, last - first + 1, r.mean, r.sd);
  return r;
}

// The slight stretch keeps the maximum inside the last row: a range of 10 over 10 rows gives
// 1.0001, and 10 / 1.0001 is just under 10. A constant series gets a step of 1, so dividing by it
// stays possible.
float plot_step(float minimum, float maximum, int rows) {
  const float step = (maximum - minimum) / static_cast<float>(rows) * kPlotStepFactor;
  return step > kSmallestPlotStep ? step : 1.0f;
}

bool overflow_expected(float v, float a) {
  // The logarithm of 0 is minus infinity, which a negative power would turn into an overflow.
  if (v == 0.0f) return false;
  // Estimates the decimal digits of the result: 1000 to the power 5 gives 15 and passes, to the
  // power 6 gives 18 and is refused.
  return std::log10(std::fabs(v)) * a > kOverflowDigits;
}

bool exponent_overflow_expected(float minimum, float maximum) {
  const float digits = std::log10(kEulerNumber);
  // One unit of exponent adds about 0.434 digits, so the limit is near 34.5. The sign is ignored,
  // so -40 is refused like 40.
  return digits * std::fabs(minimum) > kOverflowDigits || digits * std::fabs(maximum) > kOverflowDigits;
}

PowerRefusal check_power(std::span<const float> series, int first, int last, float minimum, float maximum, float a) {
  if (a < 0.0f) {
    for (int t = first; t <= last; ++t)
      if (at(series, t) == 0.0f) return PowerRefusal::kZeroToNegative;
  }
  if (overflow_expected(minimum, a) || overflow_expected(maximum, a)) return PowerRefusal::kOverflow;
  // A minimum of 0 counts here too, so 0 to the power 0.5 is refused along with negative values.
  if (minimum <= 0.0f && a != std::round(a)) return PowerRefusal::kNegativeToReal;
  return PowerRefusal::kNone;
}

void add_constant(std::span<float> series, int first, int last, float a) {
  for (int t = first; t <= last; ++t) at(series, t) += a;
}

void raise_to_power(std::span<float> series, int first, int last, float a, float minimum) {
  // With a minimum of 0 or less, check_power() lets only whole powers through; the rounding keeps
  // the exponent whole, since pow() of a negative base and a fraction is not a number.
  const double e = minimum <= 0.0f ? std::round(static_cast<double>(a)) : static_cast<double>(a);
  for (int t = first; t <= last; ++t) at(series, t) = static_cast<float>(std::pow(static_cast<double>(at(series, t)), e));
}

void take_square_root(std::span<float> series, int first, int last) {
  for (int t = first; t <= last; ++t) at(series, t) = std::sqrt(at(series, t));
}

void take_ln(std::span<float> series, int first, int last) {
  for (int t = first; t <= last; ++t) at(series, t) = std::log(at(series, t));
}

void take_exponent(std::span<float> series, int first, int last) {
  for (int t = first; t <= last; ++t) at(series, t) = std::exp(at(series, t));
}

void mean_and_variance(std::span<const float> series, int first, int last, double& mean, double& variance) {
  double sum = 0.0;
  double squares = 0.0;
  for (int t = first; t <= last; ++t) {
    const double v = at(series, t);
    sum += v;
    squares += v * v;
  }
  const int n = last - first + 1;
  // Unlike moments_from_sums(), a single case keeps its own mean here.
  mean = n > 0 ? sum / n : 0.0;
  variance = n > 0 ? squares / n - mean * mean : 0.0;
}

void subtract_value(std::span<float> series, int first, int last, double mean, double scale) {
  for (int t = first; t <= last; ++t) at(series, t) = static_cast<float>((at(series, t) - mean) / scale);
}

// Least squares against the place number t, so a belongs to place 0 and not to first. Values 3, 5,
// 7 at places 1 to 3 give b = 1.333 / 0.667 = 2 and a = 5 - 2 * 2 = 1. Fewer than two places
// return false and leave a and b unset.
bool trend_line(std::span<const float> series, int first, int last, double& a, double& b) {
  double t1 = 0.0, t2 = 0.0, x1 = 0.0, xt = 0.0;
  for (int t = first; t <= last; ++t) {
    const double v = at(series, t);
    t1 += t;
    t2 += static_cast<double>(t) * t;
    x1 += v;
    xt += v * t;
  }
  const int n = last - first + 1;
  if (n < 1) return false;
  const double mean_t = t1 / n;
  const double var_t = t2 / n - mean_t * mean_t;
  if (!(var_t > 0.0)) return false;
  const double mean_x = x1 / n;
  b = (xt / n - mean_x * mean_t) / var_t;
  a = mean_x - mean_t * b;
  return true;
}

void subtract_line(std::span<float> series, int first, int last, double a, double b) {
  for (int t = first; t <= last; ++t) at(series, t) = static_cast<float>(at(series, t) - (a + b * t));
}

// Even windows cannot be centred: 4 covers places i - 2 to i + 1, while 2 covers i and i + 1.
int window_centre(int m) { return m == 2 ? 1 : m / 2 + 1; }

void moving_mean(std::span<float> series, int first, int last, std::span<const double> weights) {
  const int m = static_cast<int>(weights.size());
  const int c = window_centre(m);
  double total = 0.0;
  for (double w : weights) total += w;
  if (total == 0.0) return;
  // Reading from a copy keeps values already smoothed out of the later windows.
  std::vector<float> source(series.begin(), series.end());
  for (int i = first; i <= last; ++i) {
    double sum = 0.0;
    double used = 0.0;
    for (int k = 1; k <= m; ++k) {
      const int place = i - c + k;
      if (place < first || place > last) continue;
      const double w = weights[static_cast<std::size_t>(k - 1)] / total;
      sum += w * source[static_cast<std::size_t>(place - 1)];
      used += w;
    }
    if (used == 0.0) continue;
    // Dividing by the weight actually used makes up for places cut off at the ends. With weights
    // 0.25, 0.5, 0.25 and a series starting 4, 8, the first place becomes (2 + 2) / 0.75 = 5.33.
    at(series, i) = static_cast<float>(sum / used);
  }
}

void moving_median(std::span<float> series, int first, int last, int m) {
  const int c = window_centre(m);
  std::vector<float> source(series.begin(), series.end());
  std::vector<float> window;
  for (int i = first; i <= last; ++i) {
    window.clear();
    for (int k = 1; k <= m; ++k) {
      const int place = i - c + k;
      if (place >= first && place <= last) window.push_back(source[static_cast<std::size_t>(place - 1)]);
    }
    const std::size_t l = window.size();
    if (l == 1) continue;
    std::sort(window.begin(), window.end());
    at(series, i) = l % 2 == 1 ? window[l / 2] : (window[l / 2 - 1] + window[l / 2]) * 0.5f;
  }
}

void filter_4253h(std::span<float> series, int first, int last) {
  // The order matters: the window of 4 leans half a place back and the window of 2 half a place
  // forward, so together they are centred again.
  for (int m : {4, 2, 5, 3}) moving_median(series, first, last, m);
  constexpr double kHanning[] = {0.25, 0.5, 0.25};
  moving_mean(series, first, last, kHanning);
}

// Lengths rise to the middle pass and fall again: 1, 2, 3, 2, 1 for five passes and 1, 2, 2, 1 for
// four.
int default_daniell_half_length(int pass, int passes) {
  return (passes + 1 - std::abs(2 * pass - (passes + 1))) / 2;
}

void daniell_passes(std::span<float> series, int first, int last, std::span<const int> half_lengths) {
  const int n = last - first + 1;
  std::vector<float> work(series.size());
  for (int m : half_lengths) smooth_daniell(series, series, work, n, m, 1.0f, first - 1);
}

// Returns the cases per end, not in total: 100 cases at 15 percent give 15.075, cut to 15, then 7
// at each end.
int tapered_cases(int n, float percent) {
  return static_cast<int>(std::trunc((static_cast<float>(n) + 0.5f) * percent / 100.0f)) / 2;
}

void taper_series(std::span<float> series, int first, int last, int m) {
  for (int i = 1; i <= m; ++i) {
    // The weights rise from near 0 at the edge towards 1 inside: 0.146 and 0.854 for m = 2. With m
    // = 0 the loop does not run, so nothing is divided by 0.
    const float w = 0.5f - 0.5f * std::cos(kPi * (static_cast<float>(i) - 0.5f) / static_cast<float>(m));
    at(series, first + i - 1) *= w;
    at(series, last - i + 1) *= w;
  }
}

void integrate_at_lag(std::int16_t& first, std::int16_t& last, std::span<float> series, int lag) {
  if (lag > 0) {
    // Runs forward so that each place adds a value already integrated. With lag 1, a start of 5
    // and differences 2, 3 become 7, 10, and first moves back to take in the start. A negative lag
    // mirrors this from the end. The places the range grows by must exist and hold the starting
    // values.
    for (int t = first; t <= last; ++t) at(series, t) += at(series, t - lag);
    first = static_cast<std::int16_t>(first - lag);
  } else if (lag < 0) {
    const int k = -lag;
    for (int t = last; t >= first; --t) at(series, t) += at(series, t + k);
    last = static_cast<std::int16_t>(last + k);
  }
}

ResidualRange residual_range(int y_first, int y_last, int x_first, int x_last, int lag) {
  // Y at t is paired with X at t - lag, so both must exist: two series of 1 to 100 at lag 3 leave
  // 4 to 100. Without overlap first exceeds last, which residual_line() answers with false.
  return {std::max(y_first, x_first + lag), std::min(y_last, x_last + lag)};
}

bool residual_line(std::span<const float> y, std::span<const float> x, ResidualRange range, int lag, double& a,
                   double& b) {
  double sy = 0.0, sx = 0.0, sxx = 0.0, sxy = 0.0;
  for (int t = range.first; t <= range.last; ++t) {
    const double yv = at(y, t);
    const double xv = at(x, t - lag);
    sy += yv;
    sx += xv;
    sxx += xv * xv;
    sxy += xv * yv;
  }
  const int n = range.last - range.first + 1;
  if (n < 1) return false;
  const double mean_x = sx / n;
  const double mean_y = sy / n;
  const double var_x = sxx / n - mean_x * mean_x;
  // Written as a negation so that a variance that is not a number is refused along with a constant
  // X.
  if (!(var_x > 0.0)) return false;
  b = (sxy / n - mean_y * mean_x) / var_x;
  a = mean_y - mean_x * b;
  return true;
}

// Takes the same lag as the fit that gave a and b; another lag would pair Y with different X
// values.
void subtract_regression(std::span<float> y, std::span<const float> x, ResidualRange range, int lag, double a,
                         double b) {
  for (int t = range.first; t <= range.last; ++t)
    at(y, t) = static_cast<float>(at(y, t) - b * at(x, t - lag) - a);
}

}  // namespace qta
