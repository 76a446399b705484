// Hooke-Jeeves minimiser: exploration and pattern moves traced by hand, the
// halving step that survives the call, and the iteration limit.
#include <gtest/gtest.h>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

TEST(HookeJeeves, ExplorationAndPatternMovesByHand) {
  // (x1 - 3)^2 + x2^2 from (0, 0), h = 1: the exploration gains along x1 (to
  // 1), pattern moves extrapolate by 1.2 (single precision) times the last
  // change; the second overshoots (its exploration improves on the pattern
  // point, not on the base), and the search restarts from 3.2.
  auto loss = [](std::span<const double> x) { return (x[0] - 3.0) * (x[0] - 3.0) + x[1] * x[1]; };
  const double a = 1.2000000476837158;
  const double p1 = 1.0 + a;     // first pattern point
  const double b2 = p1 + 1.0;    // explored from it
  const double p2 = b2 + a * (b2 - 1.0);
  const std::vector<std::vector<double>> expected = {
      {0, 0},                                           // the start
      {0, 0},     {1, 0},      {1, 1},      {1, -1},    // exploration around the base
      {p1, 0},    {b2, 0},     {b2, 1},     {b2, -1},   // around the first pattern point
      {p2, 0},    {p2 + 1, 0}, {p2 - 1, 0}, {p2 - 1, 1}, {p2 - 1, -1},  // the second gains less than it lost
  };
  Trace trace;
  double h = 1.0;
  const Outcome out = run_hooke_jeeves(recording_hooks(trace, loss), {0.0, 0.0}, h, 1e-7, 999);
  ASSERT_GE(trace.evaluations.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(trace.evaluations[k][0], expected[k][0], 1e-12);
    EXPECT_NEAR(trace.evaluations[k][1], expected[k][1], 1e-12);
  }
  // Line 1 shows the base after the failed pattern move.
  ASSERT_GE(trace.lines.size(), 2u);
  EXPECT_NEAR(trace.lines[1].parameters[0], b2, 1e-12);
  // Then the step halves until it is below the criterion.
  EXPECT_EQ(out.status, estimation_status::kConverged);
  EXPECT_LT(h, 1e-7);
  EXPECT_NEAR(out.x[0], 3.0, 1e-6);
  EXPECT_NEAR(out.x[1], 0.0, 1e-6);
  EXPECT_EQ(out.loss, loss(out.x));
}

TEST(HookeJeevesLimit, LinesZeroToLimitPlusOneThenStatus3WithTheStepKeptHalved) {
  // At the minimum every exploration fails: each restart halves the step.
  Trace trace;
  double h = 1.0;
  auto square = [](std::span<const double> x) { return x[0] * x[0]; };
  const Outcome out = run_hooke_jeeves(recording_hooks(trace, square), {0.0}, h, 1e-7, 5);
  EXPECT_EQ(out.status, estimation_status::kIterationLimit);
  ASSERT_EQ(trace.lines.size(), 7u);
  EXPECT_EQ(trace.lines.back().iteration, 6);
  EXPECT_EQ(h, 1.0 / 64.0);
  EXPECT_EQ(out.x, (std::vector<double>{0.0}));
}

}  // namespace
}  // namespace qta::test
