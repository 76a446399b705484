// Upper-tail probabilities of the F distribution through the regularised
// incomplete beta function of incomplete_beta.h in 8-byte reals, at most 5000
// terms of its continued fraction, whose value is rounded to a 4-byte real
// before it is scaled, so p-levels hold about 6 significant digits. A t
// value's two-sided p is the F p-level of t^2 on (1, df). Tests cover table
// critical values for df1 = 1 .. 10 and df2 = 1 .. 32000, the closed forms of
// df1 = 2, df2 = 2 and F(1, 1).
#pragma once

#include <cstdint>

namespace qta {

// P(F' > F) for F' ~ F(df1, df2); the not-computed marker when F < 0 or a
// degree of freedom truncates below 1. Degrees of freedom are rounded to
// integers, df2 at most 32000.
float f_test_p_level(float f, float df1, float df2);
// p = the upper tail of F(d1, d2) at F; 1.0 where it cannot be computed.
void incomplete_beta_ratio(std::int32_t d1, std::int32_t d2, float f, float& p);
// I_x(a, b); 1.0 outside 0 <= x <= 1 or when the fraction does not converge.
void regularized_beta(double a, double b, double x, double& result);

}  // namespace qta
