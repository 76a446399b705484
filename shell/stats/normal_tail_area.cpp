// AS 66 (Hill 1973): a rational approximation up to |x| = 1.28, a continued
// fraction beyond. The constants are the published ones rounded to 4-byte
// reals; the arithmetic is in 8-byte reals.
#include "shell/stats/normal_tail_area.h"

#include <algorithm>
#include <cmath>

namespace qta {

namespace {
// Computes a tail area on the non-negative half axis: a negative x is mirrored and the requested
// side swapped, the upper tail is approximated, and a lower area is its complement. The clamping
// function only bounds that result. Each constant passes through this float parameter, which
// rounds it to 4 bytes before it is widened.
constexpr double single(float v) { return static_cast<double>(v); }

const double kSeriesLimit = single(1.28f);
const double kLowerTailLimit = single(7.0f);
const double kUpperTailLimit = single(18.66f);

const double kP = single(0.398942280444f), kQ = single(0.39990348504f), kR = single(0.398942280385f);
const double kA1 = single(5.75885480458f), kA2 = single(2.62433121679f), kA3 = single(5.92885724438f);
const double kB1 = single(-29.8213557807f), kB2 = single(48.6959930692f);
const double kC1 = single(-3.8052e-8f), kC2 = single(3.98064794e-4f), kC3 = single(-0.151679116635f);
const double kC4 = single(4.8385912808f), kC5 = single(0.742380924027f), kC6 = single(3.99019417011f);
const double kD1 = single(1.00000615302f), kD2 = single(1.98615381364f), kD3 = single(5.29330324926f);
const double kD4 = single(-15.1508972451f), kD5 = single(30.789933034f);
}  // namespace

double compute_normal_tail_unclamped(double x, bool upper) {
  bool up = upper;
  double z = x;
  // By symmetry P(Z < -2) is P(Z > 2), so x = -2 with upper false becomes z = 2 with up true.
  if (z < 0.0) {
    up = !up;
    z = -z;
  }
  double tail = 0.0;
  // Beyond the limits tail stays 0 and the result is exactly 0 or 1. z = 8 is still computed for
  // the upper side only.
  if (z <= kLowerTailLimit || (up && z <= kUpperTailLimit)) {
    const double y = 0.5 * z * z;
    if (z > kSeriesLimit) {
      tail = kR * std::exp(-y) /
             (z + kC1 + kD1 / (z + kC2 + kD2 / (z + kC3 + kD3 / (z + kC4 + kD4 / (z + kC5 + kD5 / (z + kC6))))));
    } else {
      // At z = 0 the product vanishes and the area is exactly 0.5.
      tail = 0.5 - z * (kP - kQ * y / (y + kA1 + kB1 / (y + kA2 + kB2 / (y + kA3))));
    }
  }
  return up ? tail : 1.0 - tail;
}

void compute_normal_tail_area(double x, bool upper, double& area) {
  area = std::clamp(compute_normal_tail_unclamped(x, upper), 0.0, 1.0);
}

}  // namespace qta
