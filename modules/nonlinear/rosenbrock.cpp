// Rosenbrock's rotating-coordinates search. A failure whose reversed step is
// smaller than eps in magnitude ends the search at once, even in the middle of
// a stage, with the stage's best point. The stage counter is the iteration
// number shown (from 0).
#include "modules/nonlinear/rosenbrock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_work_area.h"

namespace qta {

void rosenbrock_minimize(const MinimiserHooks& hooks, std::int16_t n, double h0, double eps, double alpha,
                         double beta, double& f, std::span<double> x, std::span<double> xbest, std::span<double> x0,
                         std::span<double> d, std::span<double> e, std::span<double> a, std::span<double> v,
                         std::span<double> b, std::span<double> norm, std::span<std::uint8_t> success,
                         std::span<std::uint8_t> failure, std::int16_t maxit, std::int16_t& status) {
  status = estimation_status::kInternalError;
  const auto nn = static_cast<std::size_t>(n);
  if (n < 1 || n > kMaxParameters || x.size() < nn || xbest.size() < nn || x0.size() < nn || d.size() < nn ||
      e.size() < nn || norm.size() < nn || success.size() < nn || failure.size() < nn || a.size() < nn * nn ||
      v.size() < nn * nn || b.size() < nn * nn) {
    return;
  }
  auto at = [nn](std::span<double> m, int i, int j) -> double& {
    return m[static_cast<std::size_t>(j - 1) * nn + static_cast<std::size_t>(i - 1)];
  };
  auto A = [&](int i, int j) -> double& { return at(a, i, j); };
  auto V = [&](int i, int j) -> double& { return at(v, i, j); };
  auto B = [&](int i, int j) -> double& { return at(b, i, j); };

  minimiser_set_processing_finished(hooks, false);
  double fx = 0.0;
  if (!minimiser_loss(hooks, x, n, fx)) {
    status = estimation_status::kLossNotEvaluable;
    return;
  }
  f = fx;
  int counter = -1;
  status = estimation_status::kConverged;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) V(i, j) = i == j ? 1.0 : 0.0;
  }
  std::copy_n(x.begin(), n, xbest.begin());

  for (;;) {  // stages
    for (int i = 0; i < n; ++i) {
      success[i] = 0;
      failure[i] = 0;
      d[i] = 0.0;
      e[i] = h0;
    }
    std::copy_n(xbest.begin(), n, x0.begin());
    double f0 = f;
    ++counter;
    if (counter > maxit) {
      status = estimation_status::kIterationLimit;
      return;
    }
    minimiser_show_iteration(hooks, static_cast<std::int16_t>(counter), fx, x, n);
    if (minimiser_user_stopped(hooks)) {
      status = estimation_status::kUserStop;
      minimiser_set_processing_finished(hooks, true);
      return;
    }

    // Trials until every direction has both succeeded and failed.
    bool complete = false;
    while (!complete) {
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) x[j - 1] = x0[j - 1] + e[i - 1] * V(i, j);
        if (!minimiser_loss(hooks, x, n, fx)) {
          status = estimation_status::kLossNotEvaluable;
          return;
        }
        if (fx < f0) {
          success[i - 1] = 1;
          d[i - 1] = d[i - 1] + e[i - 1];
          e[i - 1] = alpha * e[i - 1];
          std::copy_n(x.begin(), n, x0.begin());
          f0 = fx;
        } else {
          failure[i - 1] = 1;
          e[i - 1] = -beta * e[i - 1];
          if (std::fabs(e[i - 1]) < eps) {
            std::copy_n(x0.begin(), n, xbest.begin());
            f = f0;
            return;
          }
        }
      }
      complete = true;
      for (int i = 0; i < n; ++i) {
        if (success[i] == 0 || failure[i] == 0) complete = false;
      }
    }

    // New directions: progress vectors, then Gram-Schmidt.
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        double sum = 0.0;
        for (int k = i; k <= n; ++k) sum += d[k - 1] * V(k, j);
        A(i, j) = sum;
        B(i, j) = sum;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (i > 1) {
        // The projection t(k) of row i of A on each new direction k < i does
        // not change while row i of B is formed, so it is taken once per k.
        std::array<double, kMaxParameters> t{};
        for (int k = 1; k < i; ++k) {
          double sum = 0.0;
          for (int l = 1; l <= n; ++l) sum += A(i, l) * V(k, l);
          t[k - 1] = sum;
        }
        for (int j = 1; j <= n; ++j) {
          double sum = 0.0;
          for (int k = 1; k < i; ++k) sum += t[k - 1] * V(k, j);
          B(i, j) = A(i, j) - sum;
        }
      }
      double length = 0.0;
      for (int j = 1; j <= n; ++j) length += B(i, j) * B(i, j);
      // A zero progress vector leaves no direction (for the first one too).
      if (!(length > 0.0)) {
        status = estimation_status::kSearchFailed;
        return;
      }
      norm[i - 1] = std::sqrt(length);
      for (int j = 1; j <= n; ++j) V(i, j) = B(i, j) / norm[i - 1];
    }
    std::copy_n(x0.begin(), n, xbest.begin());
    f = f0;
  }
}

}  // namespace qta
