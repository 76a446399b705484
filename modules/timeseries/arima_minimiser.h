// The seasonal ARIMA fit's settings of the shared quasi-Newton minimiser
// (shell/stats/quasi_newton.h) and the exit codes the estimation screen
// reports.
#pragma once

#include <span>
#include <vector>

#include "shell/stats/quasi_newton.h"

namespace qta {

namespace minimiser_exit {
constexpr int kNotPositiveDefinite = 0;
constexpr int kConverged = 1;
constexpr int kRoundingErrors = 2;
constexpr int kEvaluationLimit = 3;
constexpr int kZeroDirection = 4;
constexpr int kBreak = -99;
}  // namespace minimiser_exit

struct MinimiserSettings {
  double expected_reduction = 0.5;
  std::vector<double> accuracy;  // per parameter, above 0
  double difference_factor = 1.0e-6;
  double step_floor_factor = 0.01;
  int mode = 1;  // 1 unit factors, 2 factorize h, 3 factors in h
  int max_evaluations = 200;
};

struct MinimiserResult {
  int exit_code = 0;
  int evaluations = 0;
  int switches_to_central = 0;
};

// x: start in, estimates out; f: the value before the call in, the minimum
// out; g the last gradient; h the factors. 0, or 1 when the objective
// aborted. A zero direction after an accepted step is convergence: at the
// minimum the forward differences vanish exactly.
int minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f, std::span<double> g,
                          std::span<double> h, const MinimiserSettings& settings, MinimiserResult& result);

}  // namespace qta
