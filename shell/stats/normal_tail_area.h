// Tail area of the standard normal distribution.
#pragma once

namespace qta {

// Area of the standard normal distribution below x (upper = false) or above
// x (upper = true), by algorithm AS 66 (Hill 1973) with its published
// constants held as 4-byte reals: agrees with the exact area to about 1e-7.
// Beyond |x| = 7 on the near side, or 18.66 on the far side, the smaller
// area is 0. The result is clamped to 0..1.
// Tests cover x = -7 .. 7 in steps of 0.05 against 0.5 erfc(-x / sqrt 2),
// the branch point 1.28 and the limits 7 and 18.66 on both sides.
void compute_normal_tail_area(double x, bool upper, double& area);

}  // namespace qta
