// The AS 66 tail area on its edge cases and against reference values of the
// normal distribution (Abramowitz and Stegun, table 26.1), to 1e-7.
#include <gtest/gtest.h>

#include "shell/stats/normal_tail_area.h"

namespace qta {
namespace {

TEST(NormalTailArea, EdgeCases) {
  EXPECT_EQ(compute_normal_tail_unclamped(0.0, true), 0.5);
  EXPECT_EQ(compute_normal_tail_unclamped(0.0, false), 0.5);
  EXPECT_EQ(compute_normal_tail_unclamped(8.0, false), 1.0);
  EXPECT_NEAR(compute_normal_tail_unclamped(8.0, true), 6.2e-16, 0.05e-16);
  EXPECT_EQ(compute_normal_tail_unclamped(19.0, true), 0.0);
  EXPECT_EQ(compute_normal_tail_unclamped(-19.0, false), 0.0);
  for (const double x : {0.3, 1.28, 1.5, 3.0, 7.5}) {
    EXPECT_EQ(compute_normal_tail_unclamped(-x, true), compute_normal_tail_unclamped(x, false)) << x;
  }
}

TEST(NormalTailArea, AgreesWithTheTables) {
  struct Case {
    double x, lower;
  };
  for (const Case c : {Case{0.5, 0.6914624613}, Case{1.0, 0.8413447461}, Case{1.28, 0.8997274320},
                       Case{1.96, 0.9750021049}, Case{2.5, 0.9937903347}, Case{-3.0, 0.0013498980},
                       Case{4.0, 0.9999683288}}) {
    EXPECT_NEAR(compute_normal_tail_unclamped(c.x, false), c.lower, 1e-7) << c.x;
    EXPECT_NEAR(compute_normal_tail_unclamped(c.x, true), 1.0 - c.lower, 1e-7) << c.x;
  }
}

}  // namespace
}  // namespace qta
