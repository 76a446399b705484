// The normal tail area against the exact integral erfc(-x / sqrt 2) / 2, its
// branch limits, and the unclamped form beside the clamped one.
#include "shell/stats/normal_tail_area.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qta {
namespace {

// The lower area through erfc, which avoids subtracting from 1 and so keeps its digits far out in
// the lower tail. The upper area at x is this function at -x.
double exact_lower(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(NormalTailArea, AgreesWithTheExactAreaTo1e7) {
  for (double x = -7.0; x <= 7.0; x += 0.05) {
    double lower = -1, upper = -1;
    compute_normal_tail_area(x, false, lower);
    compute_normal_tail_area(x, true, upper);
    EXPECT_NEAR(lower, exact_lower(x), 2e-7) << x;
    EXPECT_NEAR(upper, exact_lower(-x), 2e-7) << x;
  }
  // Around the switch from the series to the continued fraction.
  for (double x : {1.27, 1.28, 1.2800001, 1.29}) {
    double area = 0;
    compute_normal_tail_area(x, true, area);
    EXPECT_NEAR(area, exact_lower(-x), 2e-7) << x;
  }
}

TEST(NormalTailArea, BranchLimits) {
  struct Case {
    double x;
    bool upper;
    double area;
  } cases[] = {{7.5, false, 1.0},  {8.0, false, 1.0},  {-8.0, true, 1.0}, {-19.0, false, 0.0},
               {19.0, true, 0.0},  {-19.0, true, 1.0}, {7.5, true, -1.0}, {-7.5, false, -1.0},
               {18.5, true, -1.0}};
  for (const Case& c : cases) {
    double area = -2;
    compute_normal_tail_area(c.x, c.upper, area);
    if (c.area >= 0) {
      EXPECT_EQ(area, c.area) << c.x << " " << c.upper;
    } else {
      // The small tail keeps its value up to 18.66.
      EXPECT_NEAR(area / exact_lower(c.upper ? -c.x : c.x), 1.0, 1e-5) << c.x;
    }
  }
}

TEST(NormalTailArea, UnclampedEdgesAndTheClampedFormAgree) {
  EXPECT_EQ(compute_normal_tail_unclamped(0.0, true), 0.5);
  EXPECT_EQ(compute_normal_tail_unclamped(0.0, false), 0.5);
  EXPECT_EQ(compute_normal_tail_unclamped(8.0, false), 1.0);
  // The upper tail keeps its value where the lower area is already exactly 1, so it cannot be had
  // as 1 minus that area.
  EXPECT_NEAR(compute_normal_tail_unclamped(8.0, true), 6.2e-16, 0.05e-16);
  EXPECT_EQ(compute_normal_tail_unclamped(19.0, true), 0.0);
  EXPECT_EQ(compute_normal_tail_unclamped(-19.0, false), 0.0);
  // The grid runs past both cut-offs, and the two forms must agree to the last bit, in the far
  // tails too.
  for (double x = -20.0; x <= 20.0; x += 0.01) {
    for (bool upper : {false, true}) {
      double clamped = -1;
      compute_normal_tail_area(x, upper, clamped);
      EXPECT_EQ(compute_normal_tail_unclamped(x, upper), clamped) << x << " " << upper;
    }
    // Reflection is exact as well: the upper area at -x and the lower area at x must be the same
    // double.
    EXPECT_EQ(compute_normal_tail_unclamped(-x, true), compute_normal_tail_unclamped(x, false)) << x;
  }
}

}  // namespace
}  // namespace qta
