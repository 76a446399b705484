// The result tables of the tests as the scrollsheet shows and prints them:
// a column-major matrix of 4- or 8-byte reals (element (r, c), 1-based, at
// ld (c - 1) + r - 1), one text per element for text columns, row labels,
// two heading lines of 8 characters per column, three title lines of 62 and
// the row-label heading over two lines.
//
// The tables hold the module's marks; build_sheet_values turns them into
// the sheet's codes through copy_results_to_sheet.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/output/scrollsheet.h"

namespace qta {

// Column format bytes of the tests' tables.
constexpr std::int8_t kCountColumnFormat = -8;    // byte 248
constexpr std::int8_t kTextColumnFormat = -100;   // byte 156: the cells' own texts

// Option words of the sheet: column formats (8192), with rule rows (8200),
// 8-byte values (9216); the batch form adds the print-all flag (256).
constexpr std::int16_t kSheetOptions = 0x2000;
constexpr std::int16_t kSheetOptionsRules = 0x2008;
constexpr std::int16_t kSheetOptionsEightByte = 0x2400;
constexpr std::int16_t kSheetBatchFlag = 0x0100;

struct NonparSheet {
  bool eight_byte = false;
  std::vector<float> values4;   // ld x columns
  std::vector<double> values8;  // with eight_byte
  int ld = 1;
  int rows = 0;
  int columns = 0;
  std::vector<std::string> cell_texts;  // ld x columns texts, for text columns
  int cell_length = 8;
  std::vector<std::string> row_labels;
  int row_label_length = 8;
  int label_width = 10;
  std::vector<std::string> heading_1;
  std::vector<std::string> heading_2;
  std::vector<std::string> graph_names;  // columns in graphs; empty: the headings
  std::array<std::string, 3> title;
  std::string label_heading_1;  // over the row labels
  std::string label_heading_2;
  std::vector<std::int8_t> column_formats;  // one per column, 0 automatic
  std::int16_t options = kSheetOptions;
  std::int16_t graph_mode = -1;
  SheetGraphHook graph_hook;
  std::int16_t ending_key = 0;  // out

  // The 4-byte table (ld x columns) with every cell set to the value.
  void size4(int ld_rows, int column_count, float fill);
  float& at4(int row, int column);
  float value4(int row, int column) const;
  double value8(int row, int column) const;
  std::string& text_at(int row, int column);
};

// The sheet's values with the marks turned into the sheet's codes.
std::vector<float> build_sheet_values(const std::vector<float>& table);

// Shows the sheet (its print key prints it): 1 when left with Escape, else
// 0 with the ending key.
int show_nonpar_sheet(NonparSheet& sheet);
// What show_nonpar_sheet runs; tests put a recorder here (empty: the sheet).
std::function<int(NonparSheet&)>& nonpar_sheet_viewer();

}  // namespace qta
