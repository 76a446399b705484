// The transformations screen: the chart of X and Y, their statistics and
// the transformations menu.
#pragma once

#include <string>
#include <string_view>

namespace qta {

// Always 1 (back to the analysis menu).
int run_transformations_screen();
// Chart row of a value: trunc(22.999 - (x - low) / step).
int chart_row(float value, float low, float step);
// The statistics line of one series, at most 79 characters with every digit whole.
std::string series_statistics_text(char letter, std::string_view name, int first, int last, float mean, float sd);

}  // namespace qta
