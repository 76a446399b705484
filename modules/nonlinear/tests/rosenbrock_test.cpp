// Rosenbrock minimiser: a first stage traced by hand with the directions it
// builds, the mid-stage stop on a small step, dependent progress (status 4)
// and the stage limit.
#include <gtest/gtest.h>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

void expect_points(const std::vector<std::vector<double>>& actual, const std::vector<std::vector<double>>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    for (std::size_t i = 0; i < expected[k].size(); ++i) EXPECT_NEAR(actual[k][i], expected[k][i], 1e-12);
  }
}

TEST(Rosenbrock, FirstStageByHandAndTheDirectionsItBuilds) {
  // (x1 - 10)^2 + x2^2 from (0, 0.3), h0 = 1: direction 1 succeeds with steps
  // 1, 2, 4 and fails at 8; direction 2 fails at +1, succeeds at -0.5, fails
  // at -1 and at +0.5. The stop at the second poll (start of stage 1) keeps
  // the new directions.
  Trace trace;
  trace.stop_at_poll = 2;
  RosenbrockWork work;
  auto loss = [](std::span<const double> x) { return (x[0] - 10.0) * (x[0] - 10.0) + x[1] * x[1]; };
  const Outcome out = run_rosenbrock(recording_hooks(trace, loss), {0.0, 0.3}, 1.0, 1e-7, 50, work);
  EXPECT_EQ(out.status, estimation_status::kUserStop);
  expect_points(trace.evaluations, {{0, 0.3}, {1, 0.3}, {1, 1.3}, {3, 0.3}, {3, -0.2}, {7, -0.2}, {7, -1.2},
                                    {15, -0.2}, {7, 0.3}});
  // The stage's best point and loss.
  EXPECT_NEAR(out.x[0], 7.0, 1e-12);
  EXPECT_NEAR(out.x[1], -0.2, 1e-12);
  EXPECT_NEAR(out.loss, 9.04, 1e-12);
  // Progress d = (7, -0.5); direction 1 along it, direction 2 orthogonal.
  const double length = std::sqrt(49.25);
  auto V = [&](int i, int j) { return work.directions[static_cast<std::size_t>((j - 1) * 2 + (i - 1))]; };
  EXPECT_NEAR(V(1, 1), 7.0 / length, 1e-12);
  EXPECT_NEAR(V(1, 2), -0.5 / length, 1e-12);
  EXPECT_NEAR(V(2, 1), -0.5 / length, 1e-12);
  EXPECT_NEAR(V(2, 2), -7.0 / length, 1e-12);
  // Each stage line shows the latest trial point and its loss.
  ASSERT_EQ(trace.lines.size(), 2u);
  EXPECT_EQ(trace.lines[1].iteration, 1);
  EXPECT_NEAR(trace.lines[1].loss, 9.09, 1e-12);
  EXPECT_NEAR(trace.lines[1].parameters[1], 0.3, 1e-12);
}

TEST(Rosenbrock, SmallStepAfterAFailureEndsTheSearchMidStage) {
  // At the minimum with eps 0.3: +1 fails on both axes (steps -0.5), then -0.5
  // fails on axis 1 and its next step, 0.25, is below eps.
  Trace trace;
  RosenbrockWork work;
  auto bowl = [](std::span<const double> x) { return x[0] * x[0] + x[1] * x[1]; };
  const Outcome out = run_rosenbrock(recording_hooks(trace, bowl), {0.0, 0.0}, 1.0, 0.3, 50, work);
  EXPECT_EQ(out.status, estimation_status::kConverged);
  expect_points(trace.evaluations, {{0, 0}, {1, 0}, {0, 1}, {-0.5, 0}});
  EXPECT_EQ(out.x, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(out.loss, 0.0);
}

TEST(Rosenbrock, ProgressThatCancelsLeavesNoNewDirection) {
  // Direction 2 succeeds at +1, fails at +2 and succeeds at -1: its progress
  // is 0, so the second progress vector vanishes.
  Trace trace;
  RosenbrockWork work;
  const Outcome out =
      run_rosenbrock(recording_hooks(trace, scripted({10, 9, 8, 7, 7.5, 7.2, 6})), {0.0, 0.0}, 1.0, 1e-7, 50, work);
  EXPECT_EQ(out.status, estimation_status::kSearchFailed);
  EXPECT_EQ(trace.evaluations.size(), 7u);
  EXPECT_EQ(work.progress[1], 0.0);
  // The best point of the last completed stage: still the start.
  EXPECT_EQ(out.x, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(out.loss, 10.0);
}

TEST(Rosenbrock, StageLimit) {
  Trace trace;
  RosenbrockWork work;
  const Outcome out = run_rosenbrock(recording_hooks(trace, narrow_valley), {-1.2, 1.0}, 1.0, 1e-7, 2, work);
  EXPECT_EQ(out.status, estimation_status::kIterationLimit);
  ASSERT_EQ(trace.lines.size(), 3u);
  EXPECT_EQ(trace.lines.back().iteration, 2);
  EXPECT_EQ(out.loss, narrow_valley(out.x));
}

}  // namespace
}  // namespace qta::test
