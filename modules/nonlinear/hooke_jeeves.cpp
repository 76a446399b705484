// Hooke-Jeeves pattern search. The iteration counter starts at -1 and is
// advanced, shown and tested against the limit only at a restart from the
// base, so with maxit = m lines 0 to m + 1 appear at most; every restart
// evaluates the base point again.
#include "modules/nonlinear/hooke_jeeves.h"

#include <algorithm>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_work_area.h"

namespace qta {

void hooke_jeeves_minimize(const MinimiserHooks& hooks, std::int16_t n, double& f, double& h, double hmin,
                           std::span<double> x, std::span<double> b, std::span<double> p, double alpha,
                           std::int16_t maxit, std::int16_t& status) {
  status = estimation_status::kInternalError;
  const auto nn = static_cast<std::size_t>(n);
  if (n < 1 || n > kMaxParameters || x.size() < nn || b.size() < nn || p.size() < nn) return;

  double fx = 0.0;  // loss of the latest evaluation
  double fe = 0.0;  // best loss of the current exploration
  auto loss = [&] { return minimiser_loss(hooks, x, n, fx); };
  // Exploration around x: +h, then -h along each axis, keeping strict gains.
  auto explore = [&] {
    if (!loss()) return false;
    fe = fx;
    for (int i = 0; i < n; ++i) {
      p[i] = x[i];
      x[i] = x[i] + h;
      if (!loss()) return false;
      if (fx < fe) {
        fe = fx;
        p[i] = x[i];
        continue;
      }
      x[i] = x[i] - 2.0 * h;
      if (!loss()) return false;
      if (fx < fe) {
        fe = fx;
        p[i] = x[i];
        continue;
      }
      x[i] = x[i] + h;
    }
    return true;
  };

  if (!loss()) {
    status = estimation_status::kLossNotEvaluable;
    return;
  }
  minimiser_set_processing_finished(hooks, false);
  f = fx;
  int counter = -1;

  for (;;) {  // restart from the base
    status = estimation_status::kConverged;
    std::copy_n(b.begin(), n, x.begin());
    ++counter;
    minimiser_show_iteration(hooks, static_cast<std::int16_t>(counter), fx, x, n);
    if (counter > maxit) {
      status = estimation_status::kIterationLimit;
      return;
    }
    if (!explore()) {
      status = estimation_status::kLossNotEvaluable;
      return;
    }
    if (minimiser_user_stopped(hooks)) {
      status = estimation_status::kUserStop;
      minimiser_set_processing_finished(hooks, true);
      return;
    }
    if (f <= fe) {
      if (h < hmin) return;
      h = h / 2.0;
      continue;
    }
    // Pattern moves while they gain.
    while (fe < f) {
      for (int i = 0; i < n; ++i) x[i] = p[i] + alpha * (p[i] - b[i]);
      std::copy_n(p.begin(), n, b.begin());
      f = fe;
      if (!explore()) {
        status = estimation_status::kLossNotEvaluable;
        return;
      }
    }
  }
}

}  // namespace qta
