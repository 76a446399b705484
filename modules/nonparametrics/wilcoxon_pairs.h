// The Wilcoxon matched pairs signed-rank test over the n pairs with unequal
// values: d = first - second, |d| ranked (ties averaged), T = min(R+, R-),
// Z = (T - n (n + 1) / 4) / sqrt(n (n + 1) (2n + 1) / 24) without a tie
// correction, shown as |Z|, and the two-sided p from Z^2 on 1 degree of
// freedom (compute_chi_square_p). Needs n >= 3. 4-byte reals.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

struct WilcoxonRow {
  float valid_n = 0.0f;  // every valid pair, equal values included
  float t = 0.0f, z = 0.0f, p = 0.0f;  // the mark when not computed
};

// valid_pairs: all valid pairs (32-bit); first and second: the untied pairs.
WilcoxonRow wilcoxon_matched_pairs(std::int32_t valid_pairs, std::span<const float> first,
                                   std::span<const float> second);
// The row of a variable paired with itself: all four marks.
WilcoxonRow wilcoxon_row_not_computed();

}  // namespace qta
