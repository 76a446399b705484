// The regularised incomplete gamma function and the chi-square p-levels.
#include "shell/stats/chi_square.h"

#include <cmath>
#include <limits>

#include "shell/core/number_special.h"
#include "shell/stats/f_distribution.h"

namespace qta {
namespace {

constexpr int kMaxTerms = 100000;          // both expansions need about sqrt(a) terms near x = a
constexpr double kRelativeTolerance = 1e-15;
constexpr double kTiny = 1e-300;           // keeps Lentz's denominators off zero
constexpr float kLargeDegreesOfFreedom = 32000.0f;

// ln of x^a e^-x / Gamma(a), the factor both expansions share.
double log_prefactor(double a, double x) { return a * std::log(x) - x - std::lgamma(a); }

// P(a, x) by its series sum x^n / (a (a + 1) ... (a + n)); for x < a + 1.
double gamma_p_series(double a, double x) {
  double term = 1.0 / a, sum = term;
  for (int n = 1; n < kMaxTerms; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kRelativeTolerance) break;
  }
  return sum * std::exp(log_prefactor(a, x));
}

// Q(a, x) by its continued fraction 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - ...)); for x >= a + 1.
double gamma_q_fraction(double a, double x) {
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < kRelativeTolerance) break;
  }
  return std::exp(log_prefactor(a, x)) * h;
}

}  // namespace

double regularized_gamma_p(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return -1.0;
  if (x == 0.0) return 0.0;
  return x < a + 1.0 ? gamma_p_series(a, x) : 1.0 - gamma_q_fraction(a, x);
}

double regularized_gamma_q(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return -1.0;
  if (x == 0.0) return 1.0;
  return x < a + 1.0 ? 1.0 - gamma_p_series(a, x) : gamma_q_fraction(a, x);
}

double chi_square_upper_tail(double x, double df) {
  if (!(df > 0.0)) return -1.0;
  if (!(x > 0.0)) return 1.0;
  return regularized_gamma_q(0.5 * df, 0.5 * x);
}

void compute_chi_square_p(float chi_square, std::int16_t df, float& p) {
  if (df <= 0) {
    p = 1.0f;
    return;
  }
  p = f_test_p_level(chi_square / static_cast<float>(df), static_cast<float>(df), kLargeDegreesOfFreedom);
  if (real4_bits(p) == kNotComputedBits) p = 1.0f;
}

}  // namespace qta
