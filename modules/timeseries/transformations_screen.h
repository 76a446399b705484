// The transformations screen: the chart of X and Y, their statistics and
// the transformations menu.
#pragma once

namespace qta {

// Always 1 (back to the analysis menu).
int run_transformations_screen();
// Chart row of a value: trunc(22.999 - (x - low) / step).
int chart_row(float value, float low, float step);

}  // namespace qta
