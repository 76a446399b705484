// The counting pass over the data file: one read serves every table.
#include "modules/tables/count_pass_screen.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "modules/tables/counting_pass.h"
#include "modules/tables/table_work_space.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/screen/progress_bar.h"

namespace qta {

// Reads the data file once and counts each case that is not left out into the tables. The slots
// are converted and the cells cleared before the plan is made, because the plan copies positions
// out of the slots. finish_counting runs on both ways out, as cases may still be waiting in the
// plan's block.
int count_cases_into_tables() {
  TableWorkSpace& ws = table_work_space();
  CountCells& cells = count_cells();
  // Must run once per layout: a second run would take the positions for variable numbers.
  convert_slots_to_positions(ws);
  clear_count_cells(ws, cells);
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(
      static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, shared_settings().variable_count)));
  const auto k_count = static_cast<std::size_t>(ws.used_count);
  // Entry 0 stays unused, and the 1-based place in the record becomes a byte offset.
  std::vector<std::size_t> positions(k_count + 1);
  for (std::size_t k = 1; k <= k_count; ++k)
    positions[k] = static_cast<std::size_t>(get_case_value_position(variable_slot(ws.used_variables[k])) - 1);
  const std::unique_ptr<CountPlan> made = make_count_plan(ws, positions, w);
  CountPlan& plan = *made;
  rewind_data_file();
  open_case_progress_bar();
  const std::int32_t cases = shared_settings().case_count;
  const WeightState& weight_of = weight_state();
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    if (result == kCaseLeftOut) continue;
    if (result == kCaseStop) {
      // A broken pass keeps the cases read so far in the cells but leaves case_total unset.
      finish_counting(plan, cells);
      finish_progress_bar();
      return 1;
    }
    const double weight = weight_of.on ? weight_of.weight8 : 1.0;
    ws.weighted_total += weight;
    count_case(plan, record, cells, weight);
  }
  finish_counting(plan, cells);
  finish_progress_bar();
  finish_pass_total(ws);
  return 0;
}

}  // namespace qta
