// The F distribution's upper tail.
#include "shell/stats/f_distribution.h"

#include <algorithm>
#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/incomplete_beta.h"

namespace qta {
namespace {

// Computes the F upper tail by mapping F to a point x between 0 and 1 and evaluating the
// incomplete beta function there. Control runs from the rounding of the degrees of freedom down to
// the continued fraction, and a failure below surfaces as p = 1.
constexpr int kFractionIterations = 5000;
constexpr float kMaxDenominatorDf = 32000.0f;

// Rounded to the nearest integer, halves away from zero.
std::int32_t round_half_away(float v) { return static_cast<std::int32_t>(std::lround(v)); }

}  // namespace

float f_test_p_level(float f, float df1, float df2) {
  // Tests the truncated value although rounding follows: 0.7 is refused, while 1.5 passes and
  // becomes 2.
  if (f < 0.0f || std::trunc(df1) < 1.0f || std::trunc(df2) < 1.0f) return not_computed_marker4();
  const std::int32_t d1 = round_half_away(df1);
  const std::int32_t d2 = round_half_away(std::min(df2, kMaxDenominatorDf));
  float p = 1.0f;
  incomplete_beta_ratio(d1, d2, f, p);
  return p;
}

void incomplete_beta_ratio(std::int32_t d1, std::int32_t d2, float f, float& p) {
  p = 1.0f;
  if (d1 < 1 || d2 < 1 || !(f > 0.0f)) return;
  const double a = d1 / 2.0;
  const double b = d2 / 2.0;
  // Larger F gives smaller x. F = 4 on (2, 10) has a = 1, b = 5, x = 5 / 9, and p = x^5, about
  // 0.053.
  const double x = b / (b + static_cast<double>(f) * a);
  if (x < 0.0 || x > 1.0) return;
  double r = 1.0;
  regularized_beta(b, a, x, r);
  p = static_cast<float>(r);
}

void regularized_beta(double a, double b, double x, double& result) {
  const IncompleteBeta<double> i = regularized_incomplete_beta(a, b, x, kFractionIterations, true);
  result = i.status == BetaStatus::converged ? i.value : 1.0;
}

}  // namespace qta
