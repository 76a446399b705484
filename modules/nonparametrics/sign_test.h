// The sign test for paired observations (x of the first list, y of the
// second): n non-tied pairs, c of them with y < x; with n >= 2
// z = (|c / n - 0.5| - 1 / (2n)) / sqrt(0.25 / n), the continuity correction
// not clamped, and p = erfc(|z| / 1.4142136), two-sided. 4-byte reals; n and
// c are 32-bit.
#pragma once

#include <cstdint>

namespace qta {

struct SignTestCounts {
  std::int32_t n = 0;   // non-tied pairs, repeats included
  std::int32_t c = 0;   // non-tied pairs with y < x
  double unweighted = 0.0;  // non-tied cases, each once
  // Running means, sums of squares and counts of x and y over every valid pair.
  float mean_x = 0.0f, sum_squares_x = 0.0f, count_x = 0.0f;
  float mean_y = 0.0f, sum_squares_y = 0.0f, count_y = 0.0f;
};

// One valid pair used `repeats` times.
void add_sign_test_pair(SignTestCounts& counts, double x, double y, std::int32_t repeats);

struct SignTestRow {
  float n = 0.0f, percent = 0.0f, z = 0.0f, p = 0.0f;  // the mark where not computed
};
SignTestRow finish_sign_test(const SignTestCounts& counts);
// The row of a variable paired with itself: all four marks.
SignTestRow sign_test_row_not_computed();

}  // namespace qta
