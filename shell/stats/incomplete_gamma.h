// The regularised incomplete gamma and beta functions of the distribution
// fitting, in 8-byte reals, with the invalid-values flag their callers test.
//
// gamma_q(a, x) = Q(a, x) = 1 - P(a, x): the power series of P(a, x) for
// x < a + 1, otherwise the continued fraction of Q(a, x) evaluated by the
// renormalised recurrence; at most 300 terms, relative tolerance 3.0E-7, ln
// Gamma from log_gamma_lanczos (Press et al., Numerical Recipes, 1st edition,
// section 6.2). Accuracy: about 1E-7 relative in P or Q, whichever is summed.
// regularized_incomplete_beta(a, b, x) = I_x(a, b) by incomplete_beta.h in
// 8-byte reals throughout, at most 5000 terms: about 1E-7 relative. Tests cover a = 0.5 .. 60, x = 0 .. 80 against
// closed forms (exponential, Poisson and binomial sums).
#pragma once

#include <cstdint>

namespace qta {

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
