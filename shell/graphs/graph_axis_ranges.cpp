// Axis ranges of series plots.
#include "shell/graphs/graph_axis_ranges.h"

#include <algorithm>

#include "shell/graphs/axis_scaling.h"
#include "shell/graphs/graph_records.h"

namespace qta {

// Stores the x and y ranges in the shared graph options and sets work entry 81; y is refitted, in
// the caller's own variables, just when its two ends are equal.
void set_graph_axis_ranges(float& y_low, float& y_high, float& y_step, float& x_low, float& x_high, float&) {
  constexpr float kLeastWidth = 1.0e-7f;
  GraphOptions& o = graph_records().options;
  o.range1_kind = 2;
  o.range1_min = x_low;
  o.range1_max = std::max(x_high + (x_high - x_low) * 0.1f, x_low + kLeastWidth);
  float fitted_low = 0, fitted_high = 0, step = 0;
  // Only the step is kept, so 0 to 10 stays stored as 0 to 11.
  nice_axis_scale(o.range1_min, o.range1_max, fitted_low, fitted_high, step);
  o.range1_step = step;
  if (y_low == y_high) nice_axis_scale(y_low, y_high, y_low, y_high, y_step);
  o.range2_kind = 3;
  o.range2_min = y_low;
  o.range2_max = y_high;
  o.range2_step = y_step;
  graph_records().work.at(81) = 1;
}

}  // namespace qta
