// The framed scrollsheet's graph key without a graph hook of the caller:
// the column (or row) at the cursor becomes the points of a quick graph,
// with up to 36 category labels from the row labels (or column headings).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/sheet_block.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"

namespace qta {

// The framed sheet's flag bits read here.
namespace block_graph_flag {
constexpr std::int16_t kDoubleRowLabels = 0x0040;
constexpr std::int16_t kNoLabelTitles = 0x0080;
constexpr std::int16_t kEightByteValues = 0x0400;
}  // namespace block_graph_flag

// The label positions (1-based point numbers) for n points: m = min(n, 36)
// labels, a step of n / (m - 1) for 2 <= m < n, else 1.
std::vector<int> category_label_positions(int n);

// For the current value: an 8-byte special value is replaced by the data's
// missing code and not counted, a 4-byte special value is not counted,
// otherwise the minimum and maximum are updated; false when not counted.
bool min_max_of_point(float& minimum, float& maximum, double value, bool eight_byte, float& narrowed);

struct SheetBlockGraph {
  std::vector<GraphPoint> points;
  std::vector<QuickGraphLabel> labels;
  GraphTitleBlock titles;
  float y_min = 0, y_max = 0;
};

// The points of series > 0 (a column) or -series (a row) of the sheet's
// block; its flags are the framed sheet's, its headings line 1 of the block.
SheetBlockGraph build_sheet_block_graph(std::int16_t series, const SheetBlock& block);

// Builds the graph and hands it to the quick graph; false: the sheet is
// only redrawn.
bool sheet_block_to_graph(std::int16_t series, std::int16_t graph_type, const SheetBlock& block);

}  // namespace qta
