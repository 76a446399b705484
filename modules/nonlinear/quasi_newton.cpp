// The estimation's settings of the shared quasi-Newton minimiser and the
// reading of its results as the driver's status codes.
#include "modules/nonlinear/quasi_newton.h"

#include <algorithm>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "shell/stats/quasi_newton.h"

namespace qta {

namespace {

constexpr double kSmallestInterpolation = static_cast<double>(0.1f);  // single precision, widened on purpose
constexpr double kVanishingDirection = 1e-100;
constexpr int kFewestIterations = 4;

}  // namespace

void quasi_newton_minimize(const MinimiserHooks& hooks, std::int16_t n, std::span<double> x, double& f,
                           std::span<double> g, std::span<double> h, double dfn, std::span<const double> xm,
                           double hh, double eps, std::int16_t mode, std::int16_t maxit, std::int16_t iprint,
                           std::int16_t& status) {
  // Set first, so that the return for a bad n or short arrays already carries an error status.
  status = estimation_status::kInternalError;
  // A negative n becomes 0 here, because converting it directly would give a huge unsigned size.
  const auto nn = static_cast<std::size_t>(std::max<int>(n, 0));
  if (n < 1 || n > kMaxParameters || x.size() < nn || xm.size() < nn) {
    if (hooks.set_processing_finished) hooks.set_processing_finished(false);
    return;
  }
  QuasiNewtonSettings settings;
  settings.expected_reduction = dfn;
  settings.scale = xm.first(nn);
  settings.difference_factor = hh;
  settings.step_floor = eps;
  settings.mode = mode;
  settings.limit_kind = MinimiserLimit::iterations;
  settings.limit = maxit;
  settings.print_interval = iprint;
  settings.vanishing_direction = kVanishingDirection;
  settings.smallest_interpolation = kSmallestInterpolation;
  settings.extrapolate_from_previous_point = false;
  settings.sigma_by_ratio = false;
  const QuasiNewtonOutcome out = minimise_quasi_newton(hooks, x.first(nn), f, g, h, settings);
  // The first three outcomes return at once and keep their status. The others break and go on to
  // the exit step, where a small iteration count can still replace the status.
  switch (out.result) {
    case QuasiNewtonResult::not_positive_definite: status = estimation_status::kInternalError; return;
    case QuasiNewtonResult::objective_failed: status = estimation_status::kLossNotEvaluable; return;
    case QuasiNewtonResult::user_break: status = estimation_status::kUserStop; return;
    case QuasiNewtonResult::converged: status = estimation_status::kConverged; break;
    case QuasiNewtonResult::limit_reached: status = estimation_status::kIterationLimit; break;
    case QuasiNewtonResult::rounding_errors:
    case QuasiNewtonResult::zero_direction: status = estimation_status::kEstimatesSuspect; break;
  }
  // The exit step: too few iterations count as no result whatever the reason; the last line.
  if (iprint == 0) return;
  // A run that converges after 3 iterations is reported as too few, one that converges after 4 as
  // converged. With iprint 0 this point is not reached, and the status from the switch stands.
  if (out.iterations < kFewestIterations) status = estimation_status::kTooFewQuasiNewtonIterations;
  minimiser_show_iteration(hooks, static_cast<std::int16_t>(out.iterations), f, x, n);
}

void repack_hessian_factors(std::int16_t n, std::span<double> scratch, std::span<double> factors) {
  if (n < 1) return;
  const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
  // Areas that are too small leave the factors in their old order, with no sign to the caller.
  if (scratch.size() < count || factors.size() < count) return;
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      // Reads column by column and writes by rows. For n = 3 the input order is (1,1), (2,1),
      // (3,1), (2,2), (3,2), (3,3): the third value goes to position 3 x 2 / 2 + 0 = 3 and the
      // fourth to 1 + 1 = 2.
      scratch[static_cast<std::size_t>(j * (j - 1) / 2 + i - 1)] = factors[k++];
    }
  }
  // The detour through scratch is needed because writing in place would destroy values not yet
  // read: (3,1) would land on (2,2). Call this once for each set of column-packed factors, since
  // it cannot tell the two orders apart and would permute them again.
  std::copy_n(scratch.begin(), count, factors.begin());
}

}  // namespace qta
