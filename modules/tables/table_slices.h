// Two-way slices of the counted tables, without any screen: extraction with
// rounding to integer counts and the adjustment to the rounded total, the
// odometer over the control variables, field widths, category labels and
// the title lines of a slice.
//
// Slice counts are stored by columns: cell (i, j) at (j - 1) NR + (i - 1).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/tables/table_work_space.h"

namespace qta {

// x + 0.5 with the sign of x, truncated toward zero.
std::int32_t round_real_to_long(float x);
std::int32_t round_real_to_long(double x);

// 3 below 100, else the count's decimal digits, at most 7.
std::int16_t count_field_width(std::int32_t count);

struct SliceCounts {
  int rows = 0;     // NR
  int columns = 0;  // NC
  std::vector<double> reals;            // weighted counts
  std::vector<std::int32_t> counts;     // rounded, then adjusted
  std::vector<std::int32_t> row_totals;
  std::vector<std::int32_t> column_totals;
  std::int32_t total = 0;               // N
  std::int32_t missing = 0;             // the table's missing-data count, rounded
  int adjusted_units = 0;               // units moved by the adjustment
  std::int16_t count_width = 3;
  std::int16_t percent_width = 3;
};

// Cell index of a category combination: offsets[j] for dimension j = 1..d.
int table_cell_index(const TableWorkSpace& ws, int table, std::span<const int> offsets);

// The slice of `table` with the row and column dimensions, the other
// dimensions at their offsets in `offsets` (index 1..d), rounded and
// adjusted; `beep` sounds once per unit of adjustment.
SliceCounts extract_slice(const TableWorkSpace& ws, const CountCells& cells, int table, int row_dimension,
                          int column_dimension, std::span<const int> offsets, const std::function<void()>& beep);

// Moves the rounded counts one unit at a time onto the rounded sum of the
// reals, the difference rounded - real recomputed before each unit; returns
// the units moved.
int adjust_slice_counts(std::span<std::int32_t> counts, std::span<const double> reals,
                        const std::function<void()>& beep);

// Sums the margins and N from the counts.
void sum_slice_margins(SliceCounts& slice);

// Advances control offsets (the last fastest); false when the first passes
// its range (the offsets are then all 0 again).
bool advance_odometer(std::span<int> offsets, std::span<const int> ranges);

// Percentages of a block stored by columns: mode 1 of its column, 2 of its
// row, other of the whole block; a zero sum divides by 1.
void compute_block_percentages(int mode, std::span<const float> block, std::span<float> out, int rows, int columns);

// The code width of a variable's codes: d digits, or 3 and compact.
struct CodeWidth {
  int width = 1;
  bool compact = false;
};
CodeWidth measure_code_width(std::int32_t first_code, int range, int rows_plus_columns);

// A code as a label of w characters; compact codes that do not fit keep
// their last w - 1 digits behind "*" ("*-" when negative).
std::string format_code_label(std::int32_t code, int width, bool compact, bool heading);

// A category's value label, when the variable has one for the code.
using ValueLabelLookup = std::function<std::optional<std::string>(int k, std::int32_t code)>;

// The NR row labels then the NC column headings, w characters each; w out.
std::vector<std::string> build_category_labels(const TableWorkSpace& ws, int row_k, int column_k, int rows,
                                               int columns, const ValueLabelLookup& label_of, int& width);

// First code of variable k: the minimum truncated toward zero.
std::int32_t first_code(const TableWorkSpace& ws, int k);

// Title lines 2 and 3 of a slice (62 characters each): the "For:" line of
// the controls, broken when too long, and the bracket of selected and
// missing cases.
struct ControlValue {
  std::string name;   // trimmed
  std::string value;  // label, or the code in a field of 8
};
void build_slice_title_lines(std::span<const ControlValue> controls, int count_width, int columns,
                             bool selection_active, std::int32_t selected, std::int32_t missing,
                             std::string& line2, std::string& line3);

}  // namespace qta
