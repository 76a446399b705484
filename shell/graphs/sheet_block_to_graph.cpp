// The framed scrollsheet's block to graph; see the header.
#include "shell/graphs/sheet_block_to_graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "shell/core/number_special.h"

namespace qta {
namespace {

// Turns one row or column of a sheet's value block into a quick graph. sheet_block_to_graph has
// build_sheet_block_graph collect the points, labels, titles and y range, then hands them to
// show_quick_graph. A positive series number selects a column, with row labels naming the points;
// a negative one selects a row, with headings naming them. The text helpers clip at the end of
// their input, so short label text gives empty names.
constexpr int kMostLabels = 36;

std::string trimmed(std::span<const char> text) {
  std::string s(text.begin(), text.end());
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::span<const char> piece(std::span<const char> text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.subspan(offset, std::min(count, text.size() - offset));
}

double element(std::span<const std::byte> values, std::size_t index, bool eight_byte) {
  const std::size_t size = eight_byte ? 8 : 4;
  // An index past the end of the block reads as NaN, so it is handled as a missing value. memcpy
  // is used below because the bytes need not be aligned for a real.
  if ((index + 1) * size > values.size()) return std::nan("");
  if (eight_byte) {
    double d = 0;
    std::memcpy(&d, values.data() + index * size, 8);
    return d;
  }
  float f = 0;
  std::memcpy(&f, values.data() + index * size, 4);
  return widen_real4(f);
}

}  // namespace

std::vector<int> category_label_positions(int n) {
  std::vector<int> positions;
  const int m = std::min(n, kMostLabels);
  // Up to 36 categories are all labelled. For n = 100 the step is 100 / 35, about 2.86, giving
  // positions 1, 3, 6 and so on. The last one could come out as 101, which the min below brings
  // back to 100.
  const double step = m >= 2 && m < n ? static_cast<double>(n) / (m - 1) : 1.0;
  for (int k = 0; k < m; ++k) positions.push_back(std::min(n, 1 + static_cast<int>(k * step)));
  return positions;
}

bool min_max_of_point(float& minimum, float& maximum, double value, bool eight_byte, float& narrowed) {
  if (eight_byte) {
    // In 8-byte data NaN marks a missing value, and the unset real takes its place. In 4-byte data
    // is_graph_value decides, and the value is passed on as it is. Neither kind of missing value
    // touches the extremes.
    if (std::isnan(value)) {
      narrowed = unset_real();
      return false;
    }
    narrowed = static_cast<float>(value);
  } else {
    narrowed = static_cast<float>(value);
    if (!is_graph_value(narrowed)) return false;
  }
  minimum = std::min(minimum, narrowed);
  maximum = std::max(maximum, narrowed);
  return true;
}

SheetBlockGraph build_sheet_block_graph(std::int16_t series, const SheetBlock& block) {
  const std::span<const char> title = block.title, headings = block.heading_line_1, row_labels = block.row_labels;
  const std::int16_t rows = block.rows, columns = block.columns, ld = block.ld, flags = block.flags;
  const std::int16_t label_length = block.row_label_length, heading_length = block.heading_length;
  const std::span<const std::byte> values = block.values;
  SheetBlockGraph g;
  const bool eight_byte = flags & block_graph_flag::kEightByteValues;
  const bool use_labels = !(flags & block_graph_flag::kNoLabelTitles);
  // With kDoubleRowLabels each label takes twice its length: 8 becomes 16 bytes.
  const std::size_t label_bytes =
      static_cast<std::size_t>(std::max<int>(label_length, 0)) * ((flags & block_graph_flag::kDoubleRowLabels) ? 2 : 1);
  const std::size_t heading_bytes = static_cast<std::size_t>(std::max<int>(heading_length, 0));
  const bool column_data = series > 0;
  const int n = column_data ? rows : columns;
  // Series -3 means row 3, and the points then run over the columns.
  const int fixed = column_data ? series : -series;
  // kNoLabelTitles suppresses row labels only; headings are still used, both here and for the
  // series name.
  const auto label_of = [&](int k) -> std::string {  // k-th point's label text
    if (column_data)
      return use_labels ? trimmed(piece(row_labels, static_cast<std::size_t>(k - 1) * label_bytes, label_bytes)) : "";
    return trimmed(piece(headings, static_cast<std::size_t>(k - 1) * heading_bytes, heading_bytes));
  };
  const std::string name = column_data
                               ? trimmed(piece(headings, static_cast<std::size_t>(fixed - 1) * heading_bytes, heading_bytes))
                               : (use_labels ? trimmed(piece(row_labels, static_cast<std::size_t>(fixed - 1) * label_bytes,
                                                             label_bytes))
                                             : "");
  g.titles[0] = std::string_view(name);
  // The title text holds two lines of 62 characters back to back.
  g.titles[1] = std::string_view(trimmed(piece(title, 0, 62)));
  g.titles[2] = std::string_view(trimmed(piece(title, 62, 62)));
  // The limits start reversed so that the first valid value replaces both.
  g.y_min = 3e32f;
  g.y_max = -3e32f;
  for (int k = 1; k <= n; ++k) {
    const int row = column_data ? k : fixed;
    const int column = column_data ? fixed : k;
    // Values are stored column by column, with ld elements from one column to the next. With ld =
    // 10, row 3 of column 2 is element 12.
    const std::size_t index = static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                              static_cast<std::size_t>(row - 1);
    GraphPoint p;
    p.x = static_cast<float>(k);
    float y = 0;
    // The result is not needed: a missing value still gets its point, so x keeps matching the
    // position in the sheet.
    min_max_of_point(g.y_min, g.y_max, element(values, index, eight_byte), eight_byte, y);
    p.y = y;
    g.points.push_back(p);
  }
  for (int k : category_label_positions(n)) {
    QuickGraphLabel l;
    l.value = static_cast<float>(k);
    l.name = std::string_view(label_of(k)).substr(0, 8);
    g.labels.push_back(l);
  }
  // Still reversed means no valid value was found, and the range becomes 0 to 0.
  if (g.y_min > g.y_max) g.y_min = g.y_max = 0;
  return g;
}

bool sheet_block_to_graph(std::int16_t series, std::int16_t graph_type, const SheetBlock& block) {
  const SheetBlockGraph g = build_sheet_block_graph(series, block);
  // A block with no rows or columns in the chosen direction shows no graph; the result is false
  // either way.
  if (g.points.empty()) return false;
  show_quick_graph(0, g.points, g.labels, 0.0f, unset_real(), 1.0f, 1.0f, static_cast<std::uint8_t>(graph_type),
                   g.titles, g.titles[0].view(), " ");
  return false;
}

}  // namespace qta
