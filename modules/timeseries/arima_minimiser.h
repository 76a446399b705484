// The derivative-free quasi-Newton minimiser of the seasonal ARIMA fit:
// finite-difference gradients (forward, then central after the first stalled
// line search), the Hessian approximation kept as L D L' factors, a
// step-doubling and interpolating line search, and BFGS or DFP updates.
//
// Factors h (n(n+1)/2 values) are packed by columns: for column j first
// D(j), then L(j+1, j) .. L(n, j) of the unit lower triangle.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qta {

namespace minimiser_exit {
constexpr int kNotPositiveDefinite = 0;
constexpr int kConverged = 1;
constexpr int kRoundingErrors = 2;
constexpr int kEvaluationLimit = 3;
constexpr int kZeroDirection = 4;
constexpr int kBreak = -99;
}  // namespace minimiser_exit

struct MinimiserHooks {
  // 0, or 1 to abort the minimisation.
  std::function<int(std::span<const double> x, double& value)> objective;
  // One line of the iteration log.
  std::function<void(int evaluations, double f, std::span<const double> x)> iteration_line;
  // True when the user broke off (polled between iterations).
  std::function<bool()> user_break;
};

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
// aborted.
int minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f, std::span<double> g,
                          std::span<double> h, const MinimiserSettings& settings, MinimiserResult& result);

// L D L' + sigma u u' applied to the column-packed factors; a diagonal that
// would not stay above 0 becomes the smallest positive one seen so far.
void update_factors(std::span<double> h, int n, std::span<const double> u, double sigma);
// Solves L D L' s = r.
void solve_factors(std::span<const double> h, int n, std::span<const double> r, std::span<double> s);
// Index of element (i, j), i >= j, 1-based, of the column-packed factors.
int factor_index(int n, int i, int j);

}  // namespace qta
