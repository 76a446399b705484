// F-test p-levels against F-table values and exact closed forms, and the
// log-gamma series against the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/core/number_special.h"
#include "shell/stats/f_distribution.h"

namespace qta {
namespace {

struct FTableCase {
  float f, df1, df2;
  double p;
  double tolerance;
};

// Critical values from a printed table of the F distribution (upper 5% and
// 1% points, three figures: the p-level is checked to what that rounding
// allows), and exact forms: df1 = 2 gives (1 + 2F/df2)^(-df2/2); df2 = 2
// gives 1 - (df1 F / (df1 F + 2))^(df1/2); F(1, 1) gives 1 - (2/pi) atan(sqrt F).
TEST(FTestPLevel, TableValuesAndExactForms) {
  const double pi = std::numbers::pi;
  const FTableCase cases[] = {
      {4.96f, 1, 10, 0.05, 2e-4},     {161.4f, 1, 1, 0.05, 2e-4},    {4052.0f, 1, 1, 0.01, 2e-5},
      {2.71f, 5, 20, 0.05, 5e-4},     {5.95f, 3, 12, 0.01, 2e-4},    {2.16f, 10, 30, 0.05, 1e-3},
      {4.98f, 2, 60, 0.01, 2e-4},     {2.45f, 4, 120, 0.05, 5e-4},   {3.84f, 1, 32000, 0.05, 2e-4},
      {3.0f, 2, 20, std::pow(1.3, -10.0), 2e-6},
      {1.0f, 4, 2, 1.0 - std::pow(4.0 / 6.0, 2.0), 2e-6},
      {1.0f, 1, 1, 0.5, 2e-6},
      {9.0f, 1, 1, 1.0 - 2.0 / pi * std::atan(3.0), 2e-6},
  };
  for (const FTableCase& c : cases)
    EXPECT_NEAR(f_test_p_level(c.f, c.df1, c.df2), c.p, c.tolerance) << c.f << " " << c.df1 << " " << c.df2;
}

TEST(FTestPLevel, EdgesOfTheArguments) {
  EXPECT_EQ(f_test_p_level(0.0f, 1, 10), 1.0f);
  EXPECT_EQ(real4_bits(f_test_p_level(-0.5f, 1, 10)), kNotComputedBits);
  EXPECT_EQ(real4_bits(f_test_p_level(3.0f, 0.4f, 10)), kNotComputedBits);  // 0.4 truncates to 0
  EXPECT_EQ(real4_bits(f_test_p_level(3.0f, 2, 0.9f)), kNotComputedBits);
  EXPECT_EQ(f_test_p_level(3.84f, 1, 100000), f_test_p_level(3.84f, 1, 32000));
  EXPECT_EQ(f_test_p_level(3.0f, 1.5f, 20), f_test_p_level(3.0f, 2, 20));  // halves away from zero
  float p = 0;
  incomplete_beta_ratio(0, 10, 2.0f, p);
  EXPECT_EQ(p, 1.0f);
  double r = 0;
  regularized_beta(2, 2, 0.5, r);
  EXPECT_NEAR(r, 0.5, 1e-6);
  regularized_beta(1, 1, 0.3, r);
  EXPECT_NEAR(r, 0.3, 1e-6);
  regularized_beta(1, 1, 1.5, r);
  EXPECT_EQ(r, 1.0);
}

}  // namespace
}  // namespace qta
