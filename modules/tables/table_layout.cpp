// The range check and the cell layout of the list of tables.
#include "modules/tables/table_layout.h"

#include <cmath>

namespace qta {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Deletes the tables that use a variable of range 0 (slots hold positions k).
int delete_tables_of_flagged_variables(TableWorkSpace& ws) {
  int removed = 0;
  for (int t = 1; t <= ws.table_count; ++t) {
    const int d = ws.dimensions[at(t)];
    if (d < 0) continue;
    for (int j = 1; j <= d; ++j) {
      const int v = ws.slot_variable[at(ws.slot_start[at(t)] + j)];
      const int k = ws.variable_index[at(v)];
      // The bounds test comes before the range is read, so a variable with no place in the used
      // list does not delete the table.
      if (k >= 1 && k <= ws.used_count && ws.range[at(k)] == 0) {
        // The minus sign marks the table as deleted but keeps its slot count until compaction. The
        // break makes a table with two flagged variables count once.
        ws.dimensions[at(t)] = static_cast<std::int16_t>(-d);
        ++removed;
        break;
      }
    }
  }
  return removed;
}

}  // namespace

// Truncation goes toward zero, so a negative value with a fraction needs one less: -2.5 truncates
// to -2 and becomes -3, while -2.0 stays.
float floor_real(float x) {
  const float whole = std::trunc(x);
  return (x < 0.0f && whole != x) ? whole - 1.0f : whole;
}

int check_variable_ranges(TableWorkSpace& ws) {
  int reasons = 0;
  for (int k = 1; k <= ws.used_count; ++k) {
    const float lo = floor_real(ws.minimum[at(k)]);
    const float hi = floor_real(ws.maximum[at(k)]);
    const float r = hi - lo + 1.0f;
    // The last test catches values beyond the precision of a 4-byte real. At 16,777,216 adding 1
    // gives the same number, so neighbouring categories could not be told apart even though the
    // range itself may be 1.
    if (r <= static_cast<float>(kRangeLimit) && r >= 1.0f && lo + 1.0f > lo) {
      ws.range[at(k)] = static_cast<std::int16_t>(r);
      continue;
    }
    ws.range[at(k)] = 0;
    if (r < 1.0f) {
      ws.minimum[at(k)] = 0.0f;
      ws.maximum[at(k)] = 0.0f;
      reasons |= removal::kAllMissing;
    } else if (r > static_cast<float>(kRangeLimit)) {
      reasons |= removal::kWideRange;
    } else {
      reasons |= removal::kTooLarge;
    }
  }
  return reasons;
}

// Run this once only: a second call would subtract the minimum from the maximum again. Raw 2.5 and
// 6.2 become a minimum of 2 and a maximum of about 4.2, so offsets from the minimum run from 0 to
// 4, matching the range of 5.
void normalise_ranges(TableWorkSpace& ws) {
  for (int k = 1; k <= ws.used_count; ++k) {
    if (ws.range[at(k)] == 0) continue;
    const float lo = floor_real(ws.minimum[at(k)]);
    ws.minimum[at(k)] = lo;
    ws.maximum[at(k)] = ws.maximum[at(k)] - lo + 1.0E-6f;
  }
  ws.ranges_normalised = true;
}

int remove_flagged_variables(TableWorkSpace& ws) {
  // The tables go first, because the test finds each range through variable_index, which still
  // holds the old positions.
  const int removed = delete_tables_of_flagged_variables(ws);
  int kept = 0;
  for (int k = 1; k <= ws.used_count; ++k) {
    if (ws.range[at(k)] == 0) continue;
    ++kept;
    // The kept position never passes k, so the downward copies overwrite only entries already
    // read.
    if (kept == k) continue;
    ws.used_variables[at(kept)] = ws.used_variables[at(k)];
    ws.used_names[at(kept)] = ws.used_names[at(k)];
    ws.minimum[at(kept)] = ws.minimum[at(k)];
    ws.maximum[at(kept)] = ws.maximum[at(k)];
    ws.range[at(kept)] = ws.range[at(k)];
    ws.missing_value[at(kept)] = ws.missing_value[at(k)];
  }
  ws.used_count = static_cast<std::int16_t>(kept);
  // Clearing the whole index leaves 0 for the removed variables before the kept ones get their new
  // positions.
  for (auto& index : ws.variable_index) index = 0;
  for (int k = 1; k <= kept; ++k) ws.variable_index[at(ws.used_variables[at(k)])] = static_cast<std::int16_t>(k);
  return removed;
}

// Works in place, moving slots toward the front. With tables of 2, 3 and 2 dimensions and the
// second deleted, the third becomes table 2 with slot start 2.
void compact_table_list(TableWorkSpace& ws) {
  int kept = 0, slots = 0;
  for (int t = 1; t <= ws.table_count; ++t) {
    const int d = ws.dimensions[at(t)];
    if (d < 0) continue;
    ++kept;
    const int from = ws.slot_start[at(t)];
    for (int j = 1; j <= d; ++j) ws.slot_variable[at(slots + j)] = ws.slot_variable[at(from + j)];
    ws.dimensions[at(kept)] = static_cast<std::int16_t>(d);
    ws.titles[at(kept)] = ws.titles[at(t)];
    ws.slot_start[at(kept)] = static_cast<std::int16_t>(slots);
    slots += d;
  }
  ws.table_count = static_cast<std::int16_t>(kept);
}

// Slots are counted on from table to table and a deleted table's slots are not stepped over, so
// the list must be compact on entry. A first table of ranges 2 and 3 gets base 3, strides 1 and 2,
// and 6 cells; the next base is 11 and its missing-data counter is cell 10.
int lay_out_table_cells(TableWorkSpace& ws) {
  const int limit = ws.banner ? kBannerCellLimit : kCountCellLimit;
  int reasons = 0;
  int base = 3;
  int slot = 0;
  for (int t = 1; t <= ws.table_count; ++t) {
    const int d = ws.dimensions[at(t)];
    if (d < 0) continue;
    ws.cell_base[at(t)] = static_cast<std::int16_t>(base);
    double product = 1.0;
    bool too_large = false;
    for (int j = 1; j <= d; ++j) {
      ++slot;
      // The stride is stored before this dimension's range is multiplied in. The product has
      // passed the cell limit by then, so it fits 16 bits.
      ws.slot_stride[at(slot)] = static_cast<std::int16_t>(product);
      const int v = ws.slot_variable[at(slot)];
      const double x = ws.range[at(ws.variable_index[at(v)])] * product;
      if (j == 2 && x > kTwoWayCellLimit) {
        reasons |= removal::kTwoWayCells;
        too_large = true;
      } else if (x > limit) {
        reasons |= removal::kTableCells;
        too_large = true;
      }
      if (too_large) {
        // Skips the rest of this table's slots so that the next table starts at its own: failing
        // at dimension 2 of 4 adds 2.
        slot += d - j;
        break;
      }
      product = x;
    }
    if (too_large) {
      ws.dimensions[at(t)] = static_cast<std::int16_t>(-d);
      continue;
    }
    // The total counts the two extra cells as well: base 16,000 with 400 cells gives 16,402, above
    // 16,384, so the list ends before this table.
    if (base + product + 2 > limit) {
      ws.table_count = static_cast<std::int16_t>(t - 1);
      reasons |= removal::kTotalCells;
      break;
    }
    base += static_cast<int>(product) + 2;
  }
  ws.slot_start[at(ws.table_count + 1)] = static_cast<std::int16_t>(slot);
  ws.cell_base[at(ws.table_count + 1)] = static_cast<std::int16_t>(base);
  return reasons;
}

// The order matters: ranges are checked on raw values, then normalised, then flagged variables and
// their tables leave, and only then are cells laid out. A banner cannot lose a part, so any
// removal empties its list.
int settle_table_layout(TableWorkSpace& ws, const std::function<void(int)>& report) {
  bool removed_any = false;
  const int variable_reasons = check_variable_ranges(ws);
  if (variable_reasons) {
    report(variable_reasons);
    removed_any = true;
    if (ws.banner) {
      clear_table_list(ws);
      // Set again after the clear, so that the run still counts as a banner run, now with an empty
      // list.
      ws.banner = 1;
      return 2;
    }
  }
  normalise_ranges(ws);
  if (variable_reasons) {
    remove_flagged_variables(ws);
    compact_table_list(ws);
    if (ws.table_count <= 0) return 2;
  }
  // Each round that removes drops at least one table, and the tables before
  // the first overflow fit where they stood.
  for (;;) {
    // Bases and strides are stored by table and slot number, which compaction shifts, so the
    // layout is repeated until a round removes nothing.
    const int table_reasons = lay_out_table_cells(ws);
    if (!table_reasons) break;
    removed_any = true;
    report(table_reasons);
    if (ws.banner) {
      ws.table_count = 0;
      return 2;
    }
    compact_table_list(ws);
    if (ws.table_count <= 0) return 2;
  }
  return removed_any ? 2 : 1;
}

}  // namespace qta
