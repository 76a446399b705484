// The normal quantile against textbook values.
#include <gtest/gtest.h>


#include "shell/stats/normal_quantile.h"

namespace qta {
namespace {

TEST(NormalScores, Quantile) {
  struct Case {
    double p, z;
  } cases[] = {{0.5, 0.0}, {0.975, 1.959964}, {0.025, -1.959964}, {0.999, 3.090232}, {0.8413447, 1.0}};
  for (const Case& c : cases) {
    // Starts at neither status, so the 0 below must be written by the call.
    int error = 9;
    EXPECT_NEAR(normal_quantile(c.p, error), c.z, 2e-6) << c.p;
    EXPECT_EQ(error, 0);
  }
  // The ends 0 and 1 are refused like values outside them, since the quantile is infinite there.
  for (double p : {0.0, 1.0, -0.5, 1.5}) {
    int error = 0;
    EXPECT_EQ(normal_quantile(p, error), 0.0) << p;
    EXPECT_EQ(error, 1) << p;
  }
}

}  // namespace
}  // namespace qta
