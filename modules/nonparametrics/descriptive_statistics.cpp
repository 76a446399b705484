// Descriptive statistics of one variable.
#include "modules/nonparametrics/descriptive_statistics.h"

#include <cmath>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"
#include "shell/stats/ranks.h"

namespace qta {
namespace {

// Builds one variable's descriptive statistics in two stages. add_running_value is called once per
// value and keeps the mean and central moments up to date without a second pass; describe_values
// then combines them with the stored values, which it sorts for the median, quartiles, percentiles
// and mode. Both inputs must cover the same values, because the moments are scaled by m.n and the
// ranks by the vector's size. A column that cannot be computed keeps the mark it was filled with.
constexpr double kSmallestReciprocalSum = 1.0e-15;

double x_at(const std::vector<float>& v, int i) { return static_cast<double>(v[static_cast<std::size_t>(i - 1)]); }

double percentile(const std::vector<float>& v, int n, float p) {
  const float r = p * static_cast<float>(n) / 100.0f;
  const int q = static_cast<int>(r);
  // For n = 10, p = 20 gives r = 2 and the mean of x(2) and x(3), while p = 25 gives r = 2.5 and
  // x(3). The bounds keep p = 0 at x(1) and p = 100 at x(n).
  if (r == static_cast<float>(q)) return q < 1 ? x_at(v, 1) : (x_at(v, q) + x_at(v, std::min(q + 1, n))) / 2.0;
  return x_at(v, std::min(q + 1, n));
}

}  // namespace

void add_running_value(RunningMoments& m, double x) {
  m.n += 1.0;
  const double n = m.n;
  const double d = x - m.mean;
  const double r = (n - 1.0) / n;
  const double new_mean = m.mean + d / n;
  const double h = m.mean - new_mean;
  const double e = x - new_mean;
  // The old moments are copied first because m3 needs the old m2, and m4 the old m2 and m3. For
  // the values 1 and 3, the second step has d = 2 and r = 0.5, so m2 = 0.5 * (0 + 4 / 2) = 1.
  const double m2 = m.m2, m3 = m.m3, m4 = m.m4;
  m.m2 = r * (m2 + d * d / n);
  m.m3 = r * (h * (3.0 * m2 + h * h) + m3) + e * e * e / n;
  m.m4 = r * (h * h * (h * h + 6.0 * m2) + 4.0 * h * m3 + m4) + e * e * e * e / n;
  m.mean = new_mean;
  m.sum += x;
  if (m.all_positive) {
    // Once a value is not positive the flag stays down and log_mean is no longer updated, so it
    // may be used just while the flag holds.
    if (x <= 0.0) m.all_positive = false;
    else m.log_mean += (std::log(x) - m.log_mean) / n;
  }
  if (m.no_zero) {
    if (x == 0.0) m.no_zero = false;
    else m.reciprocal_sum += 1.0 / x;
  }
}

void find_mode(int n, std::span<const float> sorted, float& mode, float& frequency, bool& multiple, double mean,
               double& absolute_deviation_sum) {
  mode = not_computed4();
  frequency = 0.0f;
  multiple = false;
  int longest = 0;
  int i = 0;
  while (i < n) {
    int j = i;
    // Equal values must be adjacent, hence the sorted input. In 1, 2, 2, 3, 3 the run of 3s ties
    // with the 2s and sets multiple; a longer run later would clear it. The deviations are added
    // to the caller's sum, which must start at zero.
    while (j < n && sorted[static_cast<std::size_t>(j)] == sorted[static_cast<std::size_t>(i)]) {
      absolute_deviation_sum += std::fabs(static_cast<double>(sorted[static_cast<std::size_t>(j)]) - mean);
      ++j;
    }
    const int run = j - i;
    if (run > longest) {
      longest = run;
      mode = sorted[static_cast<std::size_t>(i)];
      multiple = false;
    } else if (run == longest) {
      multiple = true;
    }
    i = j;
  }
  // With values that all differ, the ties between runs of one have set multiple, so it is cleared
  // here.
  if (longest == 1) {
    multiple = false;
    mode = not_computed4();
  }
  frequency = static_cast<float>(longest);
}

DescriptiveRow describe_values(const RunningMoments& m, std::vector<float> v, float lower_percentile,
                               float upper_percentile) {
  DescriptiveRow row;
  const double nc = not_computed_marker8();
  row.column.fill(nc);
  const int n = static_cast<int>(v.size());
  row.column[1] = static_cast<double>(n);
  if (n == 0) {
    row.mode_text = "no mode ";
    row.mode_text_wide = padded_text("no mode", 16);
    return row;
  }
  sort_reals(n, v, 'A');
  // A single value makes this 0 / 0, but its m2 is 0, so the m2 test further down keeps s2 out of
  // the row.
  const double s2 = m.m2 * m.n / (m.n - 1.0);
  auto& c = row.column;
  c[0] = m.mean;
  const int h = n / 2;
  c[2] = n % 2 == 0 ? (x_at(v, h) + x_at(v, h + 1)) / 2.0 : x_at(v, h + 1);
  float mode = 0.0f, frequency = 0.0f;
  bool multiple = false;
  double deviations = 0.0;
  find_mode(n, v, mode, frequency, multiple, m.mean, deviations);
  if (multiple) {
    row.mode_text = "multiple";
  } else if (is_not_computed(mode)) {
    row.mode_text = "no mode ";
  } else {
    row.mode_text = auto_real_text(mode, 8);
    c[4] = frequency;
  }
  row.mode_text_wide = multiple || is_not_computed(mode) ? padded_text(row.mode_text, 16) : auto_real_text(mode, 16);
  c[3] = multiple || is_not_computed(mode) ? nc : static_cast<double>(mode);
  c[5] = x_at(v, 1);
  c[6] = x_at(v, n);
  const float q = static_cast<float>(n) / 4.0f;
  const int k = n / 4;
  double lower = 0.0, upper = 0.0;
  // For n = 8 the quartiles are the means of x(2), x(3) and of x(6), x(7); for n = 10 they are
  // x(3) and x(8).
  if (q == static_cast<float>(k)) {
    lower = (x_at(v, k) + x_at(v, k + 1)) / 2.0;
    upper = (x_at(v, n - k) + x_at(v, n - k + 1)) / 2.0;
  } else {
    lower = x_at(v, k + 1);
    upper = x_at(v, std::min(static_cast<int>(3.0f * q) + 1, n));
  }
  c[7] = lower;
  c[8] = upper;
  // Taken before the next lines may replace c[7] and c[8], so this stays the quartile range
  // whatever percentiles are asked for.
  c[15] = upper - lower;
  if (lower_percentile != 25.0f) c[7] = percentile(v, n, lower_percentile);
  if (upper_percentile != 75.0f) c[8] = percentile(v, n, upper_percentile);
  if (m.all_positive) c[9] = std::exp(m.log_mean);
  // Reciprocals of mixed sign can cancel, as with -2 and 2, so a sum near zero leaves the mark.
  if (m.no_zero && std::fabs(m.reciprocal_sum) >= kSmallestReciprocalSum) c[10] = m.n / m.reciprocal_sum;
  if (m.m2 > 0.0) {
    const double s = std::sqrt(s2);
    c[11] = s;
    c[12] = s2;
    if (n >= 3) c[16] = m.m3 / (s * s * s);
    if (n >= 4) c[17] = m.m4 / (s2 * s2) - 3.0;
  }
  c[13] = deviations / static_cast<double>(n);
  c[14] = c[6] - c[5];
  c[18] = m.sum;
  return row;
}

}  // namespace qta
