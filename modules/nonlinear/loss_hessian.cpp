// Central second differences of the loss with steps fitted to each
// parameter's curvature, and the L D L' factorisation that tells whether the
// result is positive definite.
#include "modules/nonlinear/loss_hessian.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "modules/nonlinear/loss.h"

namespace qta {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// The loss change aimed at by one parameter's step, as a share of the loss:
// eps^(1/3) balances the rounding of the loss against the truncation of the
// second difference.
const double kCurvatureShare = std::cbrt(kEpsilon);
// The first step, as a share of max(|parameter|, 1): eps^(1/4).
const double kFirstStepShare = std::sqrt(std::sqrt(kEpsilon));
// Rounds of fitting a step, the most a step changes in one round, and the
// band within which a step counts as fitted.
constexpr int kStepRounds = 12;
constexpr double kLargestStepChange = 1000.0;
constexpr double kFittedBand = 2.0;
// After a point where the loss cannot be evaluated the step shrinks so much.
constexpr double kShrinkAfterFault = 1.0 / 16.0;
// A pivot at or below this share of its diagonal element is not positive.
constexpr double kSmallestPivotShare = 1e-10;

std::size_t packed(int i, int j) {
  if (i < j) std::swap(i, j);
  return static_cast<std::size_t>(i * (i - 1) / 2 + j - 1);
}

bool evaluable(double value) { return std::isfinite(value) && value < kFaultyLoss; }

// The step actually taken from x (x + h rounded), so that the difference
// divides by the distance between the points.
double representable_step(double x, double h) {
  const double moved = x + h;
  return moved - x;
}

}  // namespace

bool loss_hessian_by_differences(const LossAt& loss, std::span<const double> x, std::int16_t n,
                                 std::span<double> hessian) {
  const auto nn = static_cast<std::size_t>(std::max<int>(n, 0));
  if (n < 1 || x.size() < nn || hessian.size() < nn * (nn + 1) / 2 || !loss) return false;
  std::vector<double> point(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(nn));
  const double f0 = loss(point);
  if (!evaluable(f0)) return false;
  const double target = kCurvatureShare * (f0 != 0.0 ? std::fabs(f0) : 1.0);

  auto loss_moved = [&](std::size_t i, double hi, std::size_t j, double hj) {
    point[i] += hi;
    if (hj != 0.0) point[j] += hj;
    const double value = loss(point);
    std::copy_n(x.begin(), nn, point.begin());
    return value;
  };

  // Diagonal: fit each step to the curvature it finds.
  std::vector<double> steps(nn, 0.0);
  for (std::size_t i = 0; i < nn; ++i) {
    double h = representable_step(x[i], kFirstStepShare * std::max(std::fabs(x[i]), 1.0));
    double faulty_step = std::numeric_limits<double>::infinity();
    double curvature = 0.0;
    bool found = false;
    for (int round = 0; round < kStepRounds && h > 0.0; ++round) {
      const double up = loss_moved(i, h, i, 0.0);
      const double down = loss_moved(i, -h, i, 0.0);
      if (!evaluable(up) || !evaluable(down)) {
        faulty_step = h;
        h = representable_step(x[i], h * kShrinkAfterFault);
        continue;
      }
      const double d = (up - 2.0 * f0 + down) / (h * h);
      if (!(d > 0.0) || !std::isfinite(d)) return false;
      curvature = d;
      steps[i] = h;
      found = true;
      const double ratio = std::sqrt(target / d) / h;
      if (ratio >= 1.0 / kFittedBand && ratio <= kFittedBand) break;
      double next = h * std::clamp(ratio, 1.0 / kLargestStepChange, kLargestStepChange);
      if (next >= faulty_step) next = 0.5 * (h + faulty_step);
      h = representable_step(x[i], next);
    }
    if (!found) return false;
    hessian[packed(static_cast<int>(i + 1), static_cast<int>(i + 1))] = curvature;
  }

  // Off the diagonal: the four corners of each pair's steps.
  for (std::size_t i = 1; i < nn; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const double hi = steps[i];
      const double hj = steps[j];
      const double pp = loss_moved(i, hi, j, hj);
      const double pm = loss_moved(i, hi, j, -hj);
      const double mp = loss_moved(i, -hi, j, hj);
      const double mm = loss_moved(i, -hi, j, -hj);
      if (!evaluable(pp) || !evaluable(pm) || !evaluable(mp) || !evaluable(mm)) return false;
      hessian[packed(static_cast<int>(i + 1), static_cast<int>(j + 1))] = ((pp - pm) - (mp - mm)) / (4.0 * hi * hj);
    }
  }
  return true;
}

bool factor_positive_definite(std::span<double> a, std::int16_t n) {
  const auto nn = static_cast<std::size_t>(std::max<int>(n, 0));
  if (n < 1 || a.size() < nn * (nn + 1) / 2) return false;
  for (int j = 1; j <= n; ++j) {
    const double diagonal = a[packed(j, j)];
    double d = diagonal;
    for (int k = 1; k < j; ++k) d -= a[packed(j, k)] * a[packed(j, k)] * a[packed(k, k)];
    if (!std::isfinite(d) || !(d > kSmallestPivotShare * diagonal) || !(d > 0.0)) return false;
    a[packed(j, j)] = d;
    for (int i = j + 1; i <= n; ++i) {
      double sum = a[packed(i, j)];
      for (int k = 1; k < j; ++k) sum -= a[packed(i, k)] * a[packed(j, k)] * a[packed(k, k)];
      a[packed(i, j)] = sum / d;
    }
  }
  return true;
}

}  // namespace qta
