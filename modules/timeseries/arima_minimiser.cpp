// The line search keeps the control flow of the method: doubling while the
// points improve (with the extrapolation test), halving and quadratic
// interpolation when they do not, and a switch to central differences
// before a stalled search counts as the end.
#include "modules/timeseries/arima_minimiser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qta {

int factor_index(int n, int i, int j) {
  // Columns 1 .. j-1 hold n, n-1, .. values.
  return (j - 1) * n - (j - 1) * (j - 2) / 2 + (i - j);
}

void solve_factors(std::span<const double> h, int n, std::span<const double> r, std::span<double> s) {
  for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)];
  for (int j = 1; j <= n; ++j)
    for (int i = j + 1; i <= n; ++i)
      s[static_cast<std::size_t>(i - 1)] -= h[static_cast<std::size_t>(factor_index(n, i, j))] * s[static_cast<std::size_t>(j - 1)];
  for (int j = 1; j <= n; ++j) s[static_cast<std::size_t>(j - 1)] /= h[static_cast<std::size_t>(factor_index(n, j, j))];
  for (int j = n; j >= 1; --j)
    for (int i = j + 1; i <= n; ++i)
      s[static_cast<std::size_t>(j - 1)] -= h[static_cast<std::size_t>(factor_index(n, i, j))] * s[static_cast<std::size_t>(i - 1)];
}

void update_factors(std::span<double> h, int n, std::span<const double> u, double sigma) {
  std::vector<double> v(u.begin(), u.begin() + n);
  double t = sigma;
  double smallest = std::numeric_limits<double>::max();
  for (int j = 1; j <= n; ++j) smallest = std::min(smallest, h[static_cast<std::size_t>(factor_index(n, j, j))]);
  for (int j = 1; j <= n; ++j) {
    double& d = h[static_cast<std::size_t>(factor_index(n, j, j))];
    const double p = v[static_cast<std::size_t>(j - 1)];
    double updated = d + t * p * p;
    if (!(updated > 0.0)) updated = smallest;
    smallest = std::min(smallest, updated);
    const double beta = t * p / updated;
    t = t * d / updated;
    for (int i = j + 1; i <= n; ++i) {
      double& l = h[static_cast<std::size_t>(factor_index(n, i, j))];
      v[static_cast<std::size_t>(i - 1)] -= p * l;
      l += beta * v[static_cast<std::size_t>(i - 1)];
    }
    d = updated;
  }
}

namespace {

// Factorizes a column-packed symmetric matrix in place: false on a pivot not above 0.
bool factorize_columns(std::span<double> h, int n) {
  for (int j = 1; j <= n; ++j) {
    const double pivot = h[static_cast<std::size_t>(factor_index(n, j, j))];
    if (!(pivot > 0.0)) return false;
    for (int i = j + 1; i <= n; ++i) {
      const double lij = h[static_cast<std::size_t>(factor_index(n, i, j))];
      for (int k = j + 1; k <= i; ++k)
        h[static_cast<std::size_t>(factor_index(n, i, k))] -= lij * h[static_cast<std::size_t>(factor_index(n, k, j))] / pivot;
    }
    for (int i = j + 1; i <= n; ++i) h[static_cast<std::size_t>(factor_index(n, i, j))] /= pivot;
  }
  return true;
}

struct Search {
  const MinimiserHooks& hooks;
  const MinimiserSettings& settings;
  int n;
  MinimiserResult& result;
  bool aborted = false;

  bool evaluate(std::span<const double> x, double& value) {
    ++result.evaluations;
    if (hooks.objective(x, value) != 0) aborted = true;
    return !aborted;
  }
  bool gradient(std::span<double> x, double f, int difference_mode, std::span<double> g) {
    for (int i = 0; i < n; ++i) {
      const double d = settings.accuracy[static_cast<std::size_t>(i)] * settings.difference_factor;
      const double keep = x[static_cast<std::size_t>(i)];
      double up = 0.0;
      x[static_cast<std::size_t>(i)] = keep + d;
      const bool ok = evaluate(x, up);
      x[static_cast<std::size_t>(i)] = keep;
      if (!ok) return false;
      if (difference_mode == 1) {
        g[static_cast<std::size_t>(i)] = (up - f) / d;
      } else {
        double down = 0.0;
        x[static_cast<std::size_t>(i)] = keep - d;
        const bool ok2 = evaluate(x, down);
        x[static_cast<std::size_t>(i)] = keep;
        if (!ok2) return false;
        g[static_cast<std::size_t>(i)] = (up - down) / (2.0 * d);
      }
    }
    return true;
  }
};

double dot(std::span<const double> a, std::span<const double> b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)];
  return s;
}

}  // namespace

int minimise_quasi_newton(const MinimiserHooks& hooks, std::span<double> x, double& f, std::span<double> g,
                          std::span<double> h, const MinimiserSettings& settings, MinimiserResult& result) {
  using namespace minimiser_exit;
  const int n = static_cast<int>(x.size());
  result = MinimiserResult{};
  Search search{hooks, settings, n, result};
  if (settings.mode == 1) {
    std::fill(h.begin(), h.begin() + n * (n + 1) / 2, 0.0);
    for (int j = 1; j <= n; ++j) h[static_cast<std::size_t>(factor_index(n, j, j))] = 1.0;
  } else if (settings.mode == 2 && !factorize_columns(h, n)) {
    result.exit_code = kNotPositiveDefinite;
    return 0;
  }
  for (int j = 1; j <= n; ++j)
    if (!(h[static_cast<std::size_t>(factor_index(n, j, j))] > 0.0)) {
      result.exit_code = kNotPositiveDefinite;
      return 0;
    }
  const double entry_value = f;
  if (!search.evaluate(x, f)) return 1;
  double df = settings.expected_reduction;
  if (df == 0.0) df = f - entry_value;
  else if (df < 0.0) df = std::fabs(f * df);
  if (!(df > 0.0)) df = 1.0;

  std::vector<double> s(static_cast<std::size_t>(n)), trial(static_cast<std::size_t>(n)),
      g_old(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n));
  auto at = [](std::vector<double>& v, int i) -> double& { return v[static_cast<std::size_t>(i)]; };
  int difference_mode = 1;
  bool accepted_any = false;
  if (!search.gradient(x, f, difference_mode, g)) return 1;
  for (;;) {
    // Iteration step 2 onwards; a stalled search comes back here.
    if (hooks.iteration_line) hooks.iteration_line(result.evaluations, f, x);
    if (hooks.user_break && hooks.user_break()) {
      result.exit_code = kBreak;
      return 0;
    }
    std::vector<double> minus_g(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) at(minus_g, i) = -g[static_cast<std::size_t>(i)];
    solve_factors(h, n, minus_g, s);
    double z = 0.0;
    for (int i = 0; i < n; ++i) z = std::max(z, std::fabs(at(s, i)) / settings.accuracy[static_cast<std::size_t>(i)]);
    const double gs = dot(g, s, n);
    if (z < 1.0e-60) {
      // At the minimum the forward differences vanish exactly: after an
      // accepted step that is convergence.
      result.exit_code = accepted_any ? kConverged : kZeroDirection;
      return 0;
    }
    const double aeps = settings.step_floor_factor / z;
    result.exit_code = kRoundingErrors;
    bool failed = gs >= 0.0;
    double alpha = 0.0;
    if (!failed) {
      alpha = std::min(1.0, -2.0 * df / gs);
      const double f_start = f;
      double f_prev = f;
      double total = 0.0;
      int state = 0;
      result.exit_code = kConverged;
      auto limit_reached = [&] { return result.evaluations >= settings.max_evaluations; };
      auto try_point = [&](double step, double& value) {
        for (int i = 0; i < n; ++i) at(trial, i) = x[static_cast<std::size_t>(i)] + step * at(s, i);
        return search.evaluate(trial, value);
      };
      auto accept = [&](double value) {
        accepted_any = true;
        f_prev = f;
        std::copy(trial.begin(), trial.end(), x.begin());
        f = value;
      };
      bool ended = false;
      while (!ended && !failed) {
        if (limit_reached()) {
          result.exit_code = kEvaluationLimit;
          return 0;
        }
        double f1 = 0.0;
        if (!try_point(alpha, f1)) return 1;
        if (f1 < f) {
          total += alpha;
          accept(f1);
          for (;;) {
            if (state == 0) {
              if (limit_reached()) {
                result.exit_code = kEvaluationLimit;
                return 0;
              }
              double f2 = 0.0;
              if (!try_point(alpha, f2)) return 1;
              if (f2 >= f) {
                ended = true;
                break;
              }
              if (f2 + f_prev >= 2.0 * f && 7.0 * f2 + 5.0 * f_prev > 12.0 * f) state = 2;
              total += alpha;
              alpha *= 2.0;
              accept(f2);
              continue;
            }
            if (state == 1 && total < aeps) failed = true;
            else ended = true;
            break;
          }
          continue;
        }
        if (alpha < aeps) {
          failed = true;
          break;
        }
        if (limit_reached()) {
          result.exit_code = kEvaluationLimit;
          return 0;
        }
        alpha *= 0.5;
        double f2 = 0.0;
        if (!try_point(alpha, f2)) return 1;
        if (f2 < f) {
          total += alpha;
          accept(f2);
          if (total < aeps) failed = true;
          else ended = true;
          break;
        }
        double zz = 0.1;
        if (f1 + f > 2.0 * f2) zz = 1.0 + 0.5 * (f - f1) / (f + f1 - 2.0 * f2);
        if (zz < 0.1) zz = 0.1;
        alpha *= zz;
        state = 1;
      }
      if (!failed) {
        alpha = total;
        df = f_start - f;
        std::copy(g.begin(), g.begin() + n, g_old.begin());
        if (!search.gradient(x, f, difference_mode, g)) return 1;
        const double dgs = dot(g, s, n) - gs;
        if (dgs > 0.0) {
          if (dgs + alpha * gs <= 0.0) {
            for (int i = 0; i < n; ++i) at(u, i) = g[static_cast<std::size_t>(i)] - at(g_old, i);
            update_factors(h, n, u, 1.0 / (alpha * dgs));
            update_factors(h, n, g_old, 1.0 / gs);
          } else {
            const double zz = alpha / (dgs - alpha * gs);
            const double zp = dgs * zz - 1.0;
            for (int i = 0; i < n; ++i) at(u, i) = zp * at(g_old, i) + g[static_cast<std::size_t>(i)];
            update_factors(h, n, u, 1.0 / (zz * dgs * dgs));
            update_factors(h, n, g_old, -zz);
          }
        }
        continue;
      }
    }
    // The line search failed.
    if (difference_mode == 1) {
      difference_mode = 2;
      ++result.switches_to_central;
      if (!search.gradient(x, f, difference_mode, g)) return 1;
      continue;
    }
    return 0;
  }
}

}  // namespace qta
