// The least-squares line y = a + b x of a set of points, with the
// correlation and the residual standard deviation.
//
// Algorithm: one pass of the updating formulas for means and centred sums
// of squares and products (Welford 1962; West 1979), in 4-byte reals as
// the plots use them. Accuracy: about 1e-6 relative for well-scaled data;
// slopes and intercepts below 1e-8 (1e-7 when negative) are shown as 0.
// Tests (beside the plots that use it, shell/graphs/tests) cover a textbook
// five-point fit, tiny slopes, two points and all points at one x.
#pragma once

#include <cstdint>
#include <span>

namespace qta {

// A point of a plot or a fit, 4-byte reals.
struct GraphPoint {
  float x = 0;
  float y = 0;
};

// Outputs of line_fit_statistics, in its argument order.
struct LineFit {
  float x_min = 0, x_max = 0;
  float slope = 0, intercept = 0;
  float r = 0;
  float x_mean = 0, sxx = 0;
  float s = 0;
  float y_min = 0, y_max = 0;
};
// The fit of the first n points; s needs n > 2 and a spread in x and y.
void line_fit_statistics(std::int32_t n, std::span<const GraphPoint> points, LineFit& fit);

}  // namespace qta
