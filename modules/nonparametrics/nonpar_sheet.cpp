// The tests' tables readied for the result sheet.
#include "modules/nonparametrics/nonpar_sheet.h"

#include <algorithm>
#include <array>
#include <string>

#include "modules/nonparametrics/case_data_access.h"
#include "shell/core/number_special.h"
#include "shell/output/scrollsheet.h"

namespace qta {
namespace {

// Gives the tests' tables their defaults and, just before showing, brings the caller's own table
// into the form the sheet expects. Marks become codes first, then sizes, formats and widths are
// made consistent, and only then is the table shown.
void ready_for_sheet(ResultSheet& sheet) {
  sheet.ld = std::max(sheet.ld, 1);
  const std::size_t elements = static_cast<std::size_t>(sheet.ld) * static_cast<std::size_t>(std::max(sheet.columns, 1));
  if (sheet.eight_byte) {
    sheet.values8.resize(elements, special_value8(-3));
  } else {
    std::array<std::int8_t, 1> flags{};
    const int n = static_cast<int>(sheet.values4.size());
    copy_results_to_sheet(sheet.values4, sheet.values4, n, n, 1, flags);
    // Padding follows the conversion, so added cells hold the code already: ld 5 with 3 columns
    // and 12 values gains 3 cells.
    sheet.values4.resize(elements, special_value4(-3));
  }
  sheet.column_formats.resize(static_cast<std::size_t>(std::max(sheet.columns, 1)), 0);
  std::size_t title_width = 0;
  for (const std::string& line : sheet.title) {
    const std::size_t used = line.find_last_not_of(' ');
    if (used != std::string::npos) title_width = std::max(title_width, std::min<std::size_t>(used + 1, kSheetTitleLineBytes));
  }
  sheet.title_width = static_cast<int>(title_width);
  // Taken before the label length is raised to 1, so a table without row labels can keep a label
  // width of 0.
  sheet.label_width = std::max(sheet.label_width, sheet.row_label_length);
  sheet.column_width = std::max(10, sheet.cell_length + 2);
  sheet.row_label_length = std::max(sheet.row_label_length, 1);
  sheet.cell_length = std::max(sheet.cell_length, 1);
}

}  // namespace

ResultSheet nonpar_sheet() {
  ResultSheet sheet;
  sheet.options = kSheetOptions;
  sheet.graph_mode = -1;
  return sheet;
}

int show_nonpar_sheet(ResultSheet& sheet) {
  ready_for_sheet(sheet);
  return show_result_sheet(sheet);
}

}  // namespace qta
