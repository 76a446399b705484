// Derivative-free quasi-Newton minimisation: gradients by forward
// differences (central ones from the first stalled line search on), the
// Hessian approximation B kept as L D L' factors, search directions from
// B s = -g, a step-doubling and interpolating line search, and per step the
// BFGS or the DFP update of the factors as two one-vector updates.
//
// Algorithm: the variable-metric method on factors of Gill and Murray (1972,
// "Quasi-Newton methods for unconstrained optimization", J. Inst. Maths
// Applics 9), with the composite one-vector update of L D L' (Gill, Golub,
// Murray and Saunders 1974, "Methods for modifying matrix factorizations"). Accuracy: the minimiser stops when no step
// moves the parameters by step_floor times their scale; the difference
// gradients carry errors near difference_factor (forward) or its square
// (central) relative. Tests cover quadratics in 1 to 3 parameters from
// B = I and from a given matrix, a flat objective, the narrow valley, both
// limits and each result but rounding errors (the modules' tests add rising
// objectives and their status codes).
//
// Factors h (n (n + 1) / 2 values) are packed by columns: for column
// j = 1..n first D(j), then L(j + 1, j) .. L(n, j) of the unit lower
// triangle. Vectors hold n values (element 0 = parameter 1).
#pragma once

#include <functional>
#include <span>

namespace qta {

// What a minimiser is handed besides its numbers.
struct MinimiserHooks {
  // The objective at x; false when it cannot be evaluated there.
  std::function<bool(std::span<const double> x, double& value)> objective;
  // One progress line: the count the limit is on (iterations or
  // evaluations), the objective and the parameters.
  std::function<void(int count, double f, std::span<const double> x)> iteration_line;
  // True when the user broke off (polled after each progress line).
  std::function<bool()> user_break;
  // The shell's processing-finished flag: cleared at the start, set on a break.
  std::function<void(bool finished)> set_processing_finished;
};

enum class MinimiserLimit { iterations, evaluations };

// What the uses of the minimiser differ in.
struct QuasiNewtonSettings {
  // DF, the expected first reduction: 0 takes the value in f at the call
  // minus the first value; a negative one |f DF|; DF not above 0 then 1.
  double expected_reduction = 0.5;
  std::span<const double> scale;     // per parameter, above 0: the steps and Z
  double difference_factor = 1e-6;   // difference step of parameter i: difference_factor x scale(i)
  double step_floor = 0.01;          // AEPS = step_floor / max |s(i)| / scale(i)
  int mode = 1;                      // 1 B = I, 2 factorize the packed matrix in h, 3 the factors in h
  // Go on while the count is below the limit. An iteration limit is tested
  // at the start of every iteration and before every trial point of the line
  // search, an evaluation limit before every trial point.
  MinimiserLimit limit_kind = MinimiserLimit::evaluations;
  int limit = 200;
  int print_interval = 1;            // a progress line every so many iterations; 0 none
  double vanishing_direction = 1e-60;     // Z below it ends the search
  double smallest_interpolation = 0.1;    // floor of the interpolated step factor
  // The extrapolation test compares with the value before the latest
  // accepted point (true) or with the value at the start of the search.
  bool extrapolate_from_previous_point = true;
  // The one-vector update carries sigma on as sigma D(i) / D'(i) (true) or
  // as sigma - b(i)^2 D'(i): equal in exact arithmetic, not in rounding.
  bool sigma_by_ratio = true;
};

enum class QuasiNewtonResult {
  not_positive_definite,  // a factor D not above 0 at the start (or no parameters)
  converged,              // the line search cannot move the parameters by AEPS
  rounding_errors,        // uphill direction with central differences, or an update overflowed
  limit_reached,
  zero_direction,         // Z below the vanishing limit
  user_break,
  objective_failed,       // x holds the last accepted point
};

struct QuasiNewtonOutcome {
  QuasiNewtonResult result = QuasiNewtonResult::not_positive_definite;
  int iterations = 0;
  int evaluations = 0;
  int switches_to_central = 0;
  bool accepted_step = false;  // some trial point was accepted
};

// x: start in, estimates out; f: see expected_reduction, the minimum out; g
// the last gradient; h the factors, which survive for mode 3.
QuasiNewtonOutcome minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f,
                                         std::span<double> g, std::span<double> h,
                                         const QuasiNewtonSettings& settings);

// 0-based position of L(i, j) (i > j) or D(j) (i = j), 1-based, in the
// column-packed factors of order n.
int factor_index(int n, int i, int j);

}  // namespace qta
