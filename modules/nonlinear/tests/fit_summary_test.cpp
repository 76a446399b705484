// Fit summary: the intercept-only log-likelihood and the proportion of
// variance accounted for.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/nonlinear/fit_summary.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

bool is_marker(double v) { return real8_bits(v) == real8_bits(not_computed_marker8()); }

TEST(FitSummary, InterceptOnlyModelOfThirtyZerosAndSeventyOnes) {
  const OutcomeGroups g{30.0, 70.0};
  // -(30 ln 0.3 + 70 ln 0.7)
  EXPECT_NEAR(g.intercept_only_loss(), 61.08643020548936, 1e-9);
  // With a loss of 55: -2 log L 110 and 122.173, chi-square 12.173.
  EXPECT_NEAR(2.0 * (g.intercept_only_loss() - 55.0), 12.17286, 1e-4);
  EXPECT_TRUE(is_marker(OutcomeGroups{0.0, 12.0}.intercept_only_loss()));
  EXPECT_TRUE(is_marker(OutcomeGroups{12.0, 0.0}.intercept_only_loss()));
}

TEST(FitSummary, ProportionOfVarianceAccountedFor) {
  const OutcomeGroups none;
  // T = s_y^2 N = 4 x 10 = 40; PV = (40 - 10) / 40; R = sqrt(PV).
  FitValues f = compute_fit_values(10.0, 99.0, 2.0, 10, kModelExponentialGrowth, none);
  EXPECT_DOUBLE_EQ(f.total_variation, 40.0);
  EXPECT_DOUBLE_EQ(f.proportion, 0.75);
  EXPECT_DOUBLE_EQ(f.r, std::sqrt(0.75));
  // The user model takes the sum of squared residuals.
  f = compute_fit_values(99.0, 10.0, 2.0, 10, kModelUser, none);
  EXPECT_DOUBLE_EQ(f.proportion, 0.75);
  // A fit worse than the mean, and a dependent without spread: the marker, no R.
  f = compute_fit_values(50.0, 0.0, 2.0, 10, kModelExponentialGrowth, none);
  EXPECT_TRUE(is_marker(f.proportion));
  EXPECT_FALSE(f.proportion_valid);
  f = compute_fit_values(1.0, 0.0, 0.0, 10, kModelExponentialGrowth, none);
  EXPECT_TRUE(is_marker(f.total_variation));
  EXPECT_TRUE(is_marker(f.proportion));
  // Logit with least squares: T = N0 N1 / Nt = 30 x 70 / 100 = 21.
  f = compute_fit_values(7.0, 0.0, 0.3, 100, kModelLogit, OutcomeGroups{30.0, 70.0});
  EXPECT_DOUBLE_EQ(f.total_variation, 21.0);
  EXPECT_DOUBLE_EQ(f.proportion, 14.0 / 21.0);
}

}  // namespace
}  // namespace qta
