// The inverse of the standard normal distribution.
#include "shell/stats/normal_quantile.h"

#include <cmath>

namespace qta {

// Turns a probability into a normal deviate with one of two rational functions, a central one in q
// and a tail one in the smaller tail probability r, whose sign is restored at the end.
double normal_quantile(double p, int& error_flag) {
  constexpr double kSplit = 0.41999998688697815;
  constexpr double a0 = 2.50662823884, a1 = -18.61500062529, a2 = 41.39119773534, a3 = -25.44106049637;
  constexpr double b1 = -8.4735109309, b2 = 23.08336743743, b3 = -21.06224101826, b4 = 3.13082909833;
  constexpr double c0 = -2.78718931138, c1 = -2.29796479134, c2 = 4.85014127135, c3 = 2.32121276858;
  constexpr double d1 = 3.54388924762, d2 = 1.63706781897;
  error_flag = 0;
  const double q = p - 0.5;
  if (std::fabs(q) <= kSplit) {
    const double r = q * q;
    return q * (((a3 * r + a2) * r + a1) * r + a0) / ((((b4 * r + b3) * r + b2) * r + b1) * r + 1.0);
  }
  double r = q > 0 ? 1.0 - p : p;
  // The negated test also catches NaN, which fails the comparisons above and arrives here as r =
  // p. For p = 1, r is 0.
  if (!(r > 0)) {
    error_flag = 1;
    return 0.0;
  }
  r = std::sqrt(-std::log(r));
  double z = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0);
  return q < 0 ? -z : z;
}

}  // namespace qta
