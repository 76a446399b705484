// Kruskal-Wallis and the median test.
#include "modules/nonparametrics/kruskal_wallis_median.h"

#include <algorithm>
#include <cmath>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/stats/ranks.h"
#include "shell/stats/chi_square.h"

namespace qta {

// Sorts, takes the median, counts each case of a listed group at or below it or above it, then
// derives expected counts and the chi-square from those counts. With n below 2 the table is all
// zeros, p is 1 and neither array is touched.
void median_test_counts(int k, std::span<const std::int16_t> codes, int n, std::span<float> group_values,
                        std::span<float> dependent_values, std::vector<float>& table, float& median,
                        float& chi_square, float& p) {
  const auto kk = static_cast<std::size_t>(std::max(k, 0));
  // Indexed from 0: with three groups, group j = 1 has its observed counts at 2 and 3, expected at
  // 8 and 9, differences at 14 and 15.
  table.assign(6 * kk, 0.0f);
  p = 1.0f;
  chi_square = 0.0f;
  median = 0.0f;
  if (n < 2) return;
  sort_with_companion(dependent_values, group_values, n);
  const int h = n / 2;
  const auto x = [&](int i) { return dependent_values[static_cast<std::size_t>(i - 1)]; };
  // x counts from 1. Sorted values 1, 2, 4, 9 give h = 2 and (2 + 4) / 2 = 3; with five values the
  // third is taken.
  median = n % 2 == 0 ? (x(h) + x(h + 1)) / 2.0f : x(h + 1);
  float below = 0.0f, above = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float g = std::trunc(group_values[static_cast<std::size_t>(i - 1)]);
    for (std::size_t j = 0; j < kk && j < codes.size(); ++j) {
      if (g != static_cast<float>(codes[j])) continue;
      if (x(i) <= median) {
        table[2 * j] += 1.0f;
        below += 1.0f;
      } else {
        table[2 * j + 1] += 1.0f;
        above += 1.0f;
      }
      break;
    }
  }
  const float total = static_cast<float>(n);
  for (std::size_t j = 0; j < kk; ++j) {
    const float t = table[2 * j] + table[2 * j + 1];
    // A group of 10 cases, with 12 of 20 cases at or below the median, expects 10 x 12 / 20 = 6
    // there.
    table[2 * kk + 2 * j] = t * below / total;
    table[2 * kk + 2 * j + 1] = t * above / total;
    for (std::size_t c = 0; c < 2; ++c) {
      const float observed = table[2 * j + c], expected = table[2 * kk + 2 * j + c];
      table[4 * kk + 2 * j + c] = observed - expected;
      if (expected > 0.0f) chi_square += (observed - expected) * (observed - expected) / expected;
    }
  }
  const auto df = static_cast<std::int16_t>(k - 1);
  // When the counts match expectation exactly or there is only one group, p keeps the 1 set at the
  // top.
  if (chi_square > 0.0f && df > 0) compute_chi_square_p(chi_square, df, p);
}

// Needs the values ascending and the group values in the same order, as median_test_counts leaves
// them. The ranks overwrite the values in sorted_values and are then summed by group.
void kruskal_wallis_ranks(std::span<const std::int16_t> codes, int k, std::span<const float> group_values,
                          std::span<float> sorted_values, int n, std::vector<float>& counts,
                          std::vector<float>& rank_sums, float& tie_sum) {
  const auto kk = static_cast<std::size_t>(std::max(k, 0));
  counts.assign(kk, 0.0f);
  rank_sums.assign(kk, 0.0f);
  tie_sum = 0.0f;
  if (n < 2) return;
  rank_with_ties(n, sorted_values, tie_sum);
  for (int i = 0; i < n; ++i) {
    const float g = group_values[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < kk && j < codes.size(); ++j)
      if (g == static_cast<float>(codes[j])) {
        counts[j] += 1.0f;
        rank_sums[j] += sorted_values[static_cast<std::size_t>(i)];
        break;
      }
  }
}

// The order of the two tests matters: median_test_counts sorts the local copies, and the ranking
// relies on that. Pairs beyond the shorter input and codes beyond kMostGroupCodes are ignored.
KruskalWallisResults kruskal_wallis_median(std::span<const std::int16_t> codes, std::span<const float> group_values,
                                           std::span<const float> dependent_values) {
  KruskalWallisResults r;
  const int k = static_cast<int>(std::min<std::size_t>(codes.size(), kMostGroupCodes));
  const int n = static_cast<int>(std::min(group_values.size(), dependent_values.size()));
  std::vector<float> groups(group_values.begin(), group_values.begin() + n);
  std::vector<float> values(dependent_values.begin(), dependent_values.begin() + n);
  r.df = static_cast<std::int16_t>(k - 1);
  median_test_counts(k, codes, n, groups, values, r.median_table, r.median, r.chi_square, r.median_p);
  // The values are sorted now, the groups carried along.
  float tie_sum = 0.0f;
  if (n >= kLeastValuesToRank) {
    kruskal_wallis_ranks(codes, k, groups, values, n, r.counts, r.rank_sums, tie_sum);
  } else {
    r.counts.assign(static_cast<std::size_t>(k), 0.0f);
    r.rank_sums.assign(static_cast<std::size_t>(k), 0.0f);
  }
  bool empty_group = false;
  double s = 0.0;
  for (int j = 0; j < k; ++j) {
    const auto at = static_cast<std::size_t>(j);
    // An empty group would divide by zero in s, and it rules out H for the whole table.
    if (r.counts[at] == 0.0f) {
      empty_group = true;
      r.rank_sums[at] = not_computed4();
    } else {
      s += static_cast<double>(r.rank_sums[at]) * r.rank_sums[at] / r.counts[at];
    }
  }
  r.h = r.p = not_computed4();
  if (empty_group || n < kLeastValuesToRank) return r;
  const double nn = static_cast<double>(n);
  const double c = static_cast<double>(tie_sum) / (nn * nn * nn - nn);
  if (c >= 1.0) return r;  // every value tied
  // Two groups of three with ranks 1-3 and 4-6 have rank sums 6 and 15, so s = 36 / 3 + 225 / 3 =
  // 87 and, without ties, H = 12 / 42 x 87 - 21 = 3.86.
  r.h = static_cast<float>((12.0 / (nn * (nn + 1.0)) * s - 3.0 * (nn + 1.0)) / (1.0 - c));
  compute_chi_square_p(r.h, r.df, r.p);
  return r;
}

}  // namespace qta
