// The modules' result tables packed for the scrollsheet.
#include "shell/output/result_table_sheet.h"

#include <algorithm>
#include <cstring>

#include "shell/core/module_hooks.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Shows a table whose numbers and cell texts the caller already holds in sheet layout. Only the
// headings, labels and title are packed here, into local buffers that last as long as the
// view_scrollsheet call. The label headings and the row-number switch go through shared state and
// are not restored afterwards, so each call sets them before the sheet opens.
constexpr int kVisibleRows = 16;
constexpr int kHeadingLength = 8;

}  // namespace

std::vector<char> pack_sheet_texts(std::span<const std::string> texts, std::size_t count, std::size_t length) {
  std::vector<char> out(count * length, ' ');
  // Texts beyond count are ignored, and with length 8 text i starts at byte 8 * i whatever the
  // lengths before it.
  for (std::size_t i = 0; i < count && i < texts.size(); ++i)
    std::memcpy(out.data() + i * length, texts[i].data(), std::min(length, texts[i].size()));
  return out;
}

int view_result_table(const ResultTableSheet& sheet, std::int16_t& ending_key) {
  const auto columns = static_cast<std::size_t>(std::max(sheet.columns, 1));
  const auto label_length = static_cast<std::size_t>(sheet.row_label_length);
  std::vector<char> heading_1 = pack_sheet_texts(sheet.heading_1, columns, kHeadingLength);
  std::vector<char> heading_2 = pack_sheet_texts(sheet.heading_2, columns, kHeadingLength);
  std::vector<char> graph_names = pack_sheet_texts(sheet.graph_names, columns, kHeadingLength);
  const std::vector<char> no_heading(columns * kHeadingLength, ' ');
  // label_rows must cover the rows the sheet shows, because only that many labels are packed.
  std::vector<char> labels =
      pack_sheet_texts(sheet.row_labels, static_cast<std::size_t>(sheet.label_rows), label_length);
  std::vector<char> title = pack_sheet_texts(sheet.title, 3, kSheetTitleLineBytes);

  SharedSettings& settings = shared_settings();
  settings.label_heading_texts[0] = FixedText<64>{sheet.label_heading_first};
  settings.label_heading_texts[2] = FixedText<64>{sheet.label_heading};
  sheet_layout().row_number_mode = 0;

  ScrollsheetParams p;
  p.values = sheet.values;
  // The spans pass on the caller's own storage, so texts that the sheet formats or the user edits
  // stay changed after the call.
  p.cell_texts = sheet.cell_texts;
  p.column_formats = sheet.column_formats;
  p.heading_line_1 = heading_1;
  p.heading_line_2 = heading_2;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(sheet.ld);
  p.second_dimension = static_cast<std::int16_t>(sheet.second_dimension);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(sheet.columns);
  p.visible_rows = kVisibleRows;
  p.visible_columns = static_cast<std::int16_t>(sheet.visible_columns);
  p.label_width = static_cast<std::int16_t>(sheet.label_width);
  p.column_width = static_cast<std::int16_t>(sheet.column_width);
  p.title_width = static_cast<std::int16_t>(sheet.title_width);
  p.label_heading = 1;
  // This must equal the length used for packing the labels; otherwise the sheet would look for
  // label r at the wrong offset.
  p.row_label_length = static_cast<std::int16_t>(label_length);
  p.cell_length = static_cast<std::int16_t>(sheet.cell_length);
  p.heading_length = kHeadingLength;
  p.flags = sheet.flags;
  p.graph_mode = sheet.graph_mode;
  p.graph_hook = sheet.graph_hook;
  if (!sheet.graph_names.empty()) {
    // The captures are references to locals, so the sheet may use this hook only during the call
    // below.
    p.block_graph = [&p, &graph_names, &no_heading](std::int16_t orientation, std::int16_t graph_type) {
      SheetBlock block = sheet_block_of(p);
      block.heading_line_1 = graph_names;
      block.heading_line_2 = no_heading;
      // With the graph names as the one heading line, the flags for double headings and for a
      // missing first line no longer fit the block.
      block.flags = static_cast<std::int16_t>(p.flags & ~(sheet_flag::kDoubleHeadings | sheet_flag::kNoHeadingLine1));
      return shell_hooks().graph_from_sheet(orientation, graph_type, block);
    };
  }
  p.current_row = 1;
  p.current_column = 1;
  const int result = view_scrollsheet(p);
  ending_key = p.ending_key;
  return result;
}

}  // namespace qta
