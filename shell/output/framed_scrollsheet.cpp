// The framed scrollsheet: its argument list onto the scrollsheet, whose
// framed form draws its key lines and cell line and handles its keys.
#include "shell/output/framed_scrollsheet.h"

#include <algorithm>
#include <cstdlib>

#include "shell/core/module_hooks.h"
#include "shell/screen/messages.h"

namespace qta {
namespace {

// The scrollsheet's flags for the bits whose meaning the two forms share;
// the rest the sheet reads from the framed flags word itself.
std::int16_t sheet_flags(std::int16_t framed) {
  using namespace framed_flag;
  // These bits sit at the same places in both flag words, so a mask carries them over; kTextCells
  // has to be translated. Framed flags 0x002C give 0x0024 from the mask plus kNoAutoFormat for the
  // 0x0008 bit.
  constexpr std::int16_t kSame = kNoGraphKey | kChooser | kPrintAllAtOnce | kEightByteValues | kColumnFormats |
                                 kFunctionKeysEnd;
  std::int16_t flags = static_cast<std::int16_t>(framed & kSame);
  if (framed & kTextCells) flags |= sheet_flag::kNoAutoFormat;
  return flags;
}

}  // namespace

// Fills a local ScrollsheetParams, runs it, and copies back only the ending key and the cursor.
// The hooks hold references to framed and to the local sheet, so they are valid only while
// view_scrollsheet runs.
int view_framed_scrollsheet(FramedSheetParams& framed) {
  // The size of one heading line over all columns; a negative column count gives 0. Six columns of
  // 8 characters make 48 bytes: upper texts at 0 to 47, lower texts at 48 to 95.
  const std::size_t heading_bytes =
      static_cast<std::size_t>(std::max<int>(0, framed.columns)) * static_cast<std::size_t>(framed.heading_length);
  ScrollsheetParams sheet;
  sheet.values = framed.matrix;
  sheet.cell_texts = framed.cell_texts;
  sheet.column_formats = framed.column_formats;
  sheet.heading_line_1 = framed.column_headings.first(std::min(heading_bytes, framed.column_headings.size()));
  // Without a full second half there are no lower texts to cut out, so the upper line serves as
  // both.
  sheet.heading_line_2 = framed.column_headings.size() >= 2 * heading_bytes
                             ? framed.column_headings.subspan(heading_bytes, heading_bytes)
                             : sheet.heading_line_1;
  sheet.row_labels = framed.row_labels;
  sheet.title = framed.title;
  sheet.ld = framed.ld;
  sheet.second_dimension = framed.matrix_columns;
  sheet.rows = framed.rows;
  sheet.columns = framed.columns;
  sheet.visible_rows = framed.visible_rows;
  sheet.visible_columns = framed.visible_columns;
  sheet.label_width = std::max<std::int16_t>(framed.label_width, kTitleGridLabelWidth + 2);
  // One more than the heading length, and at least 7: headings of 8 characters widen a column of 6
  // to 9.
  sheet.column_width = std::max<std::int16_t>(
      {framed.column_width, static_cast<std::int16_t>(framed.heading_length + 1),
       static_cast<std::int16_t>(kTitleGridColumnWidth + 1)});
  sheet.title_width = framed.title_width;
  sheet.label_heading = framed.note_line_mode;
  sheet.output_destination = framed.output_destination;
  sheet.row_label_length = framed.label_length;
  sheet.cell_length = framed.text_length;
  sheet.heading_length = framed.heading_length;
  sheet.flags = sheet_flags(framed.flags);
  sheet.framed = true;
  sheet.framed_flags = framed.flags;
  sheet.graph_mode = framed.graph_mode;
  sheet.graph_hook = framed.graph_hook;
  if (framed.before_graph_or_print)
    sheet.shown_hook = [&framed](bool shown) {
      if (!shown) framed.before_graph_or_print();
    };
  sheet.cell_colour_hook = framed.cell_mark;
  // The block is taken when the graph is asked for, so it reflects the sheet at that moment. It
  // then gets the whole heading text, upper and lower, and the framed flags instead of the
  // translated ones.
  sheet.block_graph = [&framed, &sheet](std::int16_t series, std::int16_t type) {
    SheetBlock block = sheet_block_of(sheet);
    block.heading_line_1 = framed.column_headings;
    block.flags = framed.flags;
    return shell_hooks().graph_from_framed_sheet(series, type, block);
  };
  sheet.ending_key = framed.ending_key;
  sheet.current_row = framed.current_row == 0 ? 1 : framed.current_row;
  // The sign of the column is dropped, so -3 starts at column 3; a negative row is passed on as it
  // is.
  sheet.current_column = static_cast<std::int16_t>(framed.current_column == 0 ? 1 : std::abs(framed.current_column));
  const int result = view_scrollsheet(sheet);
  framed.ending_key = sheet.ending_key;
  framed.current_row = sheet.current_row;
  framed.current_column = sheet.current_column;
  return result;
}

}  // namespace qta
