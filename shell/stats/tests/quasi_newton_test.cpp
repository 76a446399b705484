// The quasi-Newton minimiser on objectives with known minima, and each of its
// results. Minima are worked out by hand; counts follow the method's rules
// (one evaluation at the start, n per forward gradient).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "shell/stats/quasi_newton.h"

namespace qta {
namespace {

using Objective = std::function<double(std::span<const double>)>;

// 1 + (x1 - 1)^2 + 3 (x2 + 2)^2 + (x1 - 1)(x2 + 2): minimum 1 at (1, -2),
// Hessian [[2, 1], [1, 6]].
double quadratic(std::span<const double> x) {
  const double a = x[0] - 1.0, b = x[1] + 2.0;
  return 1.0 + a * a + 3.0 * b * b + a * b;
}

// Rosenbrock's narrow valley: minimum 0 at (1, 1).
double valley(std::span<const double> x) {
  const double a = x[1] - x[0] * x[0];
  return 100.0 * a * a + (1.0 - x[0]) * (1.0 - x[0]);
}

struct Search {
  QuasiNewtonOutcome out;
  std::vector<double> x, h;
  double f = 0;
  std::vector<int> lines;           // the counts shown
  std::vector<bool> finished_flags;  // processing-finished changes
};

struct Options {
  MinimiserLimit kind = MinimiserLimit::evaluations;
  int limit = 2000;
  int fail_at = 0;         // this evaluation cannot be evaluated
  int break_at_poll = 0;   // this poll reports a break
  int mode = 1;
  std::vector<double> h;   // for modes 2 and 3
  double scale = 0.01;
};

Search minimise(const Objective& objective, std::vector<double> start, const Options& o = {}) {
  Search run;
  run.x = start;
  const std::size_t n = start.size();
  std::vector<double> g(n), scale(n, o.scale);
  run.h = o.h.empty() ? std::vector<double>(n * (n + 1) / 2) : o.h;
  int evaluations = 0, polls = 0;
  MinimiserHooks hooks;
  hooks.objective = [&](std::span<const double> x, double& v) {
    if (++evaluations == o.fail_at) return false;
    v = objective(x);
    return true;
  };
  hooks.iteration_line = [&](int count, double, std::span<const double>) { run.lines.push_back(count); };
  hooks.user_break = [&] { return ++polls == o.break_at_poll; };
  hooks.set_processing_finished = [&](bool finished) { run.finished_flags.push_back(finished); };
  QuasiNewtonSettings s;
  s.scale = scale;
  s.difference_factor = 1e-4;
  s.step_floor = 1e-6;
  s.mode = o.mode;
  s.limit_kind = o.kind;
  s.limit = o.limit;
  run.out = minimise_quasi_newton(hooks, run.x, run.f, g, run.h, s);
  return run;
}

TEST(QuasiNewton, ReachesTheMinimaOfSmoothObjectives) {
  struct Case {
    const char* name;
    Objective objective;
    std::vector<double> start, minimum;
    double f_min, tolerance;
    // A Newton step onto the point where the forward differences vanish
    // exactly ends the search there.
    QuasiNewtonResult result = QuasiNewtonResult::converged;
    int switches = 1;
  };
  const std::vector<Case> cases{
      {"quadratic", quadratic, {0, 0}, {1, -2}, 1, 1e-4},
      {"one parameter", [](std::span<const double> x) { return 2.0 + (x[0] - 0.5) * (x[0] - 0.5); }, {3}, {0.5}, 2,
       1e-4, QuasiNewtonResult::zero_direction, 0},
      {"three parameters",
       [](std::span<const double> x) {
         return 5.0 + x[0] * x[0] + 2.0 * (x[1] - 1.0) * (x[1] - 1.0) + 4.0 * (x[2] + 3.0) * (x[2] + 3.0);
       },
       {1, 1, 1}, {0, 1, -3}, 5, 1e-4},
      {"narrow valley", valley, {-1.2, 1}, {1, 1}, 0, 1e-3},
  };
  for (const Case& c : cases) {
    const Search run = minimise(c.objective, c.start);
    EXPECT_EQ(run.out.result, c.result) << c.name;
    EXPECT_EQ(run.out.switches_to_central, c.switches) << c.name;
    EXPECT_TRUE(run.out.accepted_step) << c.name;
    for (std::size_t i = 0; i < c.minimum.size(); ++i) EXPECT_NEAR(run.x[i], c.minimum[i], c.tolerance) << c.name;
    EXPECT_NEAR(run.f, c.f_min, 1e-6) << c.name;
  }
}

TEST(QuasiNewton, EachResultAndItsCounts) {
  {  // An evaluation limit below n + 1 ends at the first trial point.
    Options o;
    o.limit = 2;
    const Search run = minimise(quadratic, {0, 0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::limit_reached);
    EXPECT_EQ(run.out.evaluations, 3);
    EXPECT_EQ(run.lines, (std::vector<int>{3}));
  }
  {  // Iteration limit 5: lines for iterations 0 to 4, the stop in iteration 5.
    Options o;
    o.kind = MinimiserLimit::iterations;
    o.limit = 5;
    const Search run = minimise(valley, {-1.2, 1}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::limit_reached);
    EXPECT_EQ(run.out.iterations, 5);
    EXPECT_EQ(run.lines, (std::vector<int>{0, 1, 2, 3, 4}));
  }
  {  // From the exact minimum no trial point is lower; the central differences then vanish.
    Options o;
    o.scale = 0.5;
    const Search run = minimise([](std::span<const double> x) { return 1.0 + x[0] * x[0]; }, {0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::zero_direction);
    EXPECT_EQ(run.out.switches_to_central, 1);
    EXPECT_FALSE(run.out.accepted_step);
    EXPECT_EQ(run.x, (std::vector<double>{0}));
    const Search flat = minimise([](std::span<const double>) { return 3.0; }, {0.25, 1});
    EXPECT_EQ(flat.out.result, QuasiNewtonResult::zero_direction);
    EXPECT_FALSE(flat.out.accepted_step);
    EXPECT_EQ(flat.x, (std::vector<double>{0.25, 1}));
  }
  {  // An objective that fails at the fifth evaluation (a trial point).
    Options o;
    o.fail_at = 5;
    const Search run = minimise(quadratic, {0, 0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::objective_failed);
    EXPECT_EQ(run.out.evaluations, 5);
  }
  {  // A break at the second poll: the processing-finished flag cleared, then set.
    Options o;
    o.break_at_poll = 2;
    const Search run = minimise(quadratic, {0, 0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::user_break);
    EXPECT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.finished_flags, (std::vector<bool>{false, true}));
  }
}

TEST(QuasiNewton, GivenMatricesAndFactors) {
  {  // Mode 2 factorizes the packed matrix (by columns: 2, 1; 6): the exact Hessian.
    Options o;
    o.mode = 2;
    o.h = {2, 1, 6};
    const Search run = minimise(quadratic, {0, 0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::converged);
    EXPECT_NEAR(run.x[0], 1, 1e-4);
    EXPECT_NEAR(run.x[1], -2, 1e-4);
    // Not positive definite: [[1, 2], [2, 1]].
    o.h = {1, 2, 1};
    EXPECT_EQ(minimise(quadratic, {0, 0}, o).out.result, QuasiNewtonResult::not_positive_definite);
  }
  {  // Mode 3 keeps the factors; a D that is not positive refuses them.
    Options o;
    o.mode = 3;
    o.h = {1, 0, 0};
    const Search run = minimise(quadratic, {0, 0}, o);
    EXPECT_EQ(run.out.result, QuasiNewtonResult::not_positive_definite);
    EXPECT_EQ(run.out.evaluations, 0);
  }
  EXPECT_EQ(factor_index(3, 1, 1), 0);
  EXPECT_EQ(factor_index(3, 3, 1), 2);
  EXPECT_EQ(factor_index(3, 2, 2), 3);
  EXPECT_EQ(factor_index(3, 3, 3), 5);
}

}  // namespace
}  // namespace qta
