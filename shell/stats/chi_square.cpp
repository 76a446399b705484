// The regularised incomplete gamma function and the chi-square p-levels.
#include "shell/stats/chi_square.h"

#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/f_distribution.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {
namespace {

// Turns a chi-square value into a probability by two separate routes: halved arguments passed to
// the incomplete gamma function, or division by the degrees of freedom and an F test with a very
// large denominator. The domain checks sit here because the gamma routine makes none.
constexpr float kLargeDegreesOfFreedom = 32000.0f;

}  // namespace

double regularized_gamma_p(double a, double x) {
  // Written as negated comparisons so that a NaN argument is rejected too.
  if (!(a > 0.0) || !(x >= 0.0)) return -1.0;
  if (x == 0.0) return 0.0;
  return regularized_incomplete_gamma(a, x, kChiSquareGamma).p;
}

double regularized_gamma_q(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return -1.0;
  if (x == 0.0) return 1.0;
  return regularized_incomplete_gamma(a, x, kChiSquareGamma).q;
}

double chi_square_upper_tail(double x, double df) {
  if (!(df > 0.0)) return -1.0;
  if (!(x > 0.0)) return 1.0;
  return regularized_gamma_q(0.5 * df, 0.5 * x);
}

void compute_chi_square_p(float chi_square, std::int16_t df, float& p) {
  if (df <= 0) {
    p = 1.0f;
    return;
  }
  p = f_test_p_level(chi_square / static_cast<float>(df), static_cast<float>(df), kLargeDegreesOfFreedom);
  // A negative chi-square gives a negative F, which comes back as the marker and ends as 1 here.
  if (real4_bits(p) == kNotComputedBits) p = 1.0f;
}

}  // namespace qta
