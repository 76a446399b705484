// The result sheet in the scrollsheet, plain or framed.
#include "shell/output/result_sheet.h"

#include <algorithm>
#include <cstring>

#include "shell/core/module_hooks.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"

namespace qta {
namespace {

// Shows an owned result table by packing its strings and numbers into flat fixed-width buffers and
// handing views of them to the plain or framed scrollsheet. show_result_sheet first gives way to
// an installed viewer; otherwise view_in_scrollsheet sizes the buffers and picks the form. The
// buffers are locals that live until the viewer returns, so what the viewer changes in them does
// not reach the ResultSheet; the ending key is copied back. The accessors share one
// column-by-column, 1-based index rule.
constexpr int kHeadingLength = 8;
constexpr std::int16_t kPlainVisibleRows = 16;

// Texts of the given length, one after the other; missing ones are blank.
std::vector<char> pack_sheet_texts(std::span<const std::string> texts, std::size_t count, std::size_t length) {
  // Starting from all blanks means short and missing texts need no padding step; a longer text is
  // cut by the min below.
  std::vector<char> out(count * length, ' ');
  for (std::size_t i = 0; i < count && i < texts.size(); ++i)
    std::memcpy(out.data() + i * length, texts[i].data(), std::min(length, texts[i].size()));
  return out;
}

// The values as the sheet reads them, at least ld x columns, the rest the code -3.
std::vector<std::byte> sheet_bytes(const ResultSheet& sheet, std::size_t ld, std::size_t second) {
  std::vector<std::byte> bytes;
  if (sheet.eight_byte) {
    // The values are copied, and the resize only grows the copy: with ld 10 and second 3, 25 given
    // values gain five codes, while 35 values stay 35.
    std::vector<double> v = sheet.values8;
    v.resize(std::max(v.size(), ld * second), special_value8(-3));
    bytes.resize(v.size() * 8);
    std::memcpy(bytes.data(), v.data(), bytes.size());
  } else {
    std::vector<float> v = sheet.values4;
    v.resize(std::max(v.size(), ld * second), special_value4(-3));
    bytes.resize(v.size() * 4);
    std::memcpy(bytes.data(), v.data(), bytes.size());
  }
  return bytes;
}

int view_framed(ResultSheet& sheet, std::span<std::byte> values, std::span<char> cells, std::size_t columns) {
  std::vector<char> headings = pack_sheet_texts(sheet.heading_1, columns, kHeadingLength);
  const std::vector<char> line_2 = pack_sheet_texts(sheet.heading_2, columns, kHeadingLength);
  headings.insert(headings.end(), line_2.begin(), line_2.end());
  const std::vector<char> labels = pack_sheet_texts(sheet.row_labels, static_cast<std::size_t>(std::max(sheet.rows, 1)),
                                                    static_cast<std::size_t>(sheet.row_label_length));
  const std::vector<char> title = pack_sheet_texts(sheet.title, 3, kSheetTitleLineBytes);
  FramedSheetParams p;
  p.matrix = values;
  p.cell_texts = cells;
  p.column_formats = sheet.column_formats;
  p.column_headings = headings;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(sheet.ld);
  p.matrix_columns = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = static_cast<std::int16_t>(sheet.visible_rows);
  p.visible_columns = static_cast<std::int16_t>(sheet.visible_columns);
  p.label_width = static_cast<std::int16_t>(sheet.label_width);
  p.column_width = static_cast<std::int16_t>(sheet.column_width);
  p.title_width = static_cast<std::int16_t>(sheet.title_width);
  // The destination as it stands when the sheet opens.
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  // The sheet reads its destination through this pointer, so a later change of the shared setting
  // does not reach it; the local must outlive the call below.
  p.output_destination = &destination;
  p.label_length = static_cast<std::int16_t>(sheet.row_label_length);
  p.text_length = static_cast<std::int16_t>(sheet.cell_length);
  p.heading_length = kHeadingLength;
  p.flags = sheet.framed_flags;
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  const int result = view_framed_scrollsheet(p);
  sheet.ending_key = p.ending_key;
  return result;
}

// The plain form with row numbers off and the two label-heading texts in
// the shared settings.
int view_plain(ResultSheet& sheet, std::span<std::byte> values, std::span<char> cells, std::size_t columns,
               std::size_t second) {
  const std::vector<char> heading_1 = pack_sheet_texts(sheet.heading_1, columns, kHeadingLength);
  const std::vector<char> heading_2 = pack_sheet_texts(sheet.heading_2, columns, kHeadingLength);
  const std::vector<char> graph_names = pack_sheet_texts(sheet.graph_names, columns, kHeadingLength);
  const std::vector<char> no_heading(columns * kHeadingLength, ' ');
  // Labels are packed for ld rows even when fewer rows are shown, so the buffer covers the larger
  // of the two counts and is never empty.
  const auto label_rows = static_cast<std::size_t>(std::max({sheet.rows, sheet.ld, 1}));
  const std::vector<char> labels =
      pack_sheet_texts(sheet.row_labels, label_rows, static_cast<std::size_t>(sheet.row_label_length));
  const std::vector<char> title = pack_sheet_texts(sheet.title, 3, kSheetTitleLineBytes);

  SharedSettings& settings = shared_settings();
  // draw_titles picks text 0 when label_heading is 1 and puts text 2 below it. These are shared
  // settings, so they stay in place after the sheet closes.
  settings.label_heading_texts[0] = FixedText<64>{sheet.label_heading_first};
  settings.label_heading_texts[2] = FixedText<64>{sheet.label_heading};
  // With numbers off the sheet draws the row labels packed above; a mode left on by another caller
  // would hide them.
  sheet_layout().row_number_mode = 0;

  ScrollsheetParams p;
  p.values = values;
  p.cell_texts = cells;
  p.column_formats = sheet.column_formats;
  p.heading_line_1 = heading_1;
  p.heading_line_2 = heading_2;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(std::max(sheet.ld, 1));
  p.second_dimension = static_cast<std::int16_t>(second);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = kPlainVisibleRows;
  p.visible_columns = static_cast<std::int16_t>(sheet.visible_columns);
  p.label_width = static_cast<std::int16_t>(sheet.label_width);
  p.column_width = static_cast<std::int16_t>(sheet.column_width);
  p.title_width = static_cast<std::int16_t>(sheet.title_width);
  p.label_heading = sheet.label_heading_line;
  p.row_label_length = static_cast<std::int16_t>(sheet.row_label_length);
  p.cell_length = static_cast<std::int16_t>(sheet.cell_length);
  p.heading_length = kHeadingLength;
  p.flags = static_cast<std::int16_t>(sheet.options | (sheet.eight_byte ? sheet_flag::kEightByteValues : 0) |
                                      (sheet.column_formats.empty() ? 0 : sheet_flag::kColumnFormats));
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  if (!sheet.graph_names.empty()) {
    // The lambda refers to p and to local buffers, so it may be called only while view_scrollsheet
    // below is running.
    p.block_graph = [&p, &graph_names, &no_heading](std::int16_t orientation, std::int16_t graph_type) {
      SheetBlock block = sheet_block_of(p);
      block.heading_line_1 = graph_names;
      block.heading_line_2 = no_heading;
      block.flags = static_cast<std::int16_t>(p.flags & ~(sheet_flag::kDoubleHeadings | sheet_flag::kNoHeadingLine1));
      return shell_hooks().graph_from_sheet(orientation, graph_type, block);
    };
  }
  p.current_row = 1;
  p.current_column = 1;
  const int result = view_scrollsheet(p);
  sheet.ending_key = p.ending_key;
  return result;
}

int view_in_scrollsheet(ResultSheet& sheet) {
  const auto columns = static_cast<std::size_t>(std::max(sheet.columns, 1));
  const auto ld = static_cast<std::size_t>(std::max(sheet.ld, 1));
  const std::size_t given = sheet.eight_byte ? sheet.values8.size() : sheet.values4.size();
  // Values beyond the shown columns widen the second dimension: ld 10, 3 columns and 45 values
  // give 45 / 10 = 4. Cell texts are then packed for 40 elements.
  const std::size_t second = std::max(columns, given / ld);
  std::vector<std::byte> values = sheet_bytes(sheet, ld, second);
  // A length below 1 still gives each element one character, so the packed buffer has room for
  // every cell.
  const auto cell = static_cast<std::size_t>(std::max(sheet.cell_length, 1));
  std::vector<char> cells = pack_sheet_texts(sheet.cell_texts, ld * second, cell);
  if (sheet.framed) return view_framed(sheet, values, cells, columns);

  return view_plain(sheet, values, cells, columns, second);
}

}  // namespace

double ResultSheet::value(int row, int column) const {
  // Only the combined index is tested against the vector, so row must lie in 1..ld: with ld 10,
  // row 11 of column 1 is the element (1, 2).
  const std::size_t at = static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                         static_cast<std::size_t>(row - 1);
  if (eight_byte) return at < values8.size() ? values8[at] : special_value8(-1);
  return at < values4.size() ? widen_real4(values4[at]) : special_value8(-1);
}

// Any earlier values are replaced. ld is raised to at least 1 and one column is stored even for a
// count of 0, but `columns` keeps the count given; rows and eight_byte are left to the caller.
void ResultSheet::size4(int ld_rows, int column_count, float fill) {
  ld = std::max(ld_rows, 1);
  columns = column_count;
  values4.assign(static_cast<std::size_t>(ld) * static_cast<std::size_t>(std::max(column_count, 1)), fill);
}

// Unlike value(), an index past the matrix throws std::out_of_range here. size4 must have run
// first, since the vector starts empty.
float& ResultSheet::at4(int row, int column) {
  return values4.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                    static_cast<std::size_t>(row - 1));
}

float ResultSheet::at4(int row, int column) const {
  return values4.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                    static_cast<std::size_t>(row - 1));
}

// Set ld, columns and cell_length before the first call, as they size the vector. When it has to
// grow, references returned earlier become invalid; existing texts keep their index, so a changed
// ld would move them to other cells.
std::string& ResultSheet::text_at(int row, int column) {
  const std::size_t n = static_cast<std::size_t>(ld) * static_cast<std::size_t>(std::max(columns, 1));
  if (cell_texts.size() < n) cell_texts.resize(n, std::string(static_cast<std::size_t>(cell_length), ' '));
  return cell_texts.at(static_cast<std::size_t>(ld) * static_cast<std::size_t>(column - 1) +
                       static_cast<std::size_t>(row - 1));
}

// The function object is shared by the whole program and stays installed until it is replaced or
// emptied.
std::function<int(ResultSheet&)>& result_sheet_viewer() {
  static std::function<int(ResultSheet&)> viewer;
  return viewer;
}

int show_result_sheet(ResultSheet& sheet) {
  // The installed viewer takes over completely: nothing is packed, and its return value goes
  // straight to the caller.
  if (result_sheet_viewer()) return result_sheet_viewer()(sheet);
  return view_in_scrollsheet(sheet);
}

}  // namespace qta
