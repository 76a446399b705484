// Runs, Mann-Whitney and Kolmogorov-Smirnov tests of two groups.
#include "modules/nonparametrics/two_group_tests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "shell/stats/chi_square.h"
#include "shell/stats/ranks.h"

namespace qta {
namespace {

// Relative standard deviation below which the runs test warns.
constexpr double kSmallRelativeSd = 0.00001;

// Squaring drops the sign of Z, so the p is two-sided: -1.96 and 1.96 give the same value. Z is
// narrowed to 4 bytes before it is squared.
float p_of_z(double z) {
  float p = 1.0f;
  const float z4 = static_cast<float>(z);
  compute_chi_square_p(z4 * z4, 1, p);
  return p;
}

// A null pointer and a label with no used characters both fall back to the other text.
std::string label_or(const FixedText<8>* label, std::string_view otherwise) {
  if (label != nullptr && label->used_length() > 0) return std::string(label->view());
  return std::string(otherwise);
}

// Pads on the left to three characters, so 5 becomes two blanks and "5"; a longer code such as
// -120 keeps its full length.
std::string code_text(std::int16_t code) {
  std::string s = std::to_string(code);
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

}  // namespace

// One-pass update: the deviation from the old mean is multiplied by the deviation from the new
// one, which gives the exact increase of the sum of squares. Values 2, 4, 9 move the mean through
// 2, 3, 5 and the sum through 0, 2, 26. The mean must be updated between the two differences.
void GroupMoments::add(double value) {
  count += 1.0;
  const double d = value - mean;
  mean += d / count;
  sum_of_squares += (value - mean) * d;
}

// Both spans are reordered in place and stay paired. The sort must come first, since a run is a
// stretch of neighbours from the same group in the order of the dependent value.
void runs_count(int n, std::span<float> group_values, std::span<float> dependent_values, float code_1,
                TwoGroupRow& row, bool& small_variation) {
  row.fill(0.0f);
  sort_with_companion(dependent_values, group_values, n);
  double n1 = 0, n2 = 0, mean_1 = 0, mean_2 = 0;
  GroupMoments pooled;
  for (int i = 0; i < n; ++i) {
    const double x = dependent_values[static_cast<std::size_t>(i)];
    if (group_values[static_cast<std::size_t>(i)] == code_1) {
      n1 += 1;
      mean_1 += (x - mean_1) / n1;
    } else {
      n2 += 1;
      mean_2 += (x - mean_2) / n2;
    }
    pooled.add(x);
  }
  // Runs start at 1 and grow at each change of group. A change between two equal dependent values
  // is also counted as a tie, because there the number of runs depends on how the sort left the
  // equal values.
  int runs = 1, ties = 0;
  for (int i = 1; i < n; ++i) {
    const bool first_a = group_values[static_cast<std::size_t>(i - 1)] == code_1;
    const bool first_b = group_values[static_cast<std::size_t>(i)] == code_1;
    if (first_a != first_b) {
      ++runs;
      if (dependent_values[static_cast<std::size_t>(i - 1)] == dependent_values[static_cast<std::size_t>(i)]) ++ties;
    }
  }
  row[0] = static_cast<float>(n1);
  row[1] = static_cast<float>(n2);
  row[2] = static_cast<float>(mean_1);
  row[3] = static_cast<float>(mean_2);
  row[8] = static_cast<float>(runs);
  row[9] = static_cast<float>(ties);
  // Z 0, p 1, Z adjusted 0, p 1 and no runs unless the variance exists.
  row[4] = 0.0f;
  row[5] = 1.0f;
  row[6] = 0.0f;
  row[7] = 1.0f;
  bool computed = false;
  if (n1 > 1 && n2 > 1) {
    // Mean m and variance v of the number of runs for these group sizes. With three values in each
    // group, m is 4 and v is 1.2; two runs then give Z = -1.83.
    const double m = 2.0 * n1 * n2 / (n1 + n2) + 1.0;
    const double v = 2.0 * n1 * n2 * (2.0 * n1 * n2 - n1 - n2) / ((n1 + n2) * (n1 + n2) * (n1 + n2 - 1.0));
    if (v > 0) {
      const double z = (runs - m) / std::sqrt(v);
      // The half-unit correction works on the absolute distance from m, so the direction is lost:
      // in the same example this is 1.5 / 1.095 = 1.37 where Z is negative.
      const double z_adjusted = (std::fabs(runs - m) - 0.5) / std::sqrt(v);
      row[4] = static_cast<float>(z);
      row[5] = p_of_z(z);
      row[6] = static_cast<float>(z_adjusted);
      row[7] = p_of_z(z_adjusted);
      computed = true;
    }
  }
  // Only the runs are cleared here; group sizes, means and the tie count stay in the row.
  if (!computed) row[8] = 0.0f;
  // The flag is raised but never lowered here, so the caller's earlier value survives a variable
  // with enough spread. Testing n < 2 in this branch also keeps the division by n - 1 below from
  // meeting 0.
  if (pooled.sum_of_squares <= 0 || n < 2) {
    small_variation = true;
  } else if (pooled.mean != 0.0 && std::sqrt(pooled.sum_of_squares / (n - 1)) / pooled.mean < kSmallRelativeSd) {
    small_variation = true;
  }
}

// On return the dependent values are sorted and replaced by their ranks, so a caller that still
// needs the data must pass a copy.
void mann_whitney_ranks(float code_1, std::span<float> group_values, std::span<float> dependent_values, int n,
                        std::array<float, 2>& counts, std::array<float, 2>& rank_sums, float& tie_sum) {
  counts = {0.0f, 0.0f};
  rank_sums = {0.0f, 0.0f};
  tie_sum = 0.0f;
  if (n < 2) return;
  sort_with_companion(dependent_values, group_values, n);
  rank_with_ties(n, dependent_values, tie_sum);
  for (int i = 0; i < n; ++i) {
    const std::size_t g = group_values[static_cast<std::size_t>(i)] == code_1 ? 0 : 1;
    counts[g] += 1.0f;
    rank_sums[g] += dependent_values[static_cast<std::size_t>(i)];
  }
}

// Uses up its inputs through mann_whitney_ranks. With fewer than two values in either group the
// seven statistics hold the mark, while the counts already stored in the last two columns remain.
void mann_whitney_test(float code_1, std::span<float> group_values, std::span<float> dependent_values, int n,
                       TwoGroupRow& row) {
  const float nc = not_computed_mark();
  row.fill(0.0f);
  std::array<float, 2> counts{}, sums{};
  float ties = 0.0f;
  mann_whitney_ranks(code_1, group_values, dependent_values, n, counts, sums, ties);
  const double n1 = counts[0], n2 = counts[1];
  row[7] = counts[0];
  row[8] = counts[1];
  if (!(n1 > 1 && n2 > 1)) {
    for (int k = 0; k < 7; ++k) row[static_cast<std::size_t>(k)] = nc;
    return;
  }
  // The two candidates add up to n1 x n2, so the smaller is at most half of that and Z is never
  // positive. Ranks 1, 2, 3 against 4, 5, 6 give sums 6 and 15, U = min(0, 9) = 0 and Z = -4.5 /
  // sqrt(5.25) = -1.96.
  const double u = std::min(n1 * n2 + n2 * (n2 + 1) / 2 - sums[1], n1 * n2 + n1 * (n1 + 1) / 2 - sums[0]);
  const double centre = u - n1 * n2 / 2;
  const double z = centre / std::sqrt(n1 * n2 * (n1 + n2 + 1) / 12);
  const double total = n1 + n2;
  // The variance of U lowered by the tie sum; with a tie sum of 0 it equals the one under Z. It is
  // tested before the square root, and a variance not above 0 marks only the adjusted pair.
  const double w = n1 * n2 * (total + 1 - static_cast<double>(ties) / (total * (total - 1))) / 12;
  row[0] = sums[0];
  row[1] = sums[1];
  row[2] = static_cast<float>(u);
  row[3] = static_cast<float>(z);
  row[4] = p_of_z(z);
  if (w > 0) {
    const double z_adjusted = centre / std::sqrt(w);
    row[5] = static_cast<float>(z_adjusted);
    row[6] = p_of_z(z_adjusted);
  } else {
    row[5] = nc;
    row[6] = nc;
  }
}

// Updates running extremes, so the caller must set all three before the first call. Starting from
// 0, the largest difference cannot end below 0 nor the smallest above it.
void ks_max_differences(float& largest_absolute, float& largest_difference, float& smallest_difference, float c1,
                        float c2, std::int16_t n1, std::int16_t n2) {
  const float f1 = c1 / static_cast<float>(n1);
  const float f2 = c2 / static_cast<float>(n2);
  largest_absolute = std::max(largest_absolute, std::fabs(f1 - f2));
  largest_difference = std::max(largest_difference, f2 - f1);
  smallest_difference = std::min(smallest_difference, f2 - f1);
}

void kolmogorov_smirnov_test(std::span<float> group_1, int n1, std::span<float> group_2, int n2,
                             const GroupMoments& moments_1, const GroupMoments& moments_2, TwoGroupRow& row,
                             FixedText<8>& text) {
  const float nc = not_computed_mark();
  row.fill(0.0f);
  if (n1 > 1 && n2 > 1) {
    // Both samples must be ascending before the sweeps, which rely on adjacent equal values and on
    // a binary search.
    sort_reals(n1, group_1, 'A');
    sort_reals(n2, group_2, 'A');
    float largest_absolute = 0, largest = 0, smallest = 0;
    const auto n1_16 = static_cast<std::int16_t>(n1);
    const auto n2_16 = static_cast<std::int16_t>(n2);
    // Each sweep steps over the runs of equal values of one sample and
    // counts the other sample's values not above the run's value.
    auto sweep = [&](std::span<const float> own, int own_n, std::span<const float> other, int other_n, bool first) {
      int i = 0;
      while (i < own_n) {
        int j = i;
        while (j + 1 < own_n && own[static_cast<std::size_t>(j + 1)] == own[static_cast<std::size_t>(i)]) ++j;
        const float value = own[static_cast<std::size_t>(i)];
        const auto below = std::upper_bound(other.begin(), other.begin() + other_n, value) - other.begin();
        // Position j + 1 counts the own values up to and including the whole run, so equal values
        // enter the distribution together. Samples 1, 2, 2 and 2, 3 give 3/3 against 1/2 at the
        // value 2, a difference F2 - F1 of -0.5.
        const float c_own = static_cast<float>(j + 1), c_other = static_cast<float>(below);
        if (first) ks_max_differences(largest_absolute, largest, smallest, c_own, c_other, n1_16, n2_16);
        else ks_max_differences(largest_absolute, largest, smallest, c_other, c_own, n1_16, n2_16);
        i = j + 1;
      }
    };
    // Each distribution steps only at its own values, so both samples are swept to visit every
    // step. The flag keeps group 1's count in first place whichever sample leads.
    sweep(group_1, n1, group_2, n2, true);
    sweep(group_2, n2, group_1, n1, false);
    row[0] = smallest;
    row[1] = largest;
    const double f = std::sqrt((static_cast<double>(n1) + n2) / (static_cast<double>(n1) * n2));
    // The tests run from the mildest level to the strictest and each overwrites the last. With 50
    // values per group f is 0.2 and the limits are 0.272, 0.326 and 0.39, so a difference of 0.30
    // ends as "p < .05".
    text = FixedText<8>("p = n.s.");
    if (largest_absolute >= 1.36 * f) text = FixedText<8>("p < .05 ");
    if (largest_absolute >= 1.63 * f) text = FixedText<8>("p < .01 ");
    if (largest_absolute >= 1.95 * f) text = FixedText<8>("p < .001");
  } else {
    row[0] = nc;
    row[1] = nc;
    text = FixedText<8>("  ----  ");
  }
  // Runs even when the test itself could not, since one value is enough for a mean. A single value
  // or no spread gives a standard deviation of 0; an empty group gives marks.
  auto moments = [&](const GroupMoments& m, std::size_t mean_at, std::size_t sd_at) {
    if (m.count < 1) {
      row[mean_at] = nc;
      row[sd_at] = nc;
      return;
    }
    row[mean_at] = static_cast<float>(m.mean);
    row[sd_at] = m.sum_of_squares > 0 && m.count > 1 ? static_cast<float>(std::sqrt(m.sum_of_squares / (m.count - 1)))
                                                     : 0.0f;
  };
  moments(moments_1, 3, 5);
  moments(moments_2, 4, 6);
  // The p-level column is a text column in the layout, so its number stays 0 and the level travels
  // in text.
  row[2] = 0.0f;
  row[7] = static_cast<float>(n1);
  row[8] = static_cast<float>(n2);
}

void set_two_group_table_layout(std::int16_t code, const FixedText<8>& grouping_name, std::int16_t code_1,
                                std::int16_t code_2, const FixedText<8>* label_1, const FixedText<8>* label_2,
                                RankResultTable& table) {
  std::string_view name = "Wald-Wolfowitz Runs Test";
  if (code == 4) name = "Mann-Whitney U Test";
  if (code == 5) name = "Kolmogorov-Smirnov Test";
  table.set_title_line(1, 1, name);
  table.set_title_line(2, 1, "By variable ");
  table.set_title_line(2, 13, grouping_name.view());
  // The template goes in first; the code and label of each group are then placed after its colon,
  // at columns 10 and 35.
  table.set_title_line(3, 1, "Group 1:                 Group 2:             ");
  std::string first = code_text(code_1), second = code_text(code_2);
  if (label_1 != nullptr && label_1->used_length() > 0) first += "-" + std::string(label_1->view());
  if (label_2 != nullptr && label_2->used_length() > 0) second += "-" + std::string(label_2->view());
  table.set_title_line(3, 10, first);
  table.set_title_line(3, 35, second);
  table.label_heading = FixedText<8>(code == 3 ? "Variable" : "variable");
  const std::string g1 = label_or(label_1, "Group 1 "), g2 = label_or(label_2, "Group 2 ");
  table.formats.fill(0);
  // Headings count columns from 1 and must follow the order in which the test functions fill their
  // rows: heading 9 here describes row[8], the runs.
  if (code == 3) {
    table.columns = kRunsColumns;
    table.set_heading(1, "Valid N ", g1);
    table.set_heading(2, "Valid N ", g2);
    table.set_heading(3, "Mean    ", g1);
    table.set_heading(4, "Mean    ", g2);
    table.set_heading(5, "", "   Z    ");
    table.set_heading(6, "", "p-level ");
    table.set_heading(7, "", "Z adjstd");
    table.set_heading(8, "", "p-level ");
    table.set_heading(9, "No. of  ", "Runs    ");
    table.set_heading(10, "No. of  ", "ties    ");
    for (const int c : {1, 2, 9, 10}) table.formats[static_cast<std::size_t>(c - 1)] = kCountColumnFormat;
  } else if (code == 4) {
    table.columns = kMannWhitneyColumns;
    table.set_heading(1, "Rank Sum", g1);
    table.set_heading(2, "Rank Sum", g2);
    table.set_heading(3, "", "   U    ");
    table.set_heading(4, "", "   Z    ");
    table.set_heading(5, "", "p-level ");
    table.set_heading(6, "   Z    ", "adjusted");
    table.set_heading(7, "", "p-level ");
    table.set_heading(8, "Valid N ", g1);
    table.set_heading(9, "Valid N ", g2);
    for (const int c : {8, 9}) table.formats[static_cast<std::size_t>(c - 1)] = kCountColumnFormat;
  } else {
    table.columns = kKolmogorovSmirnovColumns;
    table.set_heading(1, "Max Neg ", "Differnc");
    table.set_heading(2, "Max Pos ", "Differnc");
    table.set_heading(3, "", "p-level ");
    table.set_heading(4, "Mean    ", g1);
    table.set_heading(5, "Mean    ", g2);
    table.set_heading(6, "Std.Dev.", g1);
    table.set_heading(7, "Std.Dev.", g2);
    table.set_heading(8, "Valid N ", g1);
    table.set_heading(9, "Valid N ", g2);
    for (const int c : {8, 9}) table.formats[static_cast<std::size_t>(c - 1)] = kCountColumnFormat;
    table.formats[2] = kTextColumn;
  }
  table.graph_kind = FixedText<12>("BOX PLOT    ");
}

}  // namespace qta
