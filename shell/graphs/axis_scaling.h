// Even axis limits and steps for graphs.
//
// A data range low..high becomes limits on a grid of steps 1, 2 or 5 times a
// power of ten (or 10, 20, 50 times it) with a bounded number of intervals.
// All values are 4-byte reals; the routines never fail: a range that is
// empty, reversed or not finite is fitted as 0..1.
#pragma once

namespace qta {

// Grid fitting with at most 8 steps; equal limits are spread by 1 % first.
void nice_axis_scale(float low, float high, float& low_out, float& high_out, float& step_out);
// The same grid fitting with a caller-given interval limit.
void nice_axis_steps(float low, float high, float& low_out, float& high_out, int intervals, float& step_out);
// Widens the range by a tenth on each side and fits max(5, min(count1, count2)) intervals.
void widen_axis_range(float& low, float& high, float& step_out, int count1, int count2);
// Spreads a range by a fraction of its width (of 1 when the limits are equal).
void widen_zero_range(float low, float high, float& low_out, float& high_out, float fraction);
// Both axis range records of the graph's option block; the y step is in/out
// and returned.
float set_plot_axis_ranges(float& y_low, float& y_high, float& y_step, float x_low, float x_high);

}  // namespace qta
