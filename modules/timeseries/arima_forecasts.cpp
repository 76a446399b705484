/*
 * Turns a fit's parameters into forecasts. The expand functions multiply the regular, seasonal and
 * differencing factors out into one autoregressive and one moving-average polynomial, and the
 * later steps work from these two alone. The residuals have to come before forecast_arima, which
 * needs them for its moving-average terms, while the psi weights give the standard errors from the
 * polynomials and a variance. back_transform then undoes the log or power. No state is kept
 * between calls.
 */
#include "modules/timeseries/arima_forecasts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qta {

namespace {

// Lags outside the polynomial read as 0, so the recursions that use this need no bounds tests of
// their own.
double coefficient(const LagPolynomial& p, int k) {
  return k >= 0 && k < static_cast<int>(p.size()) ? p[static_cast<std::size_t>(k)] : 0.0;
}

}  // namespace

LagPolynomial multiply_seasonal_factors(std::span<const double> a, std::span<const double> c, int season) {
  const int p = static_cast<int>(a.size()), ps = static_cast<int>(c.size());
  LagPolynomial out(static_cast<std::size_t>(p + season * ps + 1), 0.0);
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= ps; ++j) {
      const double ai = i == 0 ? -1.0 : a[static_cast<std::size_t>(i - 1)];
      const double cj = j == 0 ? -1.0 : c[static_cast<std::size_t>(j - 1)];
      // Subtracting works for every pair because both constants are held as -1. With a = 0.5, c =
      // 0.4 and season 12, elements 1, 12 and 13 become 0.5, 0.4 and -0.2. The sum accumulates
      // since two pairs can meet at one lag once p reaches the season.
      out[static_cast<std::size_t>(i + season * j)] -= ai * cj;
    }
  out[0] = -1.0;
  return out;
}

LagPolynomial apply_difference_factor(const LagPolynomial& p, int lag) {
  if (lag <= 0) return p;
  const int r = static_cast<int>(p.size()) - 1;
  LagPolynomial out(static_cast<std::size_t>(r + lag + 1), 0.0);
  // The -1 in element 0 is what puts the new lag's own term in: {-1, 0.5} with lag 1 gives {-1,
  // 1.5, -0.5}.
  for (int k = 0; k <= r + lag; ++k) out[static_cast<std::size_t>(k)] = coefficient(p, k) - coefficient(p, k - lag);
  out[0] = -1.0;
  return out;
}

// x holds the regular AR, regular MA, seasonal AR and seasonal MA parameters in that order, so the
// seasonal AR block starts at p + q.
LagPolynomial expand_ar_polynomial(std::span<const double> x, const ArimaOrders& o, const Differencing& diff) {
  LagPolynomial p = multiply_seasonal_factors(x.first(static_cast<std::size_t>(o.p)),
                                              x.subspan(static_cast<std::size_t>(o.p + o.q), static_cast<std::size_t>(o.ps)),
                                              o.season);
  for (int k = 0; k < diff.big_d; ++k) p = apply_difference_factor(p, diff.lag2);
  for (int k = 0; k < diff.d; ++k) p = apply_difference_factor(p, diff.lag1);
  return p;
}

LagPolynomial expand_ma_polynomial(std::span<const double> x, const ArimaOrders& o) {
  return multiply_seasonal_factors(x.subspan(static_cast<std::size_t>(o.p), static_cast<std::size_t>(o.q)),
                                   x.subspan(static_cast<std::size_t>(o.p + o.q + o.ps), static_cast<std::size_t>(o.qs)),
                                   o.season);
}

PsiWeights compute_psi_weights(int h, const LagPolynomial& alpha, const LagPolynomial& beta, double sigma2) {
  PsiWeights w;
  w.psi.assign(static_cast<std::size_t>(std::max(h, 1)), 0.0);
  w.psi[0] = 1.0;
  // Each weight builds on the earlier ones. For alpha {-1, 1.5, -0.5} and no moving-average terms
  // they run 1, 1.5, 1.75, which makes the second standard error sqrt(3.25 * sigma2).
  for (int j = 1; j < h; ++j) {
    double v = -coefficient(beta, j);
    for (int k = 1; k <= j; ++k) v += coefficient(alpha, k) * w.psi[static_cast<std::size_t>(j - k)];
    w.psi[static_cast<std::size_t>(j)] = v;
  }
  double sum = 0.0;
  for (int j = 1; j <= h; ++j) {
    sum += w.psi[static_cast<std::size_t>(j - 1)] * w.psi[static_cast<std::size_t>(j - 1)];
    w.standard_errors.push_back(std::sqrt(sigma2 * sum));
  }
  return w;
}

std::vector<double> prediction_residuals(std::span<const float> z, const LagPolynomial& alpha,
                                         const LagPolynomial& beta) {
  const int n = static_cast<int>(z.size());
  const int r = static_cast<int>(alpha.size()) - 1;
  const int m = static_cast<int>(beta.size()) - 1;
  std::vector<double> res(static_cast<std::size_t>(n), 0.0);
  for (int t = r; t < n; ++t) {
    double pred = 0.0;
    for (int k = 1; k <= r; ++k) pred += alpha[static_cast<std::size_t>(k)] * z[static_cast<std::size_t>(t - k)];
    for (int k = 1; k <= m && t - k >= 0; ++k) pred -= beta[static_cast<std::size_t>(k)] * res[static_cast<std::size_t>(t - k)];
    res[static_cast<std::size_t>(t)] = z[static_cast<std::size_t>(t)] - pred;
  }
  return res;
}

std::vector<double> forecast_arima(std::span<const float> z, std::span<const double> residuals, int origin, int h,
                                   const LagPolynomial& alpha, const LagPolynomial& beta) {
  const int r = static_cast<int>(alpha.size()) - 1;
  const int m = static_cast<int>(beta.size()) - 1;
  std::vector<double> f(static_cast<std::size_t>(h), 0.0);
  auto past = [&](int t) { return t >= 0 ? static_cast<double>(z[static_cast<std::size_t>(t)]) : 0.0; };
  auto shock = [&](int t) { return t >= 0 ? residuals[static_cast<std::size_t>(t)] : 0.0; };
  for (int j = 1; j <= h; ++j) {
    double v = 0.0;
    for (int k = 1; k <= r; ++k)
      v += alpha[static_cast<std::size_t>(k)] * (k < j ? f[static_cast<std::size_t>(j - k - 1)] : past(origin + j - k));
    // Shocks after the origin count as 0, so the sum starts at the first lag that reaches back to
    // the origin: k = 2 for the second forecast.
    for (int k = j; k <= m; ++k) v -= beta[static_cast<std::size_t>(k)] * shock(origin + j - k);
    f[static_cast<std::size_t>(j - 1)] = v;
  }
  return f;
}

const ConfidenceLevel& confidence_level(int index) {
  static constexpr std::array<ConfidenceLevel, 4> kLevels{{
      {" .50 ", "50", 0.6744900},
      {" .90 ", "90", 1.644854},
      {" .95 ", "95", 1.959964},
      {" .99 ", "99", 2.575829},
  }};
  // An index outside 1 .. 4 takes the nearest level instead of reading past the table.
  return kLevels[static_cast<std::size_t>(std::clamp(index, 1, 4) - 1)];
}

float back_transform(float v, float lambda, float m, float missing) {
  if (std::isnan(v) || v == missing) return v;
  // With lambda 0.5 and m = 1, a value of 3 goes back to 3^2 - 1 = 8. A negative v under a
  // fractional exponent gives NaN, which the test below turns into missing.
  const double x = lambda == 0.0f ? std::exp(static_cast<double>(v)) : std::pow(static_cast<double>(v), 1.0 / lambda);
  const double out = x - m;
  if (!std::isfinite(out) || std::fabs(out) > std::numeric_limits<float>::max()) return missing;
  return static_cast<float>(out);
}

}  // namespace qta
