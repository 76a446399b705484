// The two-group tests over the values one rank-test pass collected: the
// Wald-Wolfowitz runs test, the Mann-Whitney U test and the two-sample
// Kolmogorov-Smirnov test, each filling one row of its result table, and
// the titles and headings of their tables.
//
// Rows are arrays of 4-byte reals, column k at index k - 1; a statistic that
// cannot be computed holds the not-computed mark. p-levels are those of
// Z squared with one degree of freedom by the F(1, 32000) route.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

struct RankResultTable;

constexpr int kRunsColumns = 10;
constexpr int kMannWhitneyColumns = 9;
constexpr int kKolmogorovSmirnovColumns = 9;
using TwoGroupRow = std::array<float, 10>;

// Runs test over n pairs (group value, dependent value), sorted here by the
// dependent value with the group values carried along (the shell's heap
// sort: ties stay where it leaves them). Group 1 is code 1, group 2 any
// other value. small_variation is raised for a variable with (nearly) no
// spread relative to its mean.
void runs_count(int n, std::span<float> group_values, std::span<float> dependent_values, float code_1,
                TwoGroupRow& row, bool& small_variation);

// Sorts and ranks the dependent values (ties averaged) and sums the ranks
// by group: counts and rank sums are zero first; n < 2 does nothing more.
void mann_whitney_ranks(float code_1, std::span<float> group_values, std::span<float> dependent_values, int n,
                        std::array<float, 2>& counts, std::array<float, 2>& rank_sums, float& tie_sum);

// The Mann-Whitney row: rank sums, U, Z, p, Z adjusted for ties and its p,
// and both group sizes.
void mann_whitney_test(float code_1, std::span<float> group_values, std::span<float> dependent_values, int n,
                       TwoGroupRow& row);

// Raises the largest |F1 - F2| and F2 - F1 and lowers the smallest F2 - F1,
// F1 = c1 / n1, F2 = c2 / n2.
void ks_max_differences(float& largest_absolute, float& largest_difference, float& smallest_difference, float c1,
                        float c2, std::int16_t n1, std::int16_t n2);

// Running statistics of one group: count, mean and sum of squared deviations.
struct GroupMoments {
  double count = 0.0;
  double mean = 0.0;
  double sum_of_squares = 0.0;
  void add(double value);
};

// The Kolmogorov-Smirnov row over the two groups' values (sorted here) and
// their moments; text receives the significance ("p = n.s." .. "p < .001",
// or "  ----  " when a group has fewer than two values).
void kolmogorov_smirnov_test(std::span<float> group_1, int n1, std::span<float> group_2, int n2,
                             const GroupMoments& moments_1, const GroupMoments& moments_2, TwoGroupRow& row,
                             FixedText<8>& text);

// The title lines, headings, format bytes and row-label heading of the
// runs (3), Mann-Whitney (4) or Kolmogorov-Smirnov (5) table. Labels are
// the groups' 8-character value labels; an empty label shows "Group k ".
void set_two_group_table_layout(std::int16_t code, const FixedText<8>& grouping_name, std::int16_t code_1,
                                std::int16_t code_2, const FixedText<8>* label_1, const FixedText<8>* label_2,
                                RankResultTable& table);

}  // namespace qta
