// The inverse of the standard normal distribution.
//
// Algorithm AS 111 (Beasley and Springer 1977, Applied Statistics 26,
// 118-121): a rational function for |p - 0.5| <= 0.42, and one in
// sqrt(-log(min(p, 1 - p))) in the tails, with the published constants.
// Accuracy: about 1e-7 in z for 1e-7 <= p <= 1 - 1e-7 (the tests' domain:
// the textbook quantiles of p = 0.001 .. 0.999 to 2e-6, and p outside (0, 1)).
#pragma once

namespace qta {

// z with P(Z < z) = p; p outside (0, 1) sets the error flag to 1 and gives 0.
double normal_quantile(double p, int& error_flag);

}  // namespace qta
