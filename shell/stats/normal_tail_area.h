// Tail areas of the standard normal distribution by algorithm AS 66 (Hill
// 1973, Applied Statistics 22, 424-427), with the published constants held
// as 4-byte reals and the arithmetic in 8-byte reals.
//
// ACCURACY: about 1e-7 absolute against the exact area. Beyond |x| = 7 on
// the near side (the area that tends to 1), or 18.66 on the far side, the
// smaller area is 0, so P(Z < 8) is exactly 1 while P(Z > 8) is 6.2e-16.
#pragma once

namespace qta {

// P(Z > x) when upper, else P(Z < x); not clamped (it lies in 0..1 for any
// finite x).
double compute_normal_tail_unclamped(double x, bool upper);

}  // namespace qta
