// The counting pass over the data file: one read serves every table.
#include "modules/tables/count_pass_screen.h"

#include <algorithm>
#include <vector>

#include "modules/tables/counting_pass.h"
#include "modules/tables/table_work_space.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/progress_bar.h"

namespace qta {

int count_cases_into_tables() {
  TableWorkSpace& ws = table_work_space();
  CountCells& cells = count_cells();
  convert_slots_to_positions(ws);
  clear_count_cells(ws, cells);
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(
      static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)));
  const auto k_count = static_cast<std::size_t>(ws.used_count);
  std::vector<std::size_t> positions(k_count + 1);
  for (std::size_t k = 1; k <= k_count; ++k)
    positions[k] = static_cast<std::size_t>(get_case_value_position(variable_slot(ws.used_variables[k])) - 1);
  std::vector<int> offsets(k_count + 1, -1);
  rewind_data_file();
  open_case_progress_bar();
  const std::int32_t cases = shared_settings().case_count;
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      finish_progress_bar();
      return 1;
    }
    const double weight = weight_state().on ? weight_state().weight8 : 1.0;
    ws.weighted_total += weight;
    for (std::size_t k = 1; k <= k_count; ++k)
      offsets[k] = category_offset(ws, static_cast<int>(k),
                                   std::span<const std::byte>(record.data() + positions[k], static_cast<std::size_t>(w)));
    add_case_to_tables(ws, cells, offsets, weight);
  }
  finish_progress_bar();
  finish_pass_total(ws);
  return 0;
}

}  // namespace qta
