// Tail areas of the standard normal distribution by algorithm AS 66 (Hill
// 1973, Applied Statistics 22, 424-427), with the published constants held
// as 4-byte reals and the arithmetic in 8-byte reals.
//
// ACCURACY: agrees with the exact area to about 1e-7. Beyond |x| = 7 on the
// near side (the area that tends to 1), or 18.66 on the far side, the
// smaller area is 0, so P(Z < 8) is exactly 1 while P(Z > 8) is 6.2e-16.
// Tests cover x = -7 .. 7 in steps of 0.05 against 0.5 erfc(-x / sqrt 2),
// the branch point 1.28 and the limits 7 and 18.66 on both sides.
#pragma once

namespace qta {

// P(Z > x) when upper, else P(Z < x); not clamped (the computed area lies in
// 0..1 for any finite x).
double compute_normal_tail_unclamped(double x, bool upper);

// The same area clamped to 0..1: one computation, so both give the same
// values.
void compute_normal_tail_area(double x, bool upper, double& area);

}  // namespace qta
