// The regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x)
// in 8-byte reals, once for the chi-square tail and the distribution fitting,
// and the fitting's incomplete beta, with the invalid-values flag their
// callers test.
//
// regularized_incomplete_gamma: the power series of P(a, x) for x < a + 1,
// otherwise the continued fraction of Q(a, x) (Abramowitz and Stegun 6.5.29
// and 6.5.31; Press et al., Numerical Recipes, section 6.2). The settings
// carry what the two uses differ in: the fraction evaluated by the modified
// Lentz method on its even contraction or by the renormalised recurrence of
// its convergents, ln Gamma from the standard library or log_gamma_lanczos,
// the relative tolerance and the term limit. The two evaluations stop at
// different convergents, so at 3.0E-7 they differ in the 7th digit: each
// use keeps its own (kChiSquareGamma, kFittingGamma).
// Accuracy: with kChiSquareGamma about 1e-15 (a + x) relative, from the
// logarithm of x^a e^-x / Gamma(a) (see chi_square.h); with kFittingGamma
// about 1E-7 relative in P or Q, whichever is summed.
//
// gamma_q(a, x) = Q(a, x) with kFittingGamma, x = 0 a failure.
// regularized_incomplete_beta(a, b, x) = I_x(a, b) by incomplete_beta.h in
// 8-byte reals throughout, at most 5000 terms: about 1E-7 relative. Tests
// cover a = 0.5 .. 60, x = 0 .. 80 against closed forms (exponential, Poisson
// and binomial sums), both settings and the term limit; the chi-square
// settings further through chi_square_upper_tail.
#pragma once

#include <cstdint>

namespace qta {

enum class GammaFraction {
  lentz,         // the even contraction by the modified Lentz method
  renormalised,  // the convergents by the renormalised three-term recurrence
};

struct GammaSettings {
  GammaFraction fraction = GammaFraction::lentz;
  bool lanczos_log_gamma = false;  // else std::lgamma
  double tolerance = 1e-15;        // relative change of the last term or approximant
  int max_terms = 99999;
};

inline constexpr GammaSettings kChiSquareGamma{GammaFraction::lentz, false, 1e-15, 99999};
inline constexpr GammaSettings kFittingGamma{GammaFraction::renormalised, true, 3.0E-7, 300};

struct IncompleteGamma {
  double p = 0.0;
  double q = 1.0;
  bool converged = true;  // false: the term limit came first (p and q from the last term)
  double log_gamma_a = 0.0;
};

// P(a, x) and Q(a, x) for a > 0, x > 0; the callers keep their own domain rules.
IncompleteGamma regularized_incomplete_gamma(double a, double x, const GammaSettings& settings);

// The invalid-values flag: set to 1 by a routine that cannot compute its
// value; the caller tests it after each call and clears it itself.
std::int16_t& distribution_invalid_flag();

// P(a, x) by the series into p, ln Gamma(a) into log_gamma_a. 0, or 1 with
// the flag set (x <= 0 or no convergence).
int gamma_series(double& p, double a, double x, double& log_gamma_a);
// Q(a, x) by the continued fraction into q. 0, or 1 with the flag set.
int gamma_fraction(double& q, double a, double x, double& log_gamma_a);
// q = Q(a, x); q = 1.0 with the flag set for x < 0, a <= 0, x = 0 or no
// convergence.
void gamma_q(double a, double x, double& q);

// I_x(a, b) for a, b > 0; x outside 0..1 (or no convergence) sets the flag
// and gives 1.0.
double regularized_incomplete_beta(double a, double b, double x);

}  // namespace qta
