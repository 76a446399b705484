// The chi-square distribution's upper tail, exact for any degrees of
// freedom, and the p-level of a chi-square value by the F route.
//
// chi_square_upper_tail(x, df) = Q(df / 2, x / 2), the regularised upper
// incomplete gamma function, in 8-byte reals, by regularized_incomplete_gamma
// with kChiSquareGamma (incomplete_gamma.h). Algorithm: the power series of
// P(a, x) for x < a + 1 and the continued fraction of Q(a, x), evaluated by
// the modified Lentz method, otherwise (Abramowitz and Stegun 6.5.29 and
// 6.5.31; Press et al., Numerical Recipes, section 6.2), with ln Gamma from
// the standard library. Accuracy: relative error about 1e-15 (a + x), from
// the logarithm of the factor x^a e^-x / Gamma(a): below 1e-13 up to 100 df
// and 1e-10 up to 30,000 df, where Q >= 1e-300. Tests cover df = 1 .. 30,000
// and tails down to 1e-50, against the closed forms erfc(sqrt(x / 2)) for
// df = 1 and the Poisson sum for even df, and against table critical values.
//
// compute_chi_square_p keeps the F(chi-square / df; df, 32000) route of the
// upper tail (f_distribution.h): good to 0.4 % at p = .05 up to 50 df.
#pragma once

#include <cstdint>

namespace qta {

// P(a, x) and Q(a, x) = 1 - P(a, x) for a > 0, x >= 0; -1 outside that domain.
double regularized_gamma_p(double a, double x);
double regularized_gamma_q(double a, double x);
// P(X > x) for X ~ chi-square(df), df > 0; 1 for x <= 0, -1 for df <= 0.
double chi_square_upper_tail(double x, double df);

// p of a chi-square value by F(chi-square / df, df, 32000); 1.0 for df <= 0
// or where the F p-level cannot be computed.
void compute_chi_square_p(float chi_square, std::int16_t df, float& p);

}  // namespace qta
