// Upper-tail probabilities of the tables' two-way statistics: Student's t
// and F through the regularised incomplete beta function, and the exact
// chi-square tail.
//
// I_x(a, b) by the 4-byte form of the shell's regularised incomplete beta
// (shell/stats/incomplete_beta.h), at most 1000 terms of its continued
// fraction: each named quantity is stored as a 4-byte real and each
// expression is evaluated in extended precision, so results hold about 6
// significant digits for small
// degrees of freedom: t tails are good to 3e-7 absolute up to 30 df, 1e-4 up
// to 2,401 df and 1.5e-3 near the clamp of 10,000 df, where the 4-byte
// log-gamma loses digits. Degrees of freedom above 10,000 are taken as 10,000.
//
// chi_square_probability is Q(df / 2, chi-square / 2) by the shell's
// regularised incomplete gamma (8-byte, good to 1e-10 up to 30,000 df),
// stored as a 4-byte real. Tests cover I_x at 0 and 1, the closed forms of t
// with 1 and 2 df, t critical values of 1 .. 10,000 df, the closed forms of
// F with 2 numerator or 2 denominator df, chi-square tails by the Poisson and
// erfc closed forms over df 1 .. 2,401, and a fraction that does not converge,
// whose warning the caller shows once the statistics are computed.
#pragma once

#include <cstdint>
#include <string>

namespace qta {

constexpr std::int32_t kLargestTableDf = 10000;

// min(n, 10000) as a 16-bit integer.
std::int16_t clamp_df(std::int32_t n);

// A continued fraction that reached its term limit, with the a and b it ran
// with; the probability is then from its last approximant.
struct BetaWarning {
  bool raised = false;
  float a = 0, b = 0;
};

// P(F(df1, df2) >= f).
float f_probability(float f, std::int16_t df1, std::int16_t df2, BetaWarning* warning = nullptr);
void f_probability_long(float f, std::int32_t df1, std::int32_t df2, float& p, BetaWarning* warning = nullptr);
// One-sided: p = P(T(df) >= |t|).
void t_probability(float t, std::int32_t df, float& p, BetaWarning* warning = nullptr);
// p = P(chi-square(df) >= chi_square), df >= 1.
void chi_square_probability(float chi_square, std::int16_t df, float& p);

// The 127-column warning line of a fraction that did not converge.
std::string beta_warning_text(float a, float b);
// The warning on the message row (a beep, the line, the key wait) when raised.
void show_beta_warning(const BetaWarning& warning);

}  // namespace qta
