// Series, continued fraction and their prefactor x^a e^-x / Gamma(a).
#include "shell/stats/incomplete_gamma.h"

#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/incomplete_beta.h"

namespace qta {
namespace {

constexpr int kMaxTerms = 300;
constexpr double kTolerance = 3.0E-7;
constexpr int kBetaTerms = 5000;

std::int16_t g_invalid_flag = 0;

int fail() {
  g_invalid_flag = 1;
  return 1;
}

}  // namespace

std::int16_t& distribution_invalid_flag() { return g_invalid_flag; }

int gamma_series(double& p, double a, double x, double& log_gamma_a) {
  log_gamma_a = log_gamma_lanczos(a);
  p = 0.0;
  if (x <= 0.0) return fail();
  double ap = a;
  double del = 1.0 / a;
  double sum = del;
  for (int n = 1; n <= kMaxTerms; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * kTolerance) {
      p = sum * std::exp(-x + a * std::log(x) - log_gamma_a);
      return 0;
    }
  }
  return fail();
}

int gamma_fraction(double& q, double a, double x, double& log_gamma_a) {
  log_gamma_a = log_gamma_lanczos(a);
  q = 0.0;
  double g_old = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0;
  for (int n = 1; n <= kMaxTerms; ++n) {
    const double an = n;
    const double ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0.0) {
      fac = 1.0 / a1;
      const double g = b1 * fac;
      if (std::fabs((g - g_old) / g) < kTolerance) {
        q = std::exp(-x + a * std::log(x) - log_gamma_a) * g;
        return 0;
      }
      g_old = g;
    }
  }
  return fail();
}

void gamma_q(double a, double x, double& q) {
  q = 1.0;
  if (x < 0.0 || a <= 0.0) {
    fail();
    return;
  }
  double log_gamma_a = 0.0;
  if (x < a + 1.0) {
    double p = 0.0;
    if (gamma_series(p, a, x, log_gamma_a) != 0) return;
    q = 1.0 - p;
  } else {
    double value = 0.0;
    if (gamma_fraction(value, a, x, log_gamma_a) != 0) return;
    q = value;
  }
}

double regularized_incomplete_beta(double a, double b, double x) {
  const IncompleteBeta<double> i = regularized_incomplete_beta(a, b, x, kBetaTerms);
  if (i.status != BetaStatus::converged) {
    fail();
    return 1.0;
  }
  return i.value;
}

}  // namespace qta
