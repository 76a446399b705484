// Quasi-Newton minimiser: the first step by hand, the status codes of its
// exits, the continuation with kept factors, a parameter the loss ignores, and
// the re-packing of the factors.
#include <gtest/gtest.h>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

std::vector<int> iteration_numbers(const Trace& trace) {
  std::vector<int> numbers;
  for (const auto& line : trace.lines) numbers.push_back(line.iteration);
  return numbers;
}

TEST(QuasiNewton, FirstTrialStepFromTheUnitMatrix) {
  // 1 + (x1 - 0.3)^2 + 10 (x2 + 1.7)^2 from (0, 0), steps 0.5: z = 0.5 x 1E-4
  // (single precision); forward differences give g1 = z - 0.6, g2 = 34 + 10 z;
  // with B = I, s = -g and alpha = min(1, -2 x 0.5 / GS0) = 1 / (g1^2 + g2^2).
  Trace trace;
  QuasiNewtonFactors factors;
  run_quasi_newton(recording_hooks(trace, separable_quadratic), {0.0, 0.0}, 0.5, 1e-7, 50, factors);
  const double z = 0.5 * 9.999999747378752e-05;
  const double g1 = z - 0.6;
  const double g2 = 34.0 + 10.0 * z;
  const double alpha = 1.0 / (g1 * g1 + g2 * g2);
  ASSERT_GE(trace.evaluations.size(), 4u);
  EXPECT_EQ(trace.evaluations[1], (std::vector<double>{z, 0.0}));
  EXPECT_EQ(trace.evaluations[2], (std::vector<double>{0.0, z}));
  EXPECT_NEAR(trace.evaluations[3][0], -alpha * g1, 1e-12);
  EXPECT_NEAR(trace.evaluations[3][1], -alpha * g2, 1e-12);
  ASSERT_FALSE(trace.lines.empty());
  EXPECT_EQ(trace.lines[0].iteration, 0);
  EXPECT_DOUBLE_EQ(trace.lines[0].loss, 1.0 + 0.09 + 28.9);
}

TEST(QuasiNewton, ExitStatuses) {
  struct Case {
    const char* what;
    Analytic loss;
    std::vector<double> start;
    std::int16_t maxit;
    std::int16_t status;
    std::vector<int> lines;
  };
  const Case cases[] = {
      // The limit test fails at the first trial point of iteration 5; the exit shows line 5.
      {"limit 5", narrow_valley, {-1.2, 1.0}, 5, estimation_status::kIterationLimit, {0, 1, 2, 3, 4, 5}},
      // The same stop below 4 iterations.
      {"limit 3", narrow_valley, {-1.2, 1.0}, 3, estimation_status::kTooFewQuasiNewtonIterations, {0, 1, 2, 3}},
      // At the minimum: no step helps, central differences vanish, exit after 2 iterations.
      {"no progress", [](std::span<const double> x) { return 1.0 + x[0] * x[0]; }, {0.0}, 50,
       estimation_status::kTooFewQuasiNewtonIterations, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trace trace;
    QuasiNewtonFactors factors;
    const Outcome out = run_quasi_newton(recording_hooks(trace, c.loss), c.start, 0.5, 1e-7, c.maxit, factors);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(iteration_numbers(trace), c.lines);
    EXPECT_EQ(out.loss, c.loss(out.x));
  }
}

TEST(QuasiNewton, NonPositiveKeptFactorIsAnInternalError) {
  Trace trace;
  QuasiNewtonFactors factors;  // all zero: D(1) = 0
  const Outcome out =
      run_quasi_newton(recording_hooks(trace, separable_quadratic), {0.0, 0.0}, 0.5, 1e-7, 50, factors, 3);
  EXPECT_EQ(out.status, estimation_status::kInternalError);
  EXPECT_TRUE(trace.evaluations.empty());
}

TEST(QuasiNewton, ContinuationGoesOnWithTheKeptFactors) {
  // After a converged run the factors approximate the Hessian diag(2, 20), so
  // a call in mode 3 steps from a new point straight toward the minimum
  // (0.3, -1.7); mode 1 starts along the steepest descent instead.
  QuasiNewtonFactors factors;
  Trace first;
  ASSERT_EQ(run_quasi_newton(recording_hooks(first, separable_quadratic), {0.1, 0.1}, 0.5, 1e-7, 50, factors).status,
            estimation_status::kConverged);
  EXPECT_NEAR(factors.hessian[0], 2.0, 0.05);  // D(1)
  EXPECT_NEAR(factors.hessian[2], 20.0, 0.5);  // D(2)

  auto first_step_slope = [](const Trace& trace) {
    const std::vector<double>& p = trace.evaluations.at(3);  // after x and its 2 differences
    return p[1] / p[0];
  };
  QuasiNewtonFactors kept = factors;
  Trace continued;
  const Outcome out =
      run_quasi_newton(recording_hooks(continued, separable_quadratic), {0.0, 0.0}, 0.5, 1e-7, 30, kept, 3);
  EXPECT_EQ(out.status, estimation_status::kConverged);
  EXPECT_NEAR(first_step_slope(continued), -1.7 / 0.3, 0.05);
  EXPECT_EQ(continued.lines.front().iteration, 0);  // the count starts again

  QuasiNewtonFactors fresh = factors;
  Trace restarted;
  run_quasi_newton(recording_hooks(restarted, separable_quadratic), {0.0, 0.0}, 0.5, 1e-7, 30, fresh, 1);
  EXPECT_NEAR(first_step_slope(restarted), -34.0 / 0.6, 0.5);
}

TEST(QuasiNewton, ParameterTheLossIgnoresStaysAndCentralDifferencesFollowAStall) {
  Trace trace;
  QuasiNewtonFactors factors;
  auto one_sided = [](std::span<const double> x) { return 1.0 + (x[0] - 0.3) * (x[0] - 0.3); };
  const Outcome out = run_quasi_newton(recording_hooks(trace, one_sided), {2.0, 5.0}, 0.5, 1e-7, 50, factors);
  EXPECT_EQ(out.status, estimation_status::kConverged);
  EXPECT_NEAR(out.x[0], 0.3, 1e-6);
  EXPECT_EQ(out.x[1], 5.0);
  // Forward differences only step up; a point below 5 is a central difference.
  const double z = 0.5 * 9.999999747378752e-05;
  int central = 0;
  for (const auto& point : trace.evaluations) central += std::fabs(point[1] - (5.0 - z)) < 1e-12 ? 1 : 0;
  EXPECT_GE(central, 1);
}

TEST(QuasiNewton, RepackTurnsColumnOrderIntoRowOrder) {
  // Column by column: D1 L21 L31 D2 L32 D3; by rows: D1 L21 D2 L31 L32 D3.
  std::vector<double> factors = {1, 2, 3, 4, 5, 6};
  std::vector<double> scratch(6, 0.0);
  repack_hessian_factors(3, scratch, factors);
  EXPECT_EQ(factors, (std::vector<double>{1, 2, 4, 3, 5, 6}));
}

}  // namespace
}  // namespace qta::test
