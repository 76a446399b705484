// The block-to-graph routine: one row or one column of the table shown in
// the scrollsheet becomes one series of a graph, with category labels from
// the other headings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
TableBlockGraph build_table_block_graph(std::int16_t orientation, std::int16_t graph_type,
                                        std::span<const char> heading_line_1, std::span<const char> heading_line_2,
                                        std::span<const char> row_labels, std::int16_t rows, std::int16_t columns,
                                        std::int16_t row_label_length, std::int16_t heading_length, std::int16_t ld,
                                        std::span<const std::byte> values, std::int16_t flags);

// Orientation > 0: a graph of that column; <= 0: of row -orientation. The
// arrays, lengths and flags are the scrollsheet's (element (r, c) of the
// values at item ld (c - 1) + r; 8-byte values with flag 0x0400). Always
// false: the points are built in a buffer of its own, so the cell texts stay
// as they were.
bool gblook(std::int16_t orientation, std::int16_t graph_type, std::span<const char> title,
            std::span<const char> heading_line_1, std::span<const char> heading_line_2,
            std::span<const char> row_labels, std::int16_t rows, std::int16_t columns, std::int16_t row_label_length,
            std::int16_t heading_length, std::int16_t ld, std::int16_t second_dimension,
            std::span<std::byte> values, std::span<char> cell_texts, std::int16_t flags);

}  // namespace qta
