// The ARIMA fit's reading of the shared minimiser: an evaluation limit, the
// progress line counting evaluations, and its exit codes.
#include "modules/timeseries/arima_minimiser.h"

namespace qta {

// Passes the fit's settings to the shared overload that takes QuasiNewtonSettings and translates
// its outcome. Callers must test the return value before exit_code: after an aborted objective the
// code is still 0, which is also kNotPositiveDefinite.
int minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f, std::span<double> g,
                          std::span<double> h, const MinimiserSettings& settings, MinimiserResult& result) {
  using namespace minimiser_exit;
  QuasiNewtonSettings s;
  s.expected_reduction = settings.expected_reduction;
  s.scale = settings.accuracy;
  s.difference_factor = settings.difference_factor;
  s.step_floor = settings.step_floor_factor;
  s.mode = settings.mode;
  // max_evaluations bounds evaluations of the objective, so a step that needs several of them uses
  // up the limit faster.
  s.limit_kind = MinimiserLimit::evaluations;
  s.limit = settings.max_evaluations;
  s.print_interval = 1;
  s.vanishing_direction = 1.0e-60;
  s.smallest_interpolation = 0.1;
  s.extrapolate_from_previous_point = true;
  s.sigma_by_ratio = true;
  const QuasiNewtonOutcome out = minimise_quasi_newton(hooks, x, f, g, h, s);
  // Drops whatever an earlier run left in result. The counts are filled in before the switch, so
  // an aborted run reports them too.
  result = MinimiserResult{};
  result.evaluations = out.evaluations;
  result.switches_to_central = out.switches_to_central;
  switch (out.result) {
    case QuasiNewtonResult::objective_failed: return 1;
    case QuasiNewtonResult::not_positive_definite: result.exit_code = kNotPositiveDefinite; break;
    case QuasiNewtonResult::converged: result.exit_code = kConverged; break;
    case QuasiNewtonResult::rounding_errors: result.exit_code = kRoundingErrors; break;
    case QuasiNewtonResult::limit_reached: result.exit_code = kEvaluationLimit; break;
    case QuasiNewtonResult::zero_direction: result.exit_code = out.accepted_step ? kConverged : kZeroDirection; break;
    case QuasiNewtonResult::user_break: result.exit_code = kBreak; break;
  }
  return 0;
}

}  // namespace qta
