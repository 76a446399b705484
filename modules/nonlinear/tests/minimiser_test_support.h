// Test support for the minimisers: hooks that record every loss evaluation,
// iteration line, poll and processing-finished change; analytic losses with
// known minima; and runners that call each minimiser as the iteration driver
// does (its fixed values, its work areas).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "modules/nonlinear/hooke_jeeves.h"
#include "modules/nonlinear/minimiser_hooks.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "modules/nonlinear/quasi_newton.h"
#include "modules/nonlinear/rosenbrock.h"
#include "modules/nonlinear/simplex.h"

namespace qta::test {

struct IterationLine {
  std::int16_t iteration;
  double loss;
  std::vector<double> parameters;
};

struct Trace {
  std::vector<std::vector<double>> evaluations;  // every point the loss was asked for
  std::vector<IterationLine> lines;
  int polls = 0;
  int stop_at_poll = 0;       // the poll with this number (1-based) reports a stop; 0 never
  int fail_at_evaluation = 0; // the evaluation with this number cannot be evaluated; 0 never
  std::vector<bool> processing_finished;  // every change, in order
};

using Analytic = std::function<double(std::span<const double>)>;

inline MinimiserHooks recording_hooks(Trace& trace, Analytic f) {
  MinimiserHooks hooks;
  hooks.objective = objective_of([&trace, f](std::span<const double> x) -> std::optional<double> {
    trace.evaluations.emplace_back(x.begin(), x.end());
    if (trace.fail_at_evaluation != 0 && static_cast<int>(trace.evaluations.size()) == trace.fail_at_evaluation) {
      return std::nullopt;
    }
    return f(x);
  });
  hooks.iteration_line = [&trace](int iteration, double loss, std::span<const double> x) {
    trace.lines.push_back({static_cast<std::int16_t>(iteration), loss, {x.begin(), x.end()}});
  };
  hooks.user_break = [&trace] { return ++trace.polls == trace.stop_at_poll; };
  hooks.set_processing_finished = [&trace](bool finished) { trace.processing_finished.push_back(finished); };
  return hooks;
}

// A loss that returns scripted values in turn (the last one from then on).
inline Analytic scripted(std::vector<double> values) {
  auto next = std::make_shared<std::size_t>(0);
  return [values, next](std::span<const double>) {
    const double v = values[std::min(*next, values.size() - 1)];
    ++*next;
    return v;
  };
}

// 1 + (x1 - 0.3)^2 + 10 (x2 + 1.7)^2: minimum 1 at (0.3, -1.7). The minimum is
// above 0, as with the residuals of a fit: at an exact zero the central
// differences vanish exactly and the quasi-Newton search reports status 2.
inline double separable_quadratic(std::span<const double> x) {
  return 1.0 + (x[0] - 0.3) * (x[0] - 0.3) + 10.0 * (x[1] + 1.7) * (x[1] + 1.7);
}

// Rosenbrock's narrow valley: minimum 0 at (1, 1).
inline double narrow_valley(std::span<const double> x) {
  const double a = x[1] - x[0] * x[0];
  return 100.0 * a * a + (1.0 - x[0]) * (1.0 - x[0]);
}

// Flat for 1 <= x1 <= 3: minimum 1 on the segment x1 in [1, 3], x2 = -0.7.
inline double flat_region(std::span<const double> x) {
  const double outside = std::fmax(0.0, std::fabs(x[0] - 2.0) - 1.0);
  return 1.0 + outside * outside + (x[1] + 0.7) * (x[1] + 0.7);
}

struct Outcome {
  std::int16_t status = -1;
  std::vector<double> x;
  double loss = 0.0;
};

// The driver's fixed values.
constexpr double kDifferenceStep = static_cast<double>(1e-4f);
constexpr double kFirstReduction = 0.5;
constexpr double kPatternFactor = static_cast<double>(1.2f);
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;

inline Outcome run_simplex(const MinimiserHooks& hooks, std::vector<double> start, double step, double criterion,
                           std::int16_t limit) {
  const auto n = static_cast<std::int16_t>(start.size());
  SimplexWork work;
  std::vector<double> steps(start.size(), step);
  Outcome out;
  out.x.assign(start.size(), 0.0);
  simplex_minimize(hooks, n, start, out.x, out.loss, criterion, steps, 1, limit, out.status, work.vertices, work.pstar,
                   work.p2star, work.pbar, work.y);
  return out;
}

inline Outcome run_quasi_newton(const MinimiserHooks& hooks, std::vector<double> start, double step, double criterion,
                                std::int16_t maxit, QuasiNewtonFactors& factors, std::int16_t mode = 1) {
  const auto n = static_cast<std::int16_t>(start.size());
  std::vector<double> steps(start.size(), step);
  Outcome out;
  out.x = start;
  quasi_newton_minimize(hooks, n, out.x, out.loss, factors.gradient, factors.hessian, kFirstReduction,
                        steps, kDifferenceStep, criterion, mode, maxit, 1, out.status);
  return out;
}

inline Outcome run_hooke_jeeves(const MinimiserHooks& hooks, std::vector<double> start, double& h, double criterion,
                                std::int16_t maxit) {
  const auto n = static_cast<std::int16_t>(start.size());
  std::vector<double> x = start;
  std::vector<double> p(start.size(), 0.0);
  Outcome out;
  out.x = start;
  hooke_jeeves_minimize(hooks, n, out.loss, h, criterion, x, out.x, p, kPatternFactor, maxit, out.status);
  return out;
}

inline Outcome run_rosenbrock(const MinimiserHooks& hooks, std::vector<double> start, double h0, double criterion,
                              std::int16_t maxit, RosenbrockWork& work) {
  const auto n = static_cast<std::int16_t>(start.size());
  std::vector<double> x = start;
  Outcome out;
  out.x.assign(start.size(), 0.0);
  rosenbrock_minimize(hooks, n, h0, criterion, kExpansion, kContraction, out.loss, x, out.x, work.x0, work.progress,
                      work.steps, work.progress_vectors, work.directions, work.orthogonalised, work.norms, work.success,
                      work.failure, maxit, out.status);
  return out;
}

}  // namespace qta::test
