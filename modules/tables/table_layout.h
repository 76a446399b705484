// The range check and the cell layout of the list of tables, without any
// screen: from the raw minimum and maximum of each used variable to the
// ranges, the removals, and each table's cell base and slot strides.
//
// Cells: base[1] = 3; base[t + 1] = base[t] + cells(t) + 2; cell base[t] - 1
// is table t's missing-data counter. Within a table dimension 1 varies
// fastest: stride 1, then the product of the earlier ranges.
#pragma once

#include <cstdint>
#include <functional>

#include "modules/tables/table_work_space.h"

namespace qta {

// Reasons of removal, as the messages name them.
namespace removal {
constexpr int kWideRange = 1;     // variable: more than 1,250 categories
constexpr int kAllMissing = 2;    // variable: no valid value in any case
constexpr int kTooLarge = 4;      // variable: adding 1.0 changes nothing
constexpr int kTwoWayCells = 8;   // table: first two dimensions above 2,500
constexpr int kTableCells = 16;   // table: above the cell limit
constexpr int kTotalCells = 32;   // later tables: the running total passed the limit
constexpr int kVariableReasons = kWideRange | kAllMissing | kTooLarge;
}  // namespace removal

// The largest integral value not above x.
float floor_real(float x);

// Step 5 of the range pass: ranges from the raw minimum and maximum; a
// variable that cannot be tabulated gets range 0. Returns its reasons.
int check_variable_ranges(TableWorkSpace& ws);

// Minimum becomes floor(raw minimum), maximum raw maximum - that + 1E-6.
void normalise_ranges(TableWorkSpace& ws);

// Tables with a variable of range 0 are deleted (dimensions negated) and the
// used-variable list keeps only the variables with a range. Returns the
// number of tables deleted.
int remove_flagged_variables(TableWorkSpace& ws);

// Drops the tables with a negative dimension count, keeping the order.
void compact_table_list(TableWorkSpace& ws);

// Lays out the cells of tables 1..T under the total limit (16,384, or 2,503
// for a banner). A table too large is deleted; when the running total passes
// the limit this table and every later one are dropped (T = t - 1). Returns
// the reasons; deleted tables have negative dimension counts.
int lay_out_table_cells(TableWorkSpace& ws);

// The whole settling of ranges and layout after the read: 1 nothing removed,
// 2 something was removed (for a banner the list is then empty). `report`
// is called with the reasons at each point where the user is told, once
// with variable reasons and once with table reasons at most.
int settle_table_layout(TableWorkSpace& ws, const std::function<void(int reasons)>& report);

}  // namespace qta
