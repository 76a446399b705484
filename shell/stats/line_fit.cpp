// The least-squares line of a set of points.
#include "shell/stats/line_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qta {
namespace {

// Fits the line in a single pass that keeps running means and centred sums, then derives slope,
// intercept, correlation and residual deviation from them. The extremes start at plus and minus
// this value so that the first ordinary point replaces them; with no points they keep these
// starts.
constexpr float kExtremeStart = 3e32f;

}  // namespace

void line_fit_statistics(std::int32_t n, std::span<const GraphPoint> points, LineFit& fit) {
  fit = LineFit{};
  fit.x_min = fit.y_min = kExtremeStart;
  fit.x_max = fit.y_max = -kExtremeStart;
  float w = 0, y_mean = 0, syy = 0, sxy = 0;
  const std::size_t m = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), points.size());
  for (std::size_t i = 0; i < m; ++i) {
    const float x = points[i].x, y = points[i].y;
    w += 1.0f;
    const float dx = x - fit.x_mean;
    fit.x_mean += dx / w;
    // dx uses the mean before the update and the other factor the mean after it. For x = 1 then 3,
    // dx = 2 and the mean becomes 2, so sxx grows by 1 * 2 = 2.
    fit.sxx += (x - fit.x_mean) * dx;
    const float dy = y - y_mean;
    y_mean += dy / w;
    syy += (y - y_mean) * dy;
    sxy += (x - fit.x_mean) * dy;
    fit.x_min = std::min(fit.x_min, x);
    fit.x_max = std::max(fit.x_max, x);
    fit.y_min = std::min(fit.y_min, y);
    fit.y_max = std::max(fit.y_max, y);
  }
  float b = fit.sxx > 0 ? sxy / fit.sxx : 0.0f;
  float a = y_mean - b * fit.x_mean;
  if (fit.sxx > 0 && syy > 0) {
    fit.r = sxy / std::sqrt(fit.sxx * syy);
    const float s2 = (1.0f - fit.r * fit.r) * syy;
    // Rounding can bring s2 to 0 or below when the points lie on a line; s then stays 0.
    if (s2 > 0 && n > 2) fit.s = std::sqrt(s2 / static_cast<float>(n - 2));
  }
  auto negligible = [](float v) { return v >= 0 ? std::fabs(v) < 1e-8f : std::fabs(v) < 1e-7f; };
  if (negligible(b)) b = 0;
  if (negligible(a)) a = 0;
  fit.slope = b;
  fit.intercept = a;
}

}  // namespace qta
