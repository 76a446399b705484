// The tables module's work space.
#include "modules/tables/table_work_space.h"

namespace qta {

// Owns the one work space and the one count-cell array of the tables module, and keeps the table
// list packed. append_table puts new slots directly behind last_slot. clear_table_list resets
// counters and marks but leaves the array contents standing.
TableWorkSpace& table_work_space() {
  static TableWorkSpace ws;
  return ws;
}

CountCells& count_cells() {
  static CountCells cells{};
  return cells;
}

int last_slot(const TableWorkSpace& ws) {
  if (ws.table_count < 1) return 0;
  return ws.slot_start[static_cast<std::size_t>(ws.table_count)] +
         ws.dimensions[static_cast<std::size_t>(ws.table_count)];
}

void clear_table_list(TableWorkSpace& ws) {
  ws.banner = 0;
  ws.banner_columns = 0;
  ws.banner_rows = 0;
  ws.table_count = 0;
  ws.used_count = 0;
  ws.variables_marked = false;
  ws.range_pass_requested = false;
  ws.ranges_normalised = false;
}

bool append_table(TableWorkSpace& ws, const std::int16_t* variables, int count) {
  if (ws.table_count >= kMaxTables || count < 2 || count > kMaxDimensions) return false;
  // Must be read before table_count rises: a last table starting at 4 with 3 dimensions gives 7,
  // so the new slots begin at 8.
  const int start = last_slot(ws);
  const auto t = static_cast<std::size_t>(++ws.table_count);
  ws.dimensions[t] = static_cast<std::int16_t>(count);
  ws.slot_start[t] = static_cast<std::int16_t>(start);
  for (int j = 0; j < count; ++j) ws.slot_variable[static_cast<std::size_t>(start + 1 + j)] = variables[j];
  ws.variables_marked = false;
  return true;
}

}  // namespace qta
