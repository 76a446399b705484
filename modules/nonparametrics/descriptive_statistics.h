// The 19 descriptive statistics of one variable: running moments in 8-byte
// reals over the values as read, order statistics over the stored 4-byte
// values sorted ascending.
//
// Running update with d = x - old mean, n the new count, r = (n - 1) / n,
// h = old mean - new mean, e = x - new mean: m2' = r (m2 + d^2 / n),
// m3' = r (h (3 m2 + h^2) + m3) + e^3 / n, m4' = r (h^2 (h^2 + 6 m2) + 4 h m3
// + m4) + e^4 / n (central moments divided by n). s2 = m2 n / (n - 1).
// Quartiles: k = n / 4; when n / 4 is whole (x(k) + x(k+1)) / 2 and
// (x(n-k) + x(n-k+1)) / 2, else x(k+1) and x(int(3n / 4) + 1). A percentile
// p: R = p n / 100, Q = int(R): (x(Q) + x(Q+1)) / 2 when R = Q, else x(Q+1).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qta {

constexpr int kDescriptiveColumns = 19;
constexpr int kMostDescriptiveVariables = 100;
constexpr int kMostDescriptiveValues = 16000;

struct RunningMoments {
  double n = 0.0, sum = 0.0, mean = 0.0, m2 = 0.0, m3 = 0.0, m4 = 0.0;
  double log_mean = 0.0;
  bool all_positive = true;
  double reciprocal_sum = 0.0;
  bool no_zero = true;
};
void add_running_value(RunningMoments& moments, double x);

// Mode of sorted values (see the mode column); adds |x - mean| over all of
// them into absolute_deviation_sum. The mode stays the mark when every value
// occurs once.
void find_mode(int n, std::span<const float> sorted, float& mode, float& frequency, bool& multiple, double mean,
               double& absolute_deviation_sum);

// Columns 1..19 (index 0..18) as 8-byte reals, the mark where not computed,
// and the mode column's text (8 characters: the mode, "multiple" or
// "no mode ").
struct DescriptiveRow {
  std::array<double, kDescriptiveColumns> column{};
  std::string mode_text;
  std::string mode_text_wide;  // the same in 16 characters
};
// values: the stored values (sorted here); percentiles 25 and 75 keep the quartiles.
DescriptiveRow describe_values(const RunningMoments& moments, std::vector<float> values, float lower_percentile,
                               float upper_percentile);

}  // namespace qta
