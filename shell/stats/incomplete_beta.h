// The regularised incomplete beta function I_x(a, b) and the six-term
// Lanczos log-gamma series it uses, in 4- or 8-byte reals.
//
// Algorithm: the continued fraction of I_x(a, b) by the even and odd steps of
// its recurrence, on x < (a + 1) / (a + b + 2) and on 1 - x with a and b
// exchanged otherwise, times x^a (1 - x)^b / (a B(a, b)); it stops when an
// approximant changes by less than 3.0E-7 (single precision, as stored) of
// itself (Press et al., Numerical Recipes, sections 6.1, 6.3 and 6.4). The
// stored precision is the template's: each named quantity is stored as Real
// and each expression is evaluated in long double for 4-byte reals, in
// double for 8-byte ones. Accuracy: about 3E-7 relative at convergence, the
// 4-byte form near 1E-6 for small degrees of freedom; ln Gamma to 2E-10
// relative (8-byte). Tests cover I_x at 0 and 1, the closed forms of
// I_x(1, 1), I_x(a, 1) and I_x(2, 2), binomial tails for a, b = 0.5 .. 60 on
// both branches, both precisions, and fractions that do not converge.
#pragma once

namespace qta {

enum class BetaStatus {
  converged,
  out_of_domain,  // x outside 0..1: the value is 1
  not_converged,  // the term limit came first: the value is from the last approximant
};

template <typename Real>
struct IncompleteBeta {
  Real value = 1;
  BetaStatus status = BetaStatus::converged;
  Real fraction_a = 0, fraction_b = 0;  // the arguments the continued fraction ran with
};

// The continued fraction of I_x(a, b) alone, after at most max_terms terms;
// converged false when the limit came first (value: the last approximant).
template <typename Real>
struct BetaFraction {
  Real value = 1;
  bool converged = true;
};
template <typename Real>
BetaFraction<Real> beta_continued_fraction(Real a, Real b, Real x, int max_terms);

// I_x(a, b) for a, b > 0. round_fraction_to_real4: the fraction's value is
// rounded to a 4-byte real before it is scaled.
template <typename Real>
IncompleteBeta<Real> regularized_incomplete_beta(Real a, Real b, Real x, int max_terms,
                                                 bool round_fraction_to_real4 = false);

// ln Gamma(x) for x > 0 by the Lanczos series in 8-byte reals; the 4-byte
// form rounds that result.
template <typename Real>
Real log_gamma_lanczos(Real x);

}  // namespace qta
