// The Kruskal-Wallis H test and the median test of one dependent variable
// over k groups (k <= 10), from N pairs (group value, dependent value).
//
// Median test: counts at or below and above the overall median by group,
// expected counts t_j x total / N, chi-square over the cells with a positive
// expected count, df = k - 1. The median table holds 6k reals: for group j
// entries 2j - 1 (at or below) and 2j (above) of the observed counts, then
// 2k + 1 .. 4k the expected counts, then 4k + 1 .. 6k observed - expected.
// Kruskal-Wallis: H = (12 / (N (N + 1)) sum R_j^2 / n_j - 3 (N + 1)) / (1 - C),
// C = T / (N^3 - N), on ranks of the sorted values; not computed when a group
// has no case, fewer than 3 values were kept, or every value is tied.
// 4-byte reals; p-levels by compute_chi_square_p.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qta {

constexpr int kMostGroupCodes = 10;
constexpr int kLeastValuesToRank = 3;

// Sorts the dependent values ascending carrying the group values along.
void median_test_counts(int k, std::span<const std::int16_t> codes, int n, std::span<float> group_values,
                        std::span<float> dependent_values, std::vector<float>& table, float& median,
                        float& chi_square, float& p);

// Counts and rank sums of the groups over the sorted values (ranked when
// n >= 2); a case adds to the first group whose code equals its group value.
void kruskal_wallis_ranks(std::span<const std::int16_t> codes, int k, std::span<const float> group_values,
                          std::span<float> sorted_values, int n, std::vector<float>& counts,
                          std::vector<float>& rank_sums, float& tie_sum);

struct KruskalWallisResults {
  std::int16_t df = 0;
  std::vector<float> counts, rank_sums;  // a rank sum is the mark when its group is empty
  float h = 0.0f, p = 0.0f;              // the mark when not computed
  float median = 0.0f, chi_square = 0.0f, median_p = 1.0f;
  std::vector<float> median_table;       // 6k
};

// Both tests over copies of the collected values.
KruskalWallisResults kruskal_wallis_median(std::span<const std::int16_t> codes, std::span<const float> group_values,
                                           std::span<const float> dependent_values);

}  // namespace qta
