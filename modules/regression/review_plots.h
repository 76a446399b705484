// Plots of the raw data behind a cell of the Correlation Review: the
// scatterplot of a matrix cell's two variables with its fitted line, and
// the frequency table and histogram with normal curve of a row of the means
// sheet. Rows and columns are positions in the matrix variable set.
#pragma once

#include <cstdint>

namespace qta {

constexpr int kScatterplotLimit = 3898;
constexpr int kHistogramLimit = 6800;

// x = the row's variable, y = the column's; the graph type is not used.
void review_scatterplot(std::int16_t& row, std::int16_t& column, std::int16_t& graph_type);
// The row's variable; column and graph type are not used.
void review_histogram(std::int16_t& row, std::int16_t& column, std::int16_t& graph_type);

}  // namespace qta
