// The fixed non-linear components: transform_value over the ranges of the
// ten transformations, the names of the new variables and the extended set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "modules/regression/nonlinear_components.h"
#include "modules/regression/regression_records.h"

namespace qta {
namespace {

// Exercises the ten transformations, from single values to the enlarged variable set. This helper
// turns transformation numbers 1 to 10 into the switch array, where 2 means chosen and 1 not. The
// table test passes it with the value in slot 0 to transform_value, which overwrites the same
// array with the results. The tests of the enlarged set reset the shared records first, since the
// set is built from the switches and selection kept there.
std::array<std::int16_t, 10> chosen(const std::vector<int>& ks) {
  std::array<std::int16_t, 10> s{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (const int k : ks) s[static_cast<std::size_t>(k - 1)] = 2;
  return s;
}

// The expected results go by ascending transformation number, whatever the order in ks: {4, 1} at
// 5000.5 gives the square 25005000.25 first, then the marker for X**5. The result is 1 when a
// chosen transformation is out of range.
struct TransformCase {
  const char* what;
  double x;
  std::vector<int> ks;
  std::vector<double> expected;  // NAN: the not-computed marker
  int result;
};

TEST(TransformValue, ValuesAndRangesOfTheTable) {
  const double m = NAN;
  const std::vector<TransformCase> cases{
      {"0 with SQRT, LN and 1/X", 0.0, {5, 6, 10}, {0.0, m, m}, 1},
      {"e**X at 40", 40.0, {8}, {2.3538526683702e17}, 0},
      {"e**X beyond 40", 40.5, {8}, {m}, 1},
      {"X**3 of -3", -3.0, {2}, {-27.0}, 0},
      {"powers 2..5 of 2", 2.0, {1, 2, 3, 4}, {4.0, 8.0, 16.0, 32.0}, 0},
      {"X**5 at its limit", 5000.0, {4}, {3.125e18}, 0},
      {"X**5 past its limit, results in table order", 5000.5, {4, 1}, {25005000.25, m}, 1},
      {"LN and LOG of 100", 100.0, {6, 7}, {4.605170185988091, 2.0}, 0},
      {"10**X at -18 and the square root", -18.0, {5, 9}, {m, 1e-18}, 1},
      {"10**X beyond 18", 18.5, {9}, {m}, 1},
      {"1/X at the smallest divisor", 1e-15, {10}, {1e15}, 0},
      {"1/X below it", -9e-16, {10}, {m}, 1},
      {"nothing chosen", 3.0, {}, {}, 0},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto switches = chosen(c.ks);
    std::array<double, 10> values{};
    values[0] = c.x;
    EXPECT_EQ(transform_value(values, switches), c.result);
    for (std::size_t k = 0; k < 10; ++k) {
      if (k < c.expected.size() && !std::isnan(c.expected[k])) {
        // The tolerance is relative, so an expected 0.0, as for the square root of 0, has to be
        // met exactly.
        EXPECT_NEAR(values[k], c.expected[k], std::fabs(c.expected[k]) * 1e-14) << k;
      } else {
        // Slots past the chosen results must hold the marker too. With nothing chosen even x in
        // slot 0 is replaced, yet the return value stays 0.
        EXPECT_TRUE(is_not_computed_marker(values[k])) << k;
      }
    }
  }
}

TEST(TransformValue, MarkerIsTheWidenedSinglePrecisionValue) {
  // Rounding to float changes the value, so comparing with the double literal -8.88e-36 would
  // fail.
  EXPECT_EQ(not_computed_marker(), static_cast<double>(-8.88e-36f));
}

TEST(NonlinearComponents, NamesHaveTheirBlanksRemoved) {
  EXPECT_EQ(transformed_variable_name(1, 3).view(), "V3**2   ");
  EXPECT_EQ(transformed_variable_name(4, 120).view(), "V120**5 ");
  EXPECT_EQ(transformed_variable_name(5, 12).view(), "SQR-V12 ");
  EXPECT_EQ(transformed_variable_name(6, 3).view(), "LN-V3   ");
  EXPECT_EQ(transformed_variable_name(7, 3).view(), "LOG-V3  ");
  EXPECT_EQ(transformed_variable_name(8, 300).view(), "e**V300 ");
  EXPECT_EQ(transformed_variable_name(9, 7).view(), "10**V7  ");
  EXPECT_EQ(transformed_variable_name(10, 45).view(), "1/V45   ");
}

TEST(NonlinearComponents, ExtendedSetFollowsVariableThenTransformation) {
  reset_regression_records();
  RegressionSettings& s = regression_settings();
  RegressionMatrixBlock& b = regression_matrix_block();
  s.variable_count = 2;
  b.variables[0] = 1;
  b.variables[1] = 4;
  regression_definition().transformations = chosen({1, 6});
  extend_variable_set(4);
  // Two selected variables plus two transformations of each: 2 + 2 * 2 = 6.
  EXPECT_EQ(regression_definition().expanded_count, 6);
  EXPECT_EQ(matrix_order(), 6);
  const std::array<const char*, 4> names{"V1**2   ", "LN-V1   ", "V4**2   ", "LN-V4   "};
  // The new numbers continue from the source's own number: V1 gives 2 and 3, V4 gives 5 and 6.
  const std::array<int, 4> numbers{2, 3, 5, 6};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b.names[k + 2].view(), names[k]);
    EXPECT_EQ(b.variables[k + 2], numbers[k]);
    EXPECT_EQ(b.missing_codes[k + 2], -9999.0);
    // The source is kept as a position in the selection, counted from 1, so V4 is 2 here and not
    // 4.
    EXPECT_EQ(b.derived_source[k + 2], k < 2 ? 1 : 2);
  }
}

TEST(NonlinearComponents, NothingChosenKeepsTheSelection) {
  reset_regression_records();
  regression_settings().variable_count = 3;
  extend_variable_set(8);
  // The expanded count must equal the selection rather than stay 0, as the matrix order is
  // expected to agree with it.
  EXPECT_EQ(regression_definition().expanded_count, 3);
  EXPECT_EQ(matrix_order(), 3);
}

}  // namespace
}  // namespace qta
