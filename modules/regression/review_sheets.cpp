// The Correlation Review's sheets.
#include "modules/regression/review_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "modules/regression/regression_records.h"
#include "shell/core/number_special.h"
#include "shell/core/shared_settings.h"
#include "shell/output/result_sheet.h"

namespace qta {

namespace {

// Turns the regression's packed statistics into result sheets. A symmetric matrix is stored as its
// lower triangle by rows, and packed_index maps (i, j) and (j, i) to one element: (2, 3) and (3,
// 2) both give 3 * 2 / 2 + 2 - 1 = 4. The unpack functions use it to fill full columns of 4-byte
// reals, show_packed_matrix adds labels and titles slice by slice, and show_means_table builds its
// three columns from the shared matrix block. Both end in view_table, which passes the finished
// table to the result sheet.
std::size_t packed_index(int i, int j) {
  const int m = std::max(i, j), k = std::min(i, j);
  return static_cast<std::size_t>(m * (m - 1) / 2 + k - 1);
}

// Values are column-major, rows * columns of them; the headings and formats hold one entry per
// column and the labels one per row.
struct SheetTable {
  std::vector<float> values;
  int rows = 0, columns = 0;
  std::vector<std::string> heading_1, heading_2, row_labels;
  std::vector<std::string> title;  // three lines
  std::vector<std::int8_t> formats;
  std::int16_t graph_mode = 0;
  SheetGraphHook hook;
};

int view_table(SheetTable& t) {
  ResultSheet sheet;
  sheet.values4 = t.values;
  sheet.cell_length = 10;
  sheet.heading_1 = t.heading_1;
  sheet.heading_2 = t.heading_2;
  sheet.row_labels = t.row_labels;
  for (std::size_t line = 0; line < t.title.size() && line < 3; ++line) sheet.title[line] = t.title[line];
  sheet.label_heading_first = "Variable";
  // The third text stays as the caller left it.
  sheet.label_heading = std::string(shared_settings().label_heading_texts[2].view());
  // Columns follow one another without a gap, so the leading dimension equals the row count.
  sheet.ld = t.rows;
  sheet.rows = t.rows;
  sheet.columns = t.columns;
  sheet.title_width = 50;
  sheet.column_formats = t.formats;
  sheet.graph_mode = t.graph_mode;
  sheet.graph_hook = t.hook;
  return show_result_sheet(sheet);
}

}  // namespace

std::vector<float> unpack_real_columns(std::span<const double> packed, std::span<const std::uint8_t> marks, int n,
                                       int first, int count) {
  std::vector<float> table(static_cast<std::size_t>(n * count));
  for (int c = 0; c < count; ++c)
    for (int r = 1; r <= n; ++r) {
      // Above the diagonal this reads the mirrored element: row 3 of column 26 comes from (26, 3),
      // index 26 * 25 / 2 + 3 - 1 = 327.
      const std::size_t k = packed_index(r, first + c);
      // The marks may be empty or shorter than the matrix; elements past their end count as
      // unmarked.
      const bool marked = k < marks.size() && marks[k] != 0;
      table[static_cast<std::size_t>(c * n + r - 1)] =
          marked ? special_value4(-1) : static_cast<float>(packed[k]);
    }
  return table;
}

// Counts pass through a 4-byte real, which holds whole numbers exactly up to 16,777,216.
std::vector<float> unpack_count_columns(std::span<const std::int32_t> packed, int n, int first, int count) {
  std::vector<float> table(static_cast<std::size_t>(n * count));
  for (int c = 0; c < count; ++c)
    for (int r = 1; r <= n; ++r)
      table[static_cast<std::size_t>(c * n + r - 1)] = static_cast<float>(packed[packed_index(r, first + c)]);
  return table;
}

int show_packed_matrix(const PackedMatrixView& view) {
  const int n = view.n;
  const bool sliced = n > kWholeSheetLimit;
  const int step = sliced ? kSliceColumns : n;
  int result = 0;
  // With n = 60 the slices are columns 1 to 25, 26 to 50 and 51 to 60, each with all 60 rows. With
  // n = 0 no sheet is shown and the result is 0.
  for (int first = 1; first <= n; first += step) {
    const int count = std::min(step, n - first + 1);
    SheetTable t;
    t.rows = n;
    t.columns = count;
    // A non-empty count span decides the kind of matrix; the real values and the marks are then
    // not looked at.
    t.values = view.counts.empty() ? unpack_real_columns(view.values, view.marks, n, first, count)
                                   : unpack_count_columns(view.counts, n, first, count);
    for (int r = 1; r <= n; ++r) t.row_labels.push_back(view.names[static_cast<std::size_t>(r - 1)].str());
    for (int c = first; c < first + count; ++c) {
      t.heading_1.push_back(view.names[static_cast<std::size_t>(c - 1)].str());
      t.heading_2.push_back("");
    }
    t.title.push_back(std::string(view.title));
    if (sliced)
      t.title.push_back("columns " + std::to_string(first) + " to " + std::to_string(first + count - 1) + " of " +
                        std::to_string(n));
    if (!view.counts.empty()) t.formats.assign(static_cast<std::size_t>(count), static_cast<std::int8_t>(-8));
    // Slices of a wide matrix keep the built-in block graph.
    t.graph_mode = sliced ? std::int16_t{0} : view.graph_mode;
    if (!sliced) t.hook = view.graph_hook;
    result = view_table(t);
  }
  return result;
}

int show_means_table(int n, std::int32_t global_n, bool sd_n_minus_1, std::int16_t graph_mode,
                     const SheetGraphHook& hook) {
  const RegressionMatrixBlock& b = regression_matrix_block();
  SheetTable t;
  t.rows = n;
  t.columns = 3;
  t.values.resize(static_cast<std::size_t>(3 * n));
  // Turns a variance with divisor N into one with N - 1: for N = 5 the factor is 1.25, so an sd of
  // 0.8 is shown as 0.894. The test for N > 1 avoids a division by zero.
  const double correction = sd_n_minus_1 && global_n > 1 ? static_cast<double>(global_n) / (global_n - 1) : 1.0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double sd = b.standard_deviations[k];
    // The three columns start at offsets 0, n and 2n.
    t.values[k] = static_cast<float>(b.means[k]);
    t.values[k + static_cast<std::size_t>(n)] = static_cast<float>(std::sqrt(sd * sd * correction));
    t.values[k + static_cast<std::size_t>(2 * n)] = static_cast<float>(b.valid_n[k]);
    t.row_labels.push_back(b.names[k].str());
  }
  t.heading_1 = {"mean", "St.dev.", "N"};
  t.heading_2 = {"", "", ""};
  t.title = {"Means and Standard Deviations", "", sd_n_minus_1 ? "" : "Note: SD=sqrt(SS/N)"};
  t.formats = {0, 0, -8};
  t.graph_mode = graph_mode;
  t.hook = hook;
  return view_table(t);
}

}  // namespace qta
