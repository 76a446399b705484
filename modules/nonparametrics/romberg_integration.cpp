// Stages are kept with their squared-step abscissae h, h/4, h/16, ...
#include "modules/nonparametrics/romberg_integration.h"

#include <array>
#include <cmath>

#include "shell/core/number_special.h"
#include "shell/stats/incomplete_gamma.h"

namespace qta {
namespace {

// Integrates a density by halving the trapezoid step stage after stage and extrapolating the
// newest five sums to step 0. romberg_integrate holds the running sum and the count of new
// abscissae, which refine_trapezoid updates in place, so the stages must run in order from 1. From
// stage 5 on, each sum goes with the four before it to extrapolate_to_zero, whose last correction
// decides whether to stop. The integral is written only on convergence.
constexpr int kMaxStages = 20;
constexpr int kExtrapolationPoints = 5;
constexpr double kRelativeTolerance = 1.0E-8;
// Halving the step quarters its square, and the trapezoid error runs in even powers of the step
// for a smooth density.
constexpr double kStepFactor = 0.25;

bool is_marker(double v) { return v == not_computed_marker8(); }

// Stage j of the trapezoid sum s over [a, b]; points is the number of new
// abscissae of the next stage. false when a density value is the marker.
bool refine_trapezoid(const DensityFunction& f, double a, double b, int stage, double& s, long& points) {
  if (stage == 1) {
    const double fa = f(a);
    const double fb = f(b);
    if (is_marker(fa) || is_marker(fb)) return false;
    s = 0.5 * (b - a) * (fa + fb);
    points = 1;
    return true;
  }
  const double delta = (b - a) / static_cast<double>(points);
  // New abscissae are the midpoints of the old intervals, so no density value is computed twice.
  // For x * x over [0, 1] the sums are 0.5, then 0.5 * (0.5 + 0.25) = 0.375, then 0.34375.
  double x = a + 0.5 * delta;
  double sum = 0.0;
  for (long i = 0; i < points; ++i, x += delta) {
    const double fx = f(x);
    if (is_marker(fx)) {
      distribution_invalid_flag() = 1;
      return false;
    }
    sum += fx;
  }
  s = 0.5 * (s + (b - a) * sum / static_cast<double>(points));
  points *= 2;
  return true;
}

// Neville's polynomial through (h[i], s[i]) evaluated at 0, with the last
// correction as its error. false on two equal abscissae.
bool extrapolate_to_zero(const std::array<double, kExtrapolationPoints>& h,
                         const std::array<double, kExtrapolationPoints>& s, double& estimate, double& error) {
  std::array<double, kExtrapolationPoints> c = s;
  std::array<double, kExtrapolationPoints> d = s;
  int ns = 0;
  double dif = std::fabs(h[0]);
  for (int i = 1; i < kExtrapolationPoints; ++i) {
    const double dift = std::fabs(h[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
  }
  // Starts from the sum with the smallest abscissa. With the caller's falling h that is s[4],
  // leaving ns at 3, and the corrections then come from d[3], d[2], d[1] and d[0].
  estimate = s[ns--];
  for (int m = 1; m < kExtrapolationPoints; ++m) {
    for (int i = 0; i < kExtrapolationPoints - m; ++i) {
      const double ho = h[i];
      const double hp = h[i + m];
      const double w = c[i + 1] - d[i];
      const double den = ho - hp;
      if (den == 0.0) return false;
      const double ratio = w / den;
      d[i] = hp * ratio;
      c[i] = ho * ratio;
    }
    error = (2 * (ns + 1) < kExtrapolationPoints - m) ? c[ns + 1] : d[ns--];
    estimate += error;
  }
  return true;
}

}  // namespace

int romberg_integrate(const DensityFunction& f, double a, double b, double& integral) {
  std::array<double, kMaxStages + 1> s{};
  // One slot more than the stages, because the loop still writes h[20] after stage 20.
  std::array<double, kMaxStages + 1> h{};
  h[0] = 1.0;
  double trapezoid = 0.0;
  long points = 0;
  for (int j = 1; j <= kMaxStages; ++j) {
    if (!refine_trapezoid(f, a, b, j, trapezoid, points)) return 1;
    s[j - 1] = trapezoid;
    // The first convergence test comes after 17 density values.
    if (j >= kExtrapolationPoints) {
      std::array<double, kExtrapolationPoints> hs{};
      std::array<double, kExtrapolationPoints> ss{};
      for (int i = 0; i < kExtrapolationPoints; ++i) {
        hs[i] = h[j - kExtrapolationPoints + i];
        ss[i] = s[j - kExtrapolationPoints + i];
      }
      double estimate = 0.0, error = 0.0;
      if (!extrapolate_to_zero(hs, ss, estimate, error)) return 1;
      if (std::fabs(error) <= kRelativeTolerance * std::fabs(estimate)) {
        integral = estimate;
        return 0;
      }
    }
    h[j] = kStepFactor * h[j - 1];
  }
  return 1;
}

}  // namespace qta
