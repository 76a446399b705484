// Derivative-free quasi-Newton minimiser. The iteration limit (go on only while
// maxit > ITN) is tested at the start of every iteration, before every trial
// point of the line search and before the update, so with maxit = m only m - 1
// iterations run in full. Any exit other than a loss failure or a user stop
// with fewer than 4 iterations reports status 5, whatever the reason.
#include "modules/nonlinear/quasi_newton.h"

#include <algorithm>
#include <cmath>

#include "modules/nonlinear/minimiser_status.h"
#include "modules/nonlinear/nonlinear_work_area.h"

namespace qta {

namespace {

constexpr double kStepLimit = 2.0;  // first step: alpha = -2 DF / GS0, at most 1
constexpr double kExtrapolate12 = 12.0;
constexpr double kExtrapolate7 = 7.0;
constexpr double kExtrapolate5 = 5.0;
constexpr double kHalf = 0.5;  // step halving and interpolation
constexpr double kSmallestInterpolation = static_cast<double>(0.1f);  // single precision, widened on purpose
constexpr double kVanishingDirection = 1e-100;
constexpr double kUpdateOverflow = 1e100;
constexpr int kFewestIterations = 4;

// 0-based position of L(i, j) (i > j) or D(j) (i = j) in the column-packed factors.
std::size_t column_packed(int n, int i, int j) {
  return static_cast<std::size_t>((j - 1) * n - (j - 1) * (j - 2) / 2 + (i - j));
}

class QuasiNewton {
 public:
  QuasiNewton(const MinimiserHooks& hooks, int n, std::span<double> x, double& f, std::span<double> g,
              std::span<double> h, std::span<double> w, std::span<const double> xm, double hh)
      : hooks_(hooks), n_(n), x_(x), f_(f), g_(g), h_(h), xm_(xm), hh_(hh),
        trial_(w.subspan(0, n)), s_(w.subspan(n, n)), v_(w.subspan(2 * n, n)), b_(w.subspan(3 * n, n)) {}

  double& D(int j) { return h_[column_packed(n_, j, j)]; }
  double& L(int i, int j) { return h_[column_packed(n_, i, j)]; }

  bool loss(std::span<const double> point, double& value) { return minimiser_loss(hooks_, point, n_, value); }

  // Gradient at x by differences around the copy of x in the trial block.
  bool gradient(bool central) {
    std::copy_n(x_.begin(), n_, trial_.begin());
    for (int i = 0; i < n_; ++i) {
      const double z = hh_ * xm_[i];
      double f1 = 0.0;
      trial_[i] = trial_[i] + z;
      if (!loss(trial_, f1)) return false;
      if (central) {
        double f2 = 0.0;
        trial_[i] = trial_[i] - z - z;
        if (!loss(trial_, f2)) return false;
        g_[i] = (f1 - f2) / (z + z);
        trial_[i] = trial_[i] + z;
      } else {
        g_[i] = (f1 - f_) / z;
        trial_[i] = trial_[i] - z;
      }
    }
    return true;
  }

  // Trial point x + alpha s into the trial block, and its loss.
  bool trial(double alpha, double& value) {
    for (int i = 0; i < n_; ++i) trial_[i] = x_[i] + alpha * s_[i];
    return loss(trial_, value);
  }

  void accept_trial() { std::copy_n(trial_.begin(), n_, x_.begin()); }

  // B + sigma u u' on the factors, u in the direction block; false on overflow.
  bool update_factors(double sigma, double& dmin) {
    // v = L^-1 u
    for (int i = 1; i <= n_; ++i) {
      double z = s_[i - 1];
      for (int j = 1; j < i; ++j) z -= L(i, j) * v_[j - 1];
      v_[i - 1] = z;
    }
    for (int i = 1; i <= n_; ++i) {
      double z = D(i) + sigma * v_[i - 1] * v_[i - 1];
      if (!(z > 0.0)) z = dmin;
      if (z < dmin) dmin = z;
      D(i) = z;
      b_[i - 1] = v_[i - 1] * sigma / z;
      if (std::fabs(sigma) > kUpdateOverflow || std::fabs(z) > kUpdateOverflow) return false;
      sigma = sigma - b_[i - 1] * b_[i - 1] * z;
    }
    for (int i = 1; i < n_; ++i) {
      for (int j = i + 1; j <= n_; ++j) {
        s_[j - 1] = s_[j - 1] - L(j, i) * v_[i - 1];
        L(j, i) = L(j, i) + b_[i - 1] * s_[j - 1];
      }
    }
    return true;
  }

  const MinimiserHooks& hooks_;
  int n_;
  std::span<double> x_;
  double& f_;
  std::span<double> g_;
  std::span<double> h_;
  std::span<const double> xm_;
  double hh_;
  std::span<double> trial_;  // block 1: trial point / x copy for differences / old gradient
  std::span<double> s_;      // block 2: search direction, later the update vector u
  std::span<double> v_;      // block 3: v of the factor update
  std::span<double> b_;      // block 4: b of the factor update and the saved gradient
};

}  // namespace

void quasi_newton_minimize(const MinimiserHooks& hooks, std::int16_t n, std::span<double> x, double& f,
                           std::span<double> g, std::span<double> h, std::span<double> w, double dfn,
                           std::span<const double> xm, double hh, double eps, std::int16_t mode, std::int16_t maxit,
                           std::int16_t iprint, std::int16_t& status) {
  minimiser_set_processing_finished(hooks, false);
  status = estimation_status::kInternalError;
  const auto nn = static_cast<std::size_t>(n);
  if (n < 1 || n > kMaxParameters || x.size() < nn || g.size() < nn || xm.size() < nn ||
      h.size() < nn * (nn + 1) / 2 || w.size() < 4 * nn) {
    return;
  }
  QuasiNewton qn(hooks, n, x, f, g, h, w, xm, hh);

  if (mode == 1) {
    for (int j = 1; j <= n; ++j) {
      qn.D(j) = 1.0;
      for (int i = j + 1; i <= n; ++i) qn.L(i, j) = 0.0;
    }
  }
  double dmin = qn.D(1);
  for (int j = 2; j <= n; ++j) dmin = std::min(dmin, qn.D(j));
  if (!(dmin > 0.0)) return;

  if (!qn.loss(x, f)) {
    status = estimation_status::kLossNotEvaluable;
    return;
  }
  std::int16_t itn = 0;
  double df = dfn;
  bool central = false;
  if (!qn.gradient(central)) {
    status = estimation_status::kLossNotEvaluable;
    return;
  }

  auto exit_step = [&] {
    if (iprint == 0) return;
    if (itn < kFewestIterations) status = estimation_status::kTooFewQuasiNewtonIterations;
    minimiser_show_iteration(hooks, itn, f, x, n);
  };
  auto limit_reached = [&] { return !(maxit > itn); };
  auto fail_loss = [&] { status = estimation_status::kLossNotEvaluable; };

  for (;;) {  // iterations
    if (limit_reached()) {
      status = estimation_status::kIterationLimit;
      exit_step();
      return;
    }
    if (iprint != 0 && itn % iprint == 0) {
      minimiser_show_iteration(hooks, itn, f, x, n);
      if (minimiser_user_stopped(hooks)) {
        status = estimation_status::kUserStop;
        minimiser_set_processing_finished(hooks, true);
        return;
      }
    }
    ++itn;

    // Direction: L D L' s = -g.
    std::span<double> s = qn.s_;
    s[0] = -g[0];
    for (int i = 2; i <= n; ++i) {
      double z = -g[i - 1];
      for (int j = 1; j < i; ++j) z -= qn.L(i, j) * s[j - 1];
      s[i - 1] = z;
    }
    s[n - 1] = s[n - 1] / qn.D(n);
    for (int i = n - 1; i >= 1; --i) {
      double z = s[i - 1] / qn.D(i);
      for (int j = i + 1; j <= n; ++j) z -= qn.L(j, i) * s[j - 1];
      s[i - 1] = z;
    }
    double zmax = 0.0;
    double gs0 = 0.0;
    for (int i = 0; i < n; ++i) {
      zmax = std::max(zmax, std::fabs(s[i]) / xm[i]);
      gs0 += g[i] * s[i];
    }
    if (std::fabs(zmax) < kVanishingDirection) {
      status = estimation_status::kEstimatesSuspect;
      exit_step();
      return;
    }
    const double aeps = eps / zmax;
    status = estimation_status::kEstimatesSuspect;

    enum class Outcome { stall, update, limit };
    Outcome outcome = Outcome::stall;
    double alpha = 0.0;
    double ff = f;
    double tot = 0.0;
    if (gs0 < 0.0) {
      // Line search along s.
      alpha = std::min(-kStepLimit * df / gs0, 1.0);
      ff = f;
      int interpolated = 0;  // 1 after an interpolation, 2 when extrapolation stops
      status = estimation_status::kConverged;
      bool check_progress = false;
      for (;;) {
        if (limit_reached()) {
          outcome = Outcome::limit;
          break;
        }
        double f1 = 0.0;
        if (!qn.trial(alpha, f1)) return fail_loss();
        if (f1 < f) {
          const double f2 = f;
          tot += alpha;
          for (;;) {
            qn.accept_trial();
            f = f1;
            if (interpolated == 1) {
              check_progress = true;
              break;
            }
            if (interpolated == 2) {
              outcome = Outcome::update;
              break;
            }
            if (limit_reached()) {
              outcome = Outcome::limit;
              break;
            }
            if (!qn.trial(alpha, f1)) return fail_loss();
            if (f1 >= f) {
              outcome = Outcome::update;
              break;
            }
            if (f1 + f2 >= f + f && kExtrapolate7 * f1 + kExtrapolate5 * f2 > kExtrapolate12 * f) interpolated = 2;
            tot += alpha;
            alpha = 2.0 * alpha;
          }
          break;
        }
        if (alpha < aeps) {
          outcome = Outcome::stall;
          break;
        }
        if (limit_reached()) {
          outcome = Outcome::limit;
          break;
        }
        alpha = kHalf * alpha;
        double f2 = 0.0;
        if (!qn.trial(alpha, f2)) return fail_loss();
        if (f2 < f) {
          tot += alpha;
          f = f2;
          qn.accept_trial();
          check_progress = true;
          break;
        }
        double z = kSmallestInterpolation;
        if (f1 + f > f2 + f2) z = 1.0 + kHalf * (f - f1) / (f + f1 - f2 - f2);
        if (z < kSmallestInterpolation) z = kSmallestInterpolation;
        alpha = z * alpha;
        interpolated = 1;
      }
      if (check_progress) outcome = tot < aeps ? Outcome::stall : Outcome::update;
    }

    if (outcome == Outcome::limit) {
      status = estimation_status::kIterationLimit;
      exit_step();
      return;
    }
    if (outcome == Outcome::stall) {
      if (central) {
        exit_step();
        return;
      }
      central = true;
      if (!qn.gradient(central)) return fail_loss();
      continue;
    }

    // Update of the factors from the gradient change along the step.
    if (limit_reached()) {
      status = estimation_status::kIterationLimit;
      exit_step();
      return;
    }
    alpha = tot;
    std::span<double> old_gradient = qn.trial_;
    std::copy_n(g.begin(), n, qn.b_.begin());
    if (!qn.gradient(central)) return fail_loss();
    std::copy_n(qn.b_.begin(), n, old_gradient.begin());
    double gys = 0.0;
    for (int i = 0; i < n; ++i) gys += g[i] * s[i];
    df = ff - f;
    const double dgs = gys - gs0;
    if (dgs <= 0.0) continue;
    bool ok = true;
    if (dgs + alpha * gs0 > 0.0) {
      // DFP
      const double zz = alpha / (dgs - alpha * gs0);
      for (int i = 0; i < n; ++i) s[i] = (dgs * zz - 1.0) * old_gradient[i] + g[i];
      ok = qn.update_factors(1.0 / (zz * dgs * dgs), dmin);
      if (ok) {
        std::copy_n(old_gradient.begin(), n, s.begin());
        ok = qn.update_factors(-zz, dmin);
      }
    } else {
      // BFGS
      for (int i = 0; i < n; ++i) s[i] = g[i] - old_gradient[i];
      ok = qn.update_factors(1.0 / (alpha * dgs), dmin);
      if (ok) {
        std::copy_n(old_gradient.begin(), n, s.begin());
        ok = qn.update_factors(1.0 / gs0, dmin);
      }
    }
    if (!ok) {
      status = estimation_status::kEstimatesSuspect;
      exit_step();
      return;
    }
  }
}

void repack_hessian_factors(std::int16_t n, std::span<double> scratch, std::span<double> factors) {
  if (n < 1) return;
  const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
  if (scratch.size() < count || factors.size() < count) return;
  std::size_t k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      scratch[static_cast<std::size_t>(j * (j - 1) / 2 + i - 1)] = factors[k++];
    }
  }
  std::copy_n(scratch.begin(), count, factors.begin());
}

}  // namespace qta
