// The report section of a tables run.
#include "modules/tables/report_section.h"

#include <algorithm>
#include <vector>

#include "modules/tables/table_work_space.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/data/data_file_format.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/output/sheet_printing.h"

namespace qta {

// Collects the used variables into flat parallel arrays, which is the form print_variable_list
// takes, and ends with the selection lines. The destination and style test comes first, so nothing
// reaches the report or its page count when it fails.
void print_variable_list_md() {
  const SharedSettings& settings = shared_settings();
  const int destination = settings.word(kOutputDestination);
  const int style = settings.word(kReportStyle);
  if ((destination != 2 && destination != 3) || style < 2 || style > 4) return;
  const TableWorkSpace& ws = table_work_space();
  print_report_header();
  clear_report_line();
  put_text_in_line(1, 39, "VARIABLE  LIST and missing data values:");
  end_report_line();
  clear_report_line();
  end_report_line();
  // The used list is built in ascending variable order.
  const int n = ws.used_count;
  // Each variable adds exactly w bytes to the missing array, so entry k starts at byte (k - 1) *
  // w. Any value width other than 8 counts as 4.
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::int16_t> numbers;
  std::vector<char> names;
  std::vector<std::byte> missing;
  // The work space counts from 1 and the vectors from 0, so variable k lands at index k - 1.
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    numbers.push_back(ws.used_variables[i]);
    names.insert(names.end(), ws.used_names[i].bytes.begin(), ws.used_names[i].bytes.end());
    missing.insert(missing.end(), ws.missing_value[i].begin(), ws.missing_value[i].begin() + w);
  }
  // With no used variables the work buffers still get one element, and long_offsets two.
  std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<std::int32_t> offsets(counts.size()), long_offsets(counts.size() + 1);
  print_variable_list(n, numbers, names, missing, counts, offsets, long_offsets);
  print_selection_header();
}

}  // namespace qta
