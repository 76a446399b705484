// A module's result table in the scrollsheet: the values and cell texts as
// the module lays them out, the headings, row labels and title as texts,
// packed here to the sheet's fixed lengths.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/output/scrollsheet.h"

namespace qta {

struct ResultTableSheet {
  std::span<std::byte> values;                  // ld x second_dimension, column by column
  std::span<char> cell_texts;                   // cell_length characters per element
  std::span<const std::int8_t> column_formats;
  std::span<const std::string> heading_1;       // one per column, cut or padded to 8
  std::span<const std::string> heading_2;
  // Short names of the columns in graphs, one per column, in place of the
  // two heading lines; empty: the graphs take the headings.
  std::span<const std::string> graph_names;
  std::span<const std::string> row_labels;      // one per row, to row_label_length
  std::span<const std::string> title;           // up to three lines
  std::string_view label_heading_first;         // the first label-heading text
  std::string_view label_heading;               // the third label-heading text
  int ld = 1;
  int second_dimension = 1;
  int rows = 0;
  int columns = 0;
  int label_rows = 1;                           // row labels packed
  int visible_columns = 6;
  int label_width = 10;
  int column_width = 10;
  int title_width = 0;
  int row_label_length = 8;
  int cell_length = 8;
  std::int16_t flags = 0;
  std::int16_t graph_mode = 0;
  SheetGraphHook graph_hook;
};

// Texts of the given length, one after the other; missing ones are blank.
std::vector<char> pack_sheet_texts(std::span<const std::string> texts, std::size_t count, std::size_t length);

// Shows the table with row numbers off and the two label-heading texts in
// the shared settings: view_scrollsheet's result, the sheet's ending key out.
int view_result_table(const ResultTableSheet& sheet, std::int16_t& ending_key);

}  // namespace qta
