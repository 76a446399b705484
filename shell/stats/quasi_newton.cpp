// The quasi-Newton minimiser. Control flow: an iteration takes a direction,
// searches along it (doubling while the points improve, halving and
// interpolating when they do not) and updates the factors; a search that
// cannot move by AEPS switches to central differences once, and the next
// such search ends the run.
#include "shell/stats/quasi_newton.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qta {

namespace {

// Minimises a function of several parameters from its values alone. The class works directly on
// the caller's x, gradient and factors, while the driver checks the input, prepares the factors
// and loops over direction, line search, difference gradient and factor update. The work vectors
// change roles within an iteration, so the order of steps matters: trial points and gradients
// overwrite the trial block, and a factor update consumes the direction block. An objective that
// cannot be evaluated ends the run wherever it occurs.
constexpr double kStepLimit = 2.0;  // first step: alpha = -2 DF / GS0, at most 1
constexpr double kExtrapolate12 = 12.0;
constexpr double kExtrapolate7 = 7.0;
constexpr double kExtrapolate5 = 5.0;
constexpr double kHalf = 0.5;  // step halving and interpolation
constexpr double kUpdateOverflow = 1e100;

class QuasiNewton {
 public:
  // Keeps references and spans to the caller's data, which must outlive the object; only the four
  // work vectors are its own.
  QuasiNewton(const MinimiserHooks& hooks, const QuasiNewtonSettings& settings, int n, std::span<double> x, double& f,
              std::span<double> g, std::span<double> h, QuasiNewtonOutcome& out)
      : hooks_(hooks), settings_(settings), n_(n), x_(x), f_(f), g_(g), h_(h), out_(out),
        trial_(static_cast<std::size_t>(n)), s_(static_cast<std::size_t>(n)), v_(static_cast<std::size_t>(n)),
        b_(static_cast<std::size_t>(n)) {}

  double& D(int j) { return h_[static_cast<std::size_t>(factor_index(n_, j, j))]; }
  double& L(int i, int j) { return h_[static_cast<std::size_t>(factor_index(n_, i, j))]; }

  bool evaluate(std::span<const double> point, double& value) {
    // Counted before the call, so a failed evaluation counts as well.
    ++out_.evaluations;
    return hooks_.objective && hooks_.objective(point.first(static_cast<std::size_t>(n_)), value);
  }

  bool limit_reached() const {
    const int count = settings_.limit_kind == MinimiserLimit::iterations ? out_.iterations : out_.evaluations;
    // A limit of 200 is reached at count 200. gradient() counts its evaluations without testing
    // the limit, so the count can pass it.
    return !(settings_.limit > count);
  }
  int shown_count() const {
    return settings_.limit_kind == MinimiserLimit::iterations ? out_.iterations : out_.evaluations;
  }

  // Factors of the packed symmetric matrix in h, in place: false on a pivot not above 0.
  bool factorize() {
    for (int j = 1; j <= n_; ++j) {
      const double pivot = D(j);
      // The negated test refuses a NaN pivot too.
      if (!(pivot > 0.0)) return false;
      for (int i = j + 1; i <= n_; ++i) {
        const double lij = L(i, j);
        // k runs up to i, where L(i, i) is the item D(i), so later pivots are reduced as well.
        // Column j must stay undivided until all rows are done. For the matrix 4, 2, 3: D(2) = 3 -
        // 2 * 2 / 4 = 2, and then L(2, 1) = 0.5.
        for (int k = j + 1; k <= i; ++k) L(i, k) -= lij * L(k, j) / pivot;
      }
      for (int i = j + 1; i <= n_; ++i) L(i, j) /= pivot;
    }
    return true;
  }

  // Gradient at x by differences around the copy of x in the trial block.
  bool gradient(bool central) {
    std::copy_n(x_.begin(), n_, trial_.begin());
    for (std::size_t i = 0; i < static_cast<std::size_t>(n_); ++i) {
      const double z = settings_.difference_factor * settings_.scale[i];
      double f1 = 0.0;
      trial_[i] = trial_[i] + z;
      if (!evaluate(trial_, f1)) return false;
      if (central) {
        double f2 = 0.0;
        // Moves from x + z to x - z. For x squared at 1 with z = 0.1 the central quotient is (1.21
        // - 0.81) / 0.2 = 2, the forward one 0.21 / 0.1 = 2.1.
        trial_[i] = trial_[i] - z - z;
        if (!evaluate(trial_, f2)) return false;
        g_[i] = (f1 - f2) / (z + z);
        trial_[i] = trial_[i] + z;
      } else {
        // Relies on f_ being the value at x, which the driver maintains; this saves the second
        // evaluation per parameter.
        g_[i] = (f1 - f_) / z;
        trial_[i] = trial_[i] - z;
      }
    }
    return true;
  }

  // Trial point x + alpha s into the trial block, and its value.
  bool trial(double alpha, double& value) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(n_); ++i) trial_[i] = x_[i] + alpha * s_[i];
    return evaluate(trial_, value);
  }

  // Must follow the trial that is to be kept, before anything else overwrites the trial block. It
  // leaves f alone, so the caller has to set f to the matching value.
  void accept_trial() {
    std::copy_n(trial_.begin(), n_, x_.begin());
    out_.accepted_step = true;
  }

  // B + sigma u u' on the factors, u in the direction block; false on overflow.
  bool update_factors(double sigma, double& dmin) {
    // v = L^-1 u
    for (int i = 1; i <= n_; ++i) {
      double z = s_[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j < i; ++j) z -= L(i, j) * v_[static_cast<std::size_t>(j - 1)];
      v_[static_cast<std::size_t>(i - 1)] = z;
    }
    for (int i = 1; i <= n_; ++i) {
      const double vi = v_[static_cast<std::size_t>(i - 1)];
      const double d = D(i);
      double z = d + sigma * vi * vi;
      // A new D that is not above 0 is replaced by the smallest D so far, which keeps the factors
      // positive definite. dmin belongs to the caller and carries over to later updates.
      if (!(z > 0.0)) z = dmin;
      if (z < dmin) dmin = z;
      D(i) = z;
      b_[static_cast<std::size_t>(i - 1)] = vi * sigma / z;
      // On this exit some D are already changed while L is not, so the factors no longer belong
      // together and the driver ends the run.
      if (std::fabs(sigma) > kUpdateOverflow || std::fabs(z) > kUpdateOverflow) return false;
      const double b = b_[static_cast<std::size_t>(i - 1)];
      // With d = 2, sigma = 1 and vi = 2, z is 6, b is 1/3 and both forms give 1/3.
      sigma = settings_.sigma_by_ratio ? sigma * d / z : sigma - b * b * z;
    }
    for (int i = 1; i < n_; ++i) {
      for (int j = i + 1; j <= n_; ++j) {
        double& uj = s_[static_cast<std::size_t>(j - 1)];
        // Needs the old L(j, i), so it comes before that element is changed. This uses up the
        // vector u.
        uj = uj - L(j, i) * v_[static_cast<std::size_t>(i - 1)];
        L(j, i) = L(j, i) + b_[static_cast<std::size_t>(i - 1)] * uj;
      }
    }
    return true;
  }

  const MinimiserHooks& hooks_;
  const QuasiNewtonSettings& settings_;
  int n_;
  std::span<double> x_;
  double& f_;
  std::span<double> g_;
  std::span<double> h_;
  QuasiNewtonOutcome& out_;
  std::vector<double> trial_;  // trial point / x copy for differences / old gradient
  std::vector<double> s_;      // search direction, later the update vector u
  std::vector<double> v_;      // v of the factor update
  std::vector<double> b_;      // b of the factor update and the saved gradient
};

}  // namespace

// For n = 3 the columns start at 0, 3 and 5, and L(3, 2) is at 3 - 0 + 1 = 4.
int factor_index(int n, int i, int j) { return (j - 1) * n - (j - 1) * (j - 2) / 2 + (i - j); }

QuasiNewtonOutcome minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f,
                                         std::span<double> g, std::span<double> h,
                                         const QuasiNewtonSettings& settings) {
  using Result = QuasiNewtonResult;
  QuasiNewtonOutcome out;
  if (hooks.set_processing_finished) hooks.set_processing_finished(false);
  const int n = static_cast<int>(x.size());
  const auto nn = static_cast<std::size_t>(n);
  // Too short a span, like an empty x, returns the default result not_positive_definite before the
  // objective is called.
  if (n < 1 || g.size() < nn || settings.scale.size() < nn || h.size() < nn * (nn + 1) / 2) return out;
  QuasiNewton qn(hooks, settings, n, x, f, g, h, out);

  if (settings.mode == 1) {
    for (int j = 1; j <= n; ++j) {
      qn.D(j) = 1.0;
      for (int i = j + 1; i <= n; ++i) qn.L(i, j) = 0.0;
    }
  } else if (settings.mode == 2 && !qn.factorize()) {
    return out;
  }
  // In mode 3 the factors come straight from the caller, and this is where their D are checked.
  // dmin then serves update_factors as the replacement value.
  double dmin = qn.D(1);
  for (int j = 2; j <= n; ++j) dmin = std::min(dmin, qn.D(j));
  if (!(dmin > 0.0)) return out;

  auto ended = [&](Result result) {
    out.result = result;
    return out;
  };
  // Saved because the evaluation overwrites f, and an expected_reduction of 0 is measured from
  // this value.
  const double entry_value = f;
  if (!qn.evaluate(x, f)) return ended(Result::objective_failed);
  // An expected_reduction of -0.1 with f = 50 gives df = 5; with f = 0 it gives 0 and falls back
  // to 1. df has to be positive for the first step length to be positive.
  double df = settings.expected_reduction;
  if (df == 0.0) df = f - entry_value;
  else if (df < 0.0) df = std::fabs(f * df);
  if (!(df > 0.0)) df = 1.0;
  bool central = false;
  if (!qn.gradient(central)) return ended(Result::objective_failed);

  const bool iteration_limit = settings.limit_kind == MinimiserLimit::iterations;
  Result status = Result::rounding_errors;
  for (;;) {  // iterations
    if (iteration_limit && qn.limit_reached()) return ended(Result::limit_reached);
    if (settings.print_interval != 0 && out.iterations % settings.print_interval == 0) {
      if (hooks.iteration_line) hooks.iteration_line(qn.shown_count(), f, x.first(nn));
      if (hooks.user_break && hooks.user_break()) {
        if (hooks.set_processing_finished) hooks.set_processing_finished(true);
        return ended(Result::user_break);
      }
    }
    ++out.iterations;

    // Direction: L D L' s = -g.
    std::vector<double>& s = qn.s_;
    // Forward substitution with L; the intermediate result and the final direction share the
    // vector s.
    s[0] = -g[0];
    for (int i = 2; i <= n; ++i) {
      double z = -g[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j < i; ++j) z -= qn.L(i, j) * s[static_cast<std::size_t>(j - 1)];
      s[static_cast<std::size_t>(i - 1)] = z;
    }
    // Division by D and back substitution with L' run from the last element up, since each one
    // needs those after it.
    s[nn - 1] = s[nn - 1] / qn.D(n);
    for (int i = n - 1; i >= 1; --i) {
      double z = s[static_cast<std::size_t>(i - 1)] / qn.D(i);
      for (int j = i + 1; j <= n; ++j) z -= qn.L(j, i) * s[static_cast<std::size_t>(j - 1)];
      s[static_cast<std::size_t>(i - 1)] = z;
    }
    double zmax = 0.0;
    double gs0 = 0.0;
    for (std::size_t i = 0; i < nn; ++i) {
      zmax = std::max(zmax, std::fabs(s[i]) / settings.scale[i]);
      gs0 += g[i] * s[i];
    }
    if (std::fabs(zmax) < settings.vanishing_direction) return ended(Result::zero_direction);
    // A step alpha below aeps moves each parameter by less than step_floor times its scale. With
    // step_floor = 0.01 and zmax = 5, aeps is 0.002.
    const double aeps = settings.step_floor / zmax;
    status = Result::rounding_errors;

    enum class Outcome { stall, update, limit };
    // If s does not lead downhill, the search is skipped and this stall stands, with status
    // rounding_errors.
    Outcome outcome = Outcome::stall;
    double alpha = 0.0;
    const double ff = f;
    double tot = 0.0;
    if (gs0 < 0.0) {
      // Line search along s.
      alpha = std::min(-kStepLimit * df / gs0, 1.0);
      int interpolated = 0;  // 1 after an interpolation, 2 when extrapolation stops
      status = Result::converged;
      bool check_progress = false;
      for (;;) {
        if (qn.limit_reached()) {
          outcome = Outcome::limit;
          break;
        }
        double f1 = 0.0;
        if (!qn.trial(alpha, f1)) return ended(Result::objective_failed);
        if (f1 < f) {
          const double f_start = f;
          tot += alpha;
          for (;;) {
            const double f_previous = f;
            qn.accept_trial();
            f = f1;
            // A point found by interpolation is accepted but not extended further.
            if (interpolated == 1) {
              check_progress = true;
              break;
            }
            if (interpolated == 2) {
              outcome = Outcome::update;
              break;
            }
            if (qn.limit_reached()) {
              outcome = Outcome::limit;
              break;
            }
            // Starts from the point just accepted, so an alpha of 0.25 visits total steps 0.25,
            // 0.5, 1 and 2. A trial that does not improve is dropped, and x, f and tot stay at the
            // last accepted point.
            if (!qn.trial(alpha, f1)) return ended(Result::objective_failed);
            if (f1 >= f) {
              outcome = Outcome::update;
              break;
            }
            const double f2 = settings.extrapolate_from_previous_point ? f_previous : f_start;
            // Stops the doubling once the gain flattens; the new point is still accepted on the
            // next pass. Older value 10, current 6 and new 5 stop it, as 15 >= 12 and 85 > 72,
            // while a new value of 1 goes on.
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
        if (qn.limit_reached()) {
          outcome = Outcome::limit;
          break;
        }
        alpha = kHalf * alpha;
        double f2 = 0.0;
        if (!qn.trial(alpha, f2)) return ended(Result::objective_failed);
        if (f2 < f) {
          tot += alpha;
          f = f2;
          qn.accept_trial();
          check_progress = true;
          break;
        }
        double z = settings.smallest_interpolation;
        // Minimum of the parabola through the values at 0, alpha and 2 alpha, as a factor on the
        // halved alpha. f = 4, f2 = 4 and f1 = 8 give 1 - 0.5 * 4 / 4 = 0.5. Without upward
        // curvature the floor is used.
        if (f1 + f > f2 + f2) z = 1.0 + kHalf * (f - f1) / (f + f1 - f2 - f2);
        if (z < settings.smallest_interpolation) z = settings.smallest_interpolation;
        alpha = z * alpha;
        interpolated = 1;
      }
      // Too small a total move counts as a stall, although x and f keep the improvement.
      if (check_progress) outcome = tot < aeps ? Outcome::stall : Outcome::update;
    }

    if (outcome == Outcome::limit) return ended(Result::limit_reached);
    if (outcome == Outcome::stall) {
      // status tells a search that could not move from a direction that was not downhill.
      if (central) return ended(status);
      central = true;
      ++out.switches_to_central;
      // The factors are kept; the next iteration takes a new direction from them and this
      // gradient.
      if (!qn.gradient(central)) return ended(Result::objective_failed);
      continue;
    }

    // Update of the factors from the gradient change along the step.
    alpha = tot;
    std::vector<double>& old_gradient = qn.trial_;
    // gradient() overwrites the trial block, so the old gradient waits in b_ and moves to the
    // trial block afterwards, because update_factors needs b_.
    std::copy_n(g.begin(), n, qn.b_.begin());
    if (!qn.gradient(central)) return ended(Result::objective_failed);
    std::copy_n(qn.b_.begin(), n, old_gradient.begin());
    double gys = 0.0;
    for (std::size_t i = 0; i < nn; ++i) gys += g[i] * s[i];
    df = ff - f;
    const double dgs = gys - gs0;
    // Without a rise of the slope along s there is no positive curvature to record, and the
    // updates divide by dgs. The factors stay as they are.
    if (dgs <= 0.0) continue;
    bool ok = true;
    // alpha * -gs0 is the slope change the present factors predict. With gs0 = -4 and alpha = 1, a
    // new slope of 1 gives dgs = 5 and DFP; a new slope of -1 gives 3 and BFGS.
    if (dgs + alpha * gs0 > 0.0) {
      // DFP
      const double zz = alpha / (dgs - alpha * gs0);
      for (std::size_t i = 0; i < nn; ++i) s[i] = (dgs * zz - 1.0) * old_gradient[i] + g[i];
      // In both branches the update with positive sigma goes first, so D is raised before the
      // second one lowers it.
      ok = qn.update_factors(1.0 / (zz * dgs * dgs), dmin);
      if (ok) {
        std::copy_n(old_gradient.begin(), n, s.begin());
        ok = qn.update_factors(-zz, dmin);
      }
    } else {
      // BFGS
      for (std::size_t i = 0; i < nn; ++i) s[i] = g[i] - old_gradient[i];
      ok = qn.update_factors(1.0 / (alpha * dgs), dmin);
      if (ok) {
        // The first update has used up s, so it must be refilled.
        std::copy_n(old_gradient.begin(), n, s.begin());
        // Since B s = -g, the term BFGS subtracts equals g g' / -gs0, and no product with B is
        // needed.
        ok = qn.update_factors(1.0 / gs0, dmin);
      }
    }
    if (!ok) return ended(Result::rounding_errors);
  }
}

}  // namespace qta
