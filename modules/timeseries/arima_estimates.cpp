/*
 * Turns the Hessian of a sum of squares into covariances, standard errors and correlations for
 * fitted parameters. The Hessian comes either from differencing the objective around the estimates
 * or from multiplying the minimiser's factors back together, and both routes produce the same
 * row-packed triangle. That triangle is then inverted and scaled, and the resulting covariance can
 * be passed on for correlations. Indices are 1-based throughout and are converted to vector
 * offsets in one helper.
 */
#include "modules/timeseries/arima_estimates.h"

#include <cmath>
#include <cstdio>

#include "modules/timeseries/arima_minimiser.h"
#include "shell/stats/packed_matrix.h"
#include "shell/stats/packed_sweep.h"

namespace qta {

namespace {

constexpr double kPivotLimit = 1.0e-25;

// Elements (1,1), (2,1) and (2,2) land at offsets 0, 1 and 2.
std::size_t at(int i, int j) { return static_cast<std::size_t>(packed_symmetric_index(i, j) - 1); }

}  // namespace

// The diagonal of the factors holds D, so the unit diagonal of L is supplied by the lambda. With D
// = 4, 3 and L(2,1) = 0.5 the result is H(1,1) = 4, H(2,1) = 2 and H(2,2) = 0.25 * 4 + 3 = 4.
std::vector<double> repack_symmetric(std::span<const double> factors, int k) {
  std::vector<double> h(static_cast<std::size_t>(triangle_count(k)), 0.0);
  auto l = [&](int i, int j) {
    if (i == j) return 1.0;
    return i < j ? 0.0 : factors[static_cast<std::size_t>(factor_index(k, i, j))];
  };
  for (int i = 1; i <= k; ++i)
    for (int j = 1; j <= i; ++j) {
      double sum = 0.0;
      // Stops at j because L(j, m) is 0 for m above j.
      for (int m = 1; m <= j; ++m) sum += l(i, m) * factors[static_cast<std::size_t>(factor_index(k, m, m))] * l(j, m);
      h[at(i, j)] = sum;
    }
  return h;
}

// Calls f 1 + 2k² times, so 19 times for three parameters. The steps must be non-zero because they
// are divisors. After a failure h is only partly filled and must not be used.
bool central_difference_hessian(const std::function<int(std::span<const double>, double&)>& f,
                                std::span<const double> x0, std::span<const double> steps, std::vector<double>& h) {
  const int k = static_cast<int>(x0.size());
  std::vector<double> x(x0.begin(), x0.end());
  h.assign(static_cast<std::size_t>(triangle_count(k)), 0.0);
  auto value = [&](int i, double di, int j, double dj, double& v) {
    // Starts again from x0 on each call, so shifts never accumulate; index 0 means no shift.
    x = std::vector<double>(x0.begin(), x0.end());
    if (i > 0) x[static_cast<std::size_t>(i - 1)] += di;
    if (j > 0) x[static_cast<std::size_t>(j - 1)] += dj;
    return f(x, v) == 0;
  };
  double f0 = 0.0;
  if (!value(0, 0, 0, 0, f0)) return false;
  for (int i = 1; i <= k; ++i) {
    const double hi = steps[static_cast<std::size_t>(i - 1)];
    double up = 0, down = 0;
    if (!value(i, hi, 0, 0, up) || !value(i, -hi, 0, 0, down)) return false;
    // For f = x² at 1 with step 0.1 this is (1.21 - 2 + 0.81) / 0.01 = 2.
    h[at(i, i)] = (up - 2.0 * f0 + down) / (hi * hi);
    for (int j = 1; j < i; ++j) {
      const double hj = steps[static_cast<std::size_t>(j - 1)];
      double pp = 0, pm = 0, mp = 0, mm = 0;
      if (!value(i, hi, j, hj, pp) || !value(i, hi, j, -hj, pm) || !value(i, -hi, j, hj, mp) ||
          !value(i, -hi, j, -hj, mm))
        return false;
      h[at(i, j)] = (pp - pm - mp + mm) / (4.0 * hi * hj);
    }
  }
  return true;
}

// Sweeps a copy on every pivot in turn, leaving the caller's Hessian intact. On a rejected pivot
// out is not touched, so a reused object still holds its earlier contents.
bool compute_arima_covariance(double sum_of_squares, int n, std::span<const double> hessian, int k,
                              ArimaCovariance& out) {
  const double c = sum_of_squares * 2.0 / n;
  std::vector<double> a(hessian.begin(), hessian.begin() + triangle_count(k));
  for (int p = 1; p <= k; ++p) {
    if (!sweep_packed_pivot(a, k, p, kPivotLimit)) return false;
  }
  out.covariance.assign(a.size(), 0.0);
  // Sweeping all the pivots leaves the negative of the inverse, hence the minus sign.
  for (std::size_t i = 0; i < a.size(); ++i) out.covariance[i] = -c * a[i];
  out.standard_errors.assign(static_cast<std::size_t>(k), 0.0);
  for (int i = 1; i <= k; ++i) {
    const double v = out.covariance[at(i, i)];
    out.standard_errors[static_cast<std::size_t>(i - 1)] = v > 0.0 ? std::sqrt(v) : v;
  }
  out.valid = true;
  return true;
}

std::vector<std::string> parameter_labels(const ArimaOrders& o) {
  std::vector<std::string> labels;
  auto add = [&](const char* name, int count) {
    for (int i = 1; i <= count; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "%s(%d)", name, i);
      std::string s(text);
      // Pads to seven characters and adds a blank: "P(1)" gets three blanks in front. The size
      // test keeps the unsigned subtraction from wrapping on long labels.
      labels.push_back(std::string(s.size() < 8 ? 8 - s.size() - 1 : 0, ' ') + s + " ");
    }
  };
  add("P", o.p);
  add("Q", o.q);
  add("Ps", o.ps);
  add("Qs", o.qs);
  return labels;
}

std::vector<double> correlations_from_covariance(std::span<const double> cov, int k, double not_computed) {
  // Filled with the marker first, so pairs skipped below for a variance not above 0 keep it.
  std::vector<double> r(static_cast<std::size_t>(triangle_count(k)), not_computed);
  for (int i = 1; i <= k; ++i)
    for (int j = 1; j <= i; ++j) {
      if (i == j) {
        r[at(i, i)] = 1.0;
        continue;
      }
      const double vi = cov[at(i, i)], vj = cov[at(j, j)];
      if (vi > 0.0 && vj > 0.0) r[at(i, j)] = cov[at(i, j)] / std::sqrt(vi * vj);
    }
  return r;
}

}  // namespace qta
