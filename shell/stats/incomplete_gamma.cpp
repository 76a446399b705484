// Series, continued fraction and their prefactor x^a e^-x / Gamma(a).
#include "shell/stats/incomplete_gamma.h"

#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/incomplete_beta.h"

namespace qta {
namespace {

// Computes P(a, x) and Q(a, x) by a series below x = a + 1 and a continued fraction from there on,
// taking the other as the complement. One entry point returns both with a convergence flag; the
// fitting entry points wrap the same helpers with fixed settings and report failure through a
// shared flag, most also leaving a neutral result behind.
constexpr int kBetaTerms = 5000;
constexpr double kTiny = 1e-300;  // keeps Lentz's denominators off zero

// Sticky: a later success does not reset it, so one failure stays visible over a run of calls
// until the flag is cleared through the reference handed out below.
std::int16_t g_invalid_flag = 0;

int fail() {
  g_invalid_flag = 1;
  return 1;
}

double log_gamma(double a, const GammaSettings& settings) {
  return settings.lanczos_log_gamma ? log_gamma_lanczos(a) : std::lgamma(a);
}

// x^a e^-x / Gamma(a), the factor both expansions share.
double prefactor(double a, double x, double log_gamma_a) { return std::exp(-x + a * std::log(x) - log_gamma_a); }

// P(a, x) by its series sum x^n / (a (a + 1) ... (a + n)); for x < a + 1.
double gamma_p_series(double a, double x, double log_gamma_a, const GammaSettings& settings, bool& converged) {
  // For a = 1, x = 1 the terms are 1, 1/2, 1/6 and so on, summing to e - 1; times the prefactor
  // e^-1 this gives P = 0.632.
  double ap = a;
  double del = 1.0 / a;
  double sum = del;
  converged = false;
  for (int n = 1; n <= settings.max_terms; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * settings.tolerance) {
      converged = true;
      break;
    }
  }
  return sum * prefactor(a, x, log_gamma_a);
}

// Q(a, x) by the even contraction 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - ...)).
double gamma_q_lentz(double a, double x, double log_gamma_a, const GammaSettings& settings, bool& converged) {
  // The dispatcher comes here only with x >= a + 1, so b starts at 2 or more and the division
  // below needs no guard.
  double b = x + 1.0 - a;
  // A huge start value makes an / c vanish in the first step, so c begins as plain b.
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  converged = false;
  for (int i = 1; i <= settings.max_terms; ++i) {
    // Becomes zero at i = a for a whole a, which ends the fraction. With a = 1 it stops at once
    // with h = 1 / x, and Q = e^-x.
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < settings.tolerance) {
      converged = true;
      break;
    }
  }
  return prefactor(a, x, log_gamma_a) * h;
}

// Q(a, x) by the convergents of 1 / (x + (1 - a) / (1 + 1 / (x + (2 - a) / (1 + ...)))),
// renormalised at each step.
double gamma_q_renormalised(double a, double x, double log_gamma_a, const GammaSettings& settings, bool& converged) {
  // b1 / a1 is the current convergent, starting at 1 / x; fac rescales both rows so they stay in
  // range.
  double g_old = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0;
  converged = false;
  for (int n = 1; n <= settings.max_terms; ++n) {
    const double an = n;
    const double ana = an - a;
    // a0 and b0 must be updated first: they use the old a1 and b1, which in turn need the new a0
    // and b0.
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const double anf = an * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    // A zero denominator gives no approximant, so the step is passed over and the old fac kept.
    if (a1 != 0.0) {
      fac = 1.0 / a1;
      const double g = b1 * fac;
      if (std::fabs((g - g_old) / g) < settings.tolerance) {
        converged = true;
        return prefactor(a, x, log_gamma_a) * g;
      }
      g_old = g;
    }
  }
  return prefactor(a, x, log_gamma_a) * g_old;
}

double gamma_q_fraction(double a, double x, double log_gamma_a, const GammaSettings& settings, bool& converged) {
  return settings.fraction == GammaFraction::lentz ? gamma_q_lentz(a, x, log_gamma_a, settings, converged)
                                                   : gamma_q_renormalised(a, x, log_gamma_a, settings, converged);
}

}  // namespace

IncompleteGamma regularized_incomplete_gamma(double a, double x, const GammaSettings& settings) {
  IncompleteGamma r;
  r.log_gamma_a = log_gamma(a, settings);
  // Only the summed function keeps full relative accuracy; a tiny complement loses digits in the
  // subtraction from 1.
  if (x < a + 1.0) {
    r.p = gamma_p_series(a, x, r.log_gamma_a, settings, r.converged);
    r.q = 1.0 - r.p;
  } else {
    r.q = gamma_q_fraction(a, x, r.log_gamma_a, settings, r.converged);
    r.p = 1.0 - r.q;
  }
  return r;
}

std::int16_t& distribution_invalid_flag() { return g_invalid_flag; }

int gamma_series(double& p, double a, double x, double& log_gamma_a) {
  // Stored before the domain check, so the caller receives ln Gamma(a) on failure as well.
  log_gamma_a = log_gamma(a, kFittingGamma);
  p = 0.0;
  if (x <= 0.0) return fail();
  bool converged = false;
  const double value = gamma_p_series(a, x, log_gamma_a, kFittingGamma, converged);
  // The partial sum is dropped and p stays 0.
  if (!converged) return fail();
  p = value;
  return 0;
}

// Does not check x, whose logarithm is taken; gamma_q calls it only for x >= a + 1.
int gamma_fraction(double& q, double a, double x, double& log_gamma_a) {
  log_gamma_a = log_gamma(a, kFittingGamma);
  q = 0.0;
  bool converged = false;
  const double value = gamma_q_fraction(a, x, log_gamma_a, kFittingGamma, converged);
  if (!converged) return fail();
  q = value;
  return 0;
}

void gamma_q(double a, double x, double& q) {
  // Set first, so each early return below leaves 1. x = 0 passes the next test and fails inside
  // gamma_series.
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
  // The fourth argument selects the template overload, so this is not a recursive call.
  const IncompleteBeta<double> i = regularized_incomplete_beta(a, b, x, kBetaTerms);
  if (i.status != BetaStatus::converged) {
    fail();
    return 1.0;
  }
  return i.value;
}

}  // namespace qta
