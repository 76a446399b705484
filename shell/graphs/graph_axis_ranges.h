// Axis ranges of series plots in the graph's option block.
#pragma once

namespace qta {

// As set_plot_axis_ranges, except that the widened maximum of the first
// axis is at least its minimum plus 1.0E-7 before it is fitted. The sixth
// argument is not used.
void set_graph_axis_ranges(float& y_low, float& y_high, float& y_step, float& x_low, float& x_high, float& unused);

}  // namespace qta
