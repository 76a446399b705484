// The sweep routines on small correlation matrices worked out by hand.
#include "modules/regression/sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qta {
namespace {

// A work matrix of order n from a full symmetric matrix given by rows.
struct Fixture {
  std::vector<double> a;
  std::vector<std::int16_t> status;
  std::vector<double> means, sds;
  SweepMatrix w;

  Fixture(int n, int m, const std::vector<double>& full, std::int32_t cases = 20, std::int16_t intercept = 1) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) a.push_back(full[static_cast<std::size_t>((i - 1) * n + j - 1)]);
    status.push_back(0);
    for (int i = 1; i <= n; ++i) status.push_back(static_cast<std::int16_t>(i));
    means.assign(static_cast<std::size_t>(n), 0.0);
    sds.assign(static_cast<std::size_t>(n), 1.0);
    w = SweepMatrix{a, status, n, m, intercept, cases, means, sds};
  }
};

// x1, x2, y: r12 = 0.5, r1y = 0.6, r2y = 0.7. By hand: beta = (1/3, 8/15),
// R^2 = 0.6/3 + 0.7 * 8/15 = 0.5733..., VIF = 4/3; the partial r^2 of x2
// given x1 is (0.57333 - 0.36) / 0.64 = 1/3, so F = df/2.
const std::vector<double> kThree{1.0, 0.5, 0.6, 0.5, 1.0, 0.7, 0.6, 0.7, 1.0};

TEST(Sweep, TwoIndependentsGiveBetasRSquareAndVif) {
  Fixture f(3, 2, kThree);
  sweep_in(f.w, 1);
  sweep_in(f.w, 2);
  EXPECT_NEAR(f.w.at(1, 3), 1.0 / 3.0, 1e-14);
  EXPECT_NEAR(f.w.at(2, 3), 8.0 / 15.0, 1e-14);
  EXPECT_NEAR(1.0 - f.w.at(3, 3), 0.2 + 0.7 * 8.0 / 15.0, 1e-14);
  EXPECT_NEAR(f.w.at(1, 1), -4.0 / 3.0, 1e-14);
  EXPECT_LT(f.w.status[1], 0);
  EXPECT_LT(f.w.status[2], 0);
}

TEST(Sweep, InThenOutRestoresTheMatrix) {
  const std::vector<double> full{1.0,  0.3, -0.2, 0.4,  0.3, 1.0, 0.1, 0.5,
                                 -0.2, 0.1, 1.0,  -0.3, 0.4, 0.5, -0.3, 1.0};
  Fixture f(4, 3, full);
  const std::vector<double> before = f.a;
  for (const int k : {2, 1, 3}) sweep_in(f.w, k);
  for (const int k : {1, 3, 2}) sweep_out(f.w, k);
  for (std::size_t e = 0; e < before.size(); ++e) EXPECT_NEAR(f.a[e], before[e], 1e-12) << e;
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.w.status[static_cast<std::size_t>(i)], i);
}

TEST(Sweep, OneIndependent) {
  const double r = 0.37;
  Fixture f(2, 1, {1.0, r, r, 1.0});
  sweep_in(f.w, 1);
  EXPECT_NEAR(f.w.at(2, 2), 1.0 - r * r, 1e-15);
  EXPECT_NEAR(f.w.at(1, 2), r, 1e-15);
  EXPECT_NEAR(f.w.at(1, 1), -1.0, 1e-15);
}

TEST(Sweep, StatisticsAndTheirMarkers) {
  // F to enter of x2 after x1 and F to remove of x2 from both: 1/3 partial
  // r^2 gives df/2; without intercept the df are one larger.
  for (const std::int16_t intercept : {std::int16_t{1}, std::int16_t{2}}) {
    SCOPED_TRACE(intercept);
    Fixture f(3, 2, kThree, 20, intercept);
    const double extra = intercept == 1 ? 0.0 : 1.0;
    EXPECT_NEAR(f_to_enter(f.w, 1, 0, 20), (18.0 + extra) * 0.36 / 0.64, 1e-12);
    sweep_in(f.w, 1);
    EXPECT_NEAR(f_to_enter(f.w, 2, 1, 20), (17.0 + extra) / 2.0, 1e-12);
    EXPECT_NEAR(residual_if_entered(f.w, 2), 1.0 - (0.2 + 0.7 * 8.0 / 15.0), 1e-14);
    sweep_in(f.w, 2);
    EXPECT_NEAR(f_to_remove(f.w, 2, 2, 20), (17.0 + extra) / 2.0, 1e-12);
  }
  Fixture f(3, 2, kThree);
  EXPECT_EQ(f_to_enter(f.w, 0, 0, 20), kNoEntryF);
  EXPECT_EQ(f_to_remove(f.w, 0, 0, 20), kNoRemovalF);
  EXPECT_EQ(tolerance_if_entered(f.w, 0), 1.0);
  EXPECT_EQ(residual_if_entered(f.w, 0), 1.0);
}

TEST(Sweep, PerfectPartialCorrelationIsNotComputable) {
  Fixture f(2, 1, {1.0, 1.0, 1.0, 1.0});
  EXPECT_EQ(f_to_enter(f.w, 1, 0, 20), kNoEntryF);
  Fixture g(2, 1, {1.0, -1.0, -1.0, 1.0});
  EXPECT_EQ(f_to_enter(g.w, 1, 0, 20), kNoEntryF);
}

TEST(Sweep, DuplicatedRowHasToleranceZero) {
  // x2 duplicates x1.
  Fixture f(3, 2, {1.0, 1.0, 0.5, 1.0, 1.0, 0.5, 0.5, 0.5, 1.0});
  sweep_in(f.w, 1);
  EXPECT_EQ(tolerance_if_entered(f.w, 2), 0.0);
  // Own tolerance and the tolerance of the members after entry.
  Fixture g(3, 2, kThree);
  EXPECT_NEAR(tolerance_if_entered(g.w, 1), 1.0, 1e-15);
  sweep_in(g.w, 1);
  EXPECT_NEAR(tolerance_if_entered(g.w, 2), 0.75, 1e-15);
}

TEST(Sweep, PicksWithTiesToTheLowerRow) {
  // x1 and x2 correlate equally with y and not with each other.
  Fixture f(3, 2, {1.0, 0.0, 0.4, 0.0, 1.0, -0.4, 0.4, -0.4, 1.0});
  EXPECT_EQ(pick_variable_to_enter(f.w), 1);
  EXPECT_EQ(pick_variable_to_remove(f.w), 0);
  sweep_in(f.w, 1);
  sweep_in(f.w, 2);
  EXPECT_EQ(pick_variable_to_remove(f.w), 1);
  EXPECT_EQ(pick_variable_to_enter(f.w), 0);
  // A row with no variance left is chosen at once.
  Fixture g(3, 2, {0.0, 0.0, 0.0, 0.0, 1.0, 0.9, 0.0, 0.9, 1.0});
  EXPECT_EQ(pick_variable_to_enter(g.w), 1);
}

TEST(Sweep, NextEquationVariableInStepOrder) {
  Fixture f(4, 3, {1, 0, 0, .1, 0, 1, 0, .2, 0, 0, 1, .3, .1, .2, .3, 1});
  sweep_in(f.w, 3);
  sweep_in(f.w, 1);
  // Forward: 3 entered, 2 entered, 1 entered, 2 removed.
  std::array<std::int16_t, 101> entries{};
  entries[1] = 3;
  entries[2] = 2;
  entries[3] = 1;
  entries[4] = -2;
  int position = 0;
  EXPECT_EQ(next_equation_variable(f.w, position, 5, 1, 2, entries), 3);
  EXPECT_EQ(next_equation_variable(f.w, position, 5, 1, 2, entries), 1);
  EXPECT_EQ(next_equation_variable(f.w, position, 5, 1, 2, entries), 0);
  // Standard: rows in work-row order; sign -1 gives the rows out of it.
  position = 0;
  EXPECT_EQ(next_equation_variable(f.w, position, 5, 1, 1, entries), 1);
  EXPECT_EQ(next_equation_variable(f.w, position, 5, 1, 1, entries), 3);
  position = 0;
  EXPECT_EQ(next_equation_variable(f.w, position, 5, -1, 1, entries), 2);
}

TEST(Sweep, WeightCovarianceScalingRoundTrips) {
  Fixture f(3, 2, kThree, 10);
  f.sds = {2.0, 0.5, 1.0};
  f.w.sds = f.sds;
  sweep_in(f.w, 1);
  sweep_in(f.w, 2);
  const std::vector<double> before = f.a;
  bool flag = true;
  scale_to_weight_covariances(f.w, flag);
  EXPECT_FALSE(flag);
  // (X'X)^-1 of the centred raw variables: (R^-1)_11 / (N s1^2) = (4/3) / 40.
  EXPECT_NEAR(f.w.at(1, 1), (4.0 / 3.0) / 40.0, 1e-15);
  unscale_weight_covariances(f.w);
  for (std::size_t e = 0; e < before.size(); ++e) EXPECT_NEAR(f.a[e], before[e], 1e-14);
}

}  // namespace
}  // namespace qta
