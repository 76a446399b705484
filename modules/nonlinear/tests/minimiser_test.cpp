// The four minimisers on analytic losses with known minima, and the behaviour
// they share: the user stop, a loss that cannot be evaluated, the
// processing-finished flag.
#include <gtest/gtest.h>

#include <string>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/tests/minimiser_test_support.h"

namespace qta::test {
namespace {

enum class Method { simplex, quasi_newton, hooke_jeeves, rosenbrock };

std::string name_of(Method m) {
  switch (m) {
    case Method::simplex: return "simplex";
    case Method::quasi_newton: return "quasi_newton";
    case Method::hooke_jeeves: return "hooke_jeeves";
    case Method::rosenbrock: return "rosenbrock";
  }
  return "?";
}

// One call as the driver makes it, with the method's default step; the status
// in the driver's codes.
Outcome run(Method method, const MinimiserHooks& hooks, std::vector<double> start, double criterion,
            std::int16_t limit) {
  switch (method) {
    case Method::simplex: {
      Outcome out = run_simplex(hooks, start, 1.0, criterion, limit);
      out.status = translate_simplex_status(out.status);
      return out;
    }
    case Method::quasi_newton: {
      QuasiNewtonFactors factors;
      return run_quasi_newton(hooks, start, 0.5, criterion, limit, factors);
    }
    case Method::hooke_jeeves: {
      double h = 2.0;
      return run_hooke_jeeves(hooks, start, h, criterion, limit);
    }
    case Method::rosenbrock: {
      RosenbrockWork work;
      return run_rosenbrock(hooks, start, 1.0, criterion, limit, work);
    }
  }
  return {};
}

struct MinimumCase {
  const char* loss_name;
  Analytic loss;
  std::vector<double> start;
  std::vector<double> minimum;  // for the flat region: any x1 in [1, 3] with x2 = -0.7
  double minimum_loss;
  double tolerance;  // on the parameters and on the loss
};

const MinimumCase kMinima[] = {
    {"separable quadratic", separable_quadratic, {0.1, 0.1}, {0.3, -1.7}, 1.0, 1e-3},
    {"narrow valley", narrow_valley, {-1.2, 1.0}, {1.0, 1.0}, 0.0, 2e-2},
    {"flat region", flat_region, {6.0, 2.0}, {2.0, -0.7}, 1.0, 1e-3},
};

class MinimiserOnAnalyticLoss : public ::testing::TestWithParam<Method> {};

TEST_P(MinimiserOnAnalyticLoss, ReachesTheKnownMinimum) {
  for (const MinimumCase& c : kMinima) {
    SCOPED_TRACE(c.loss_name);
    Trace trace;
    const Outcome out = run(GetParam(), recording_hooks(trace, c.loss), c.start, 1e-7, 999);
    EXPECT_EQ(out.status, estimation_status::kConverged);
    EXPECT_NEAR(out.loss, c.minimum_loss, c.tolerance);
    EXPECT_NEAR(out.loss, c.loss(out.x), 1e-12);  // the loss belongs to the point returned
    if (std::string(c.loss_name) == "flat region") {
      EXPECT_GE(out.x[0], 1.0 - c.tolerance);
      EXPECT_LE(out.x[0], 3.0 + c.tolerance);
    } else {
      EXPECT_NEAR(out.x[0], c.minimum[0], c.tolerance);
    }
    EXPECT_NEAR(out.x[1], c.minimum[1], c.tolerance);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.front().iteration, 0);
  }
}

TEST_P(MinimiserOnAnalyticLoss, StopsWhenTheUserAsks) {
  Trace trace;
  trace.stop_at_poll = 3;
  const Outcome out = run(GetParam(), recording_hooks(trace, narrow_valley), {-1.2, 1.0}, 1e-7, 999);
  EXPECT_EQ(out.status, estimation_status::kUserStop);
  EXPECT_EQ(trace.polls, 3);
  // Cleared at the start, set by the stop.
  EXPECT_EQ(trace.processing_finished, (std::vector<bool>{false, true}));
}

TEST_P(MinimiserOnAnalyticLoss, EndsAtOnceWhenTheLossCannotBeEvaluated) {
  for (int failing : {1, 2, 7, 40}) {
    SCOPED_TRACE(failing);
    Trace trace;
    trace.fail_at_evaluation = failing;
    const Outcome out = run(GetParam(), recording_hooks(trace, narrow_valley), {-1.2, 1.0}, 1e-7, 999);
    EXPECT_EQ(out.status, estimation_status::kLossNotEvaluable);
    EXPECT_EQ(static_cast<int>(trace.evaluations.size()), failing);
  }
}

TEST_P(MinimiserOnAnalyticLoss, FiftyParametersFitTheWorkAreas) {
  // The largest model: every work area holds 50 parameters (run under the
  // address sanitizer, an overrun fails the test).
  auto bowl = [](std::span<const double> x) {
    double sum = 1.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double r = x[i] - 0.1 * static_cast<double>(i);
      sum += r * r;
    }
    return sum;
  };
  const std::vector<double> start(kMaxParameters, 0.0);
  Trace trace;
  const Outcome out = run(GetParam(), recording_hooks(trace, bowl), start, 1e-7, 20);
  EXPECT_TRUE(out.status == estimation_status::kConverged || out.status == estimation_status::kIterationLimit)
      << out.status;
  EXPECT_LT(out.loss, bowl(start));
  for (const auto& point : trace.evaluations) EXPECT_EQ(point.size(), 50u);
}

TEST_P(MinimiserOnAnalyticLoss, RefusesParameterCountsOutsideItsWorkAreas) {
  Trace trace;
  const std::vector<double> too_many(kMaxParameters + 1, 0.0);
  const Outcome out = run(GetParam(), recording_hooks(trace, [](std::span<const double>) { return 0.0; }), too_many,
                          1e-7, 999);
  EXPECT_EQ(out.status, estimation_status::kInternalError);
  EXPECT_TRUE(trace.evaluations.empty());
}

INSTANTIATE_TEST_SUITE_P(AllMethods, MinimiserOnAnalyticLoss,
                         ::testing::Values(Method::simplex, Method::quasi_newton, Method::hooke_jeeves,
                                           Method::rosenbrock),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
}  // namespace qta::test
