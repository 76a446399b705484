// gblook: a table row or column as a graph.
#include "shell/graphs/gblook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shell/graphs/frequency_table.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"
#include "shell/core/number_special.h"
#include "shell/output/scrollsheet.h"

namespace qta {
namespace {

// Turns one row or column of a table block into a single graph series and passes it to
// graph_from_table_block. build_table_block_graph does the work without drawing: it picks the line
// from the sign of orientation, names the series, reads the cells, chooses the category labels and
// sets the axis ranges. The sheet layout decides whether positions are shown as numbers or by the
// headings of the other direction. gblook adds the titles and draws, unless the build returned no
// points.
constexpr int kMaxLabels = 36;
constexpr float kNoMinimum = 3e35f;

// Text between its first and last non-blank character.
std::string trimmed(std::span<const char> text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\0')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\0')) --b;
  return std::string(text.data() + a, b - a);
}

// Cuts the request to what the text holds, so a heading or title shorter than its nominal size
// gives a shorter or empty piece.
std::span<const char> slice(std::span<const char> text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.subspan(offset, std::min(count, text.size() - offset));
}

// The value at item k as a 4-byte real; false for a special code.
bool read_value(std::span<const std::byte> values, std::size_t k, bool eight_bytes, float& out) {
  if (eight_bytes) {
    // An item that does not fit wholly in the bytes counts as missing, just like a special code.
    if ((k + 1) * 8 > values.size()) return false;
    double d;
    std::memcpy(&d, values.data() + k * 8, 8);
    if (special_value_kind(d) != 0 || std::isnan(d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  if ((k + 1) * 4 > values.size()) return false;
  float f;
  std::memcpy(&f, values.data() + k * 4, 4);
  if (special_value_kind(f) != 0 || std::isnan(f)) return false;
  out = f;
  return true;
}

// The heading of column c as the graph names it.
std::string column_heading(std::span<const char> line_1, std::span<const char> line_2, int c, int length,
                           std::int16_t flags) {
  const auto l = static_cast<std::size_t>(length);
  const auto at = static_cast<std::size_t>(c - 1);
  std::string first, second;
  if (flags & sheet_flag::kDoubleHeadings) {
    first = trimmed(slice(line_1, at * 2 * l, l));
    second = trimmed(slice(line_1, at * 2 * l + l, l));
  } else {
    if (!(flags & sheet_flag::kNoHeadingLine1)) first = trimmed(slice(line_1, at * l, l));
    second = trimmed(slice(line_2, at * l, l));
  }
  if (!first.empty() && !second.empty()) return first + " " + second;
  return first + second;
}

// The category label of column c: one heading line (line 2 when line 1 is
// not shown), or the two halves of a double heading.
std::string column_label(std::span<const char> line_1, std::span<const char> line_2, int c, int length,
                         std::int16_t flags) {
  if (flags & sheet_flag::kDoubleHeadings) return column_heading(line_1, line_2, c, length, flags);
  const auto l = static_cast<std::size_t>(length);
  const auto at = static_cast<std::size_t>(c - 1);
  return trimmed(slice(flags & sheet_flag::kNoHeadingLine1 ? line_2 : line_1, at * l, l));
}

// Which of the n positions get labels: both ends first, then inwards.
std::vector<int> label_positions(int n) {
  // Up to 36 positions all get a label. For n = 50 the step is 50 / 35, about 1.43, so the pairs
  // run 1 and 50, 2 and 49, 4 and 47, until 36 are taken or the ends cross. The result is in order
  // of choice, not ascending.
  std::vector<int> taken;
  const int wanted = std::min(n, kMaxLabels);
  if (wanted <= 0) return taken;
  const double step = wanted > 1 && wanted < n ? static_cast<double>(n) / (wanted - 1) : 1.0;
  double a = 1, b = n;
  while (static_cast<int>(taken.size()) < wanted) {
    const int lo = static_cast<int>(std::lround(a));
    const int hi = static_cast<int>(std::lround(b));
    if (lo > hi) break;
    // The stride visits just lo and hi, and once only when they meet; the search below drops
    // positions that rounding hits twice.
    for (int p = lo; p <= hi && static_cast<int>(taken.size()) < wanted; p += std::max(1, hi - lo))
      if (std::find(taken.begin(), taken.end(), p) == taken.end()) taken.push_back(p);
    a += step;
    b -= step;
  }
  return taken;
}

// Right-justified in 9 characters, so 12 follows seven blanks; a longer number is kept whole.
std::string number_text(int value) {
  std::string s = std::to_string(value);
  return std::string(s.size() < 9 ? 9 - s.size() : 0, ' ') + s;
}

}  // namespace

TableBlockGraph build_table_block_graph(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block) {
  const std::span<const char> heading_line_1 = block.heading_line_1, heading_line_2 = block.heading_line_2;
  const std::span<const char> row_labels = block.row_labels;
  const std::int16_t rows = block.rows, columns = block.columns, ld = block.ld, flags = block.flags;
  const std::int16_t row_label_length = block.row_label_length, heading_length = block.heading_length;
  const std::span<const std::byte> values = block.values;
  TableBlockGraph g;
  const SheetLayout& layout = sheet_layout();
  const bool row_graph = orientation <= 0;
  const int line = row_graph ? -orientation : orientation;
  const int n = row_graph ? columns : rows;
  g.axis_caption.assign(8, ' ');
  if (n <= 0 || line <= 0) return g;
  const bool eight = flags & sheet_flag::kEightByteValues;
  const int base = layout.number_base;

  // At least 12 entries, all unset: 3 cells give 12 and 20 cells give 22.
  g.points.assign(static_cast<std::size_t>(std::max(n, 10) + 2), unset_point());
  g.point_count = n;
  g.x_min = 0;
  // Category axes leave a free position at each end, so 5 cells run from 0 to 6. A numbered axis
  // replaces this below by its exact ends: base 10 gives 11 to 15.
  g.x_max = static_cast<float>(n + 1);
  float y_min = kNoMinimum, y_max = -kNoMinimum;
  bool numbered_axis = false;
  if (row_graph) {
    g.series_name = layout.row_number_mode
                        ? trimmed(layout.row_caption.span()) + number_text(base + line)
                        : trimmed(slice(row_labels, static_cast<std::size_t>((line - 1) * row_label_length),
                                        static_cast<std::size_t>(row_label_length)));
    numbered_axis = layout.column_number_mode;
    if (numbered_axis) g.axis_caption = std::string(layout.column_caption.view());
  } else {
    g.series_name = layout.column_number_mode
                        ? trimmed(layout.column_caption.span()) + number_text(base + line)
                        : column_heading(heading_line_1, heading_line_2, line, heading_length, flags);
    numbered_axis = layout.row_number_mode;
    if (numbered_axis) g.axis_caption = std::string(layout.row_caption.view());
  }
  if (numbered_axis) {
    g.x_min = static_cast<float>(base + 1);
    g.x_max = static_cast<float>(base + n);
  }
  for (int k = 1; k <= n; ++k) {
    const int r = row_graph ? line : k;
    const int c = row_graph ? k : line;
    // Values lie column by column, ld items apart: with ld = 10, row 3 of column 2 is item 12.
    const std::size_t item =
        static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(r - 1);
    GraphPoint& p = g.points[static_cast<std::size_t>(k - 1)];
    p.x = static_cast<float>(numbered_axis ? base + k : k);
    float y;
    // A missing cell keeps its x and an unset y, and stays out of the y range.
    if (!read_value(values, item, eight, y)) continue;
    p.y = y;
    y_min = std::min(y_min, y);
    y_max = std::max(y_max, y);
  }
  if (!numbered_axis) {
    for (int k : label_positions(n)) {
      std::string text = row_graph ? column_label(heading_line_1, heading_line_2, k, heading_length, flags)
                                   : trimmed(slice(row_labels, static_cast<std::size_t>((k - 1) * row_label_length),
                                                   static_cast<std::size_t>(std::min<int>(row_label_length, 20))));
      ClassLabel label;
      label.text = FixedText<8>(std::string_view(text).substr(0, 8));
      label.value = static_cast<float>(k);
      g.labels.push_back(label);
    }
  }
  if (y_min > y_max) {
    // No real value: an empty graph on a plain 0..1 axis.
    y_min = 0;
    y_max = 1;
  }
  // Bar and step graphs without negative values start at 0. In other cases the minimum drops by a
  // tenth of the range, so 10 to 30 starts at 8.
  if (y_min >= 0 && (graph_type == kGraphBar || graph_type == kGraphStep)) y_min = 0;
  else y_min -= (y_max - y_min) / 10;
  g.y_min = y_min;
  g.y_max = y_max;
  return g;
}

bool gblook(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block) {
  const TableBlockGraph g = build_table_block_graph(orientation, graph_type, block);
  if (g.point_count == 0) return false;
  GraphTitleBlock titles;
  for (std::size_t l = 0; l < titles.size(); ++l) {
    const std::span<const char> t = slice(block.title, l * 62, 62);
    titles[l] = FixedText<62>(std::string_view(t.data(), t.size()));
  }
  // Only the real points go on; the unset padding after them is held back.
  graph_from_table_block(std::span<const GraphPoint>(g.points).first(static_cast<std::size_t>(g.point_count)),
                         g.labels, g.x_min, g.x_max, g.x_step, g.y_min, g.y_max, static_cast<std::uint8_t>(graph_type),
                         titles, g.series_name, g.axis_caption);
  return false;
}

}  // namespace qta
