// The block-to-graph routine: one row or one column of the table shown in
// the scrollsheet becomes one series of a graph, with category labels from
// the other headings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/core/sheet_block.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_records.h"

namespace qta {

// What gblook hands to the table graph.
struct TableBlockGraph {
  std::vector<GraphPoint> points;  // max(n, 10) + 2, unset beyond the data
  int point_count = 0;             // n
  std::vector<ClassLabel> labels;
  float x_min = 0, x_max = 0, x_step = 1, y_min = 0, y_max = 0;
  std::string series_name;
  std::string axis_caption;  // 8 characters
};

// The points, labels and ranges of the graph (the routine's steps 1 to 6).
TableBlockGraph build_table_block_graph(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block);

// Orientation > 0: a graph of that column; <= 0: of row -orientation. The
// block is the scrollsheet's (8-byte values with flag 0x0400). Always false:
// the points are built in a buffer of its own, so the cell texts stay as
// they were.
bool gblook(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block);

}  // namespace qta
