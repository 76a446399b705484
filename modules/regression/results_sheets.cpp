// The result tables on the scrollsheet.
#include "modules/regression/results_sheets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modules/regression/equation_summary.h"
#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/regression_utilities.h"
#include "modules/regression/result_tables.h"
#include "modules/regression/review_sheets.h"
#include "modules/regression/sweep.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/value_list_editor.h"
#include "shell/output/result_sheet.h"
#include "shell/output/scrollsheet.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"

namespace qta {

// Turns the computed tables of an equation into sheets and shows them. results_tables fills one
// shared buffer and its texts for a table code, and show_result_buffer copies both into a
// ResultSheet, shows it and returns the key that ended it. Each call of results_tables replaces
// the previous table, so a table is shown, or its rows are copied out, before the next is
// computed. The single static state here carries the automatic printing switch, set by the results
// screen, which also ends the loops that show a sheet again after F8.
ResultsPrintState& results_print_state() {
  static ResultsPrintState state;
  return state;
}

int show_result_buffer(bool eight_byte, std::int16_t cell_length) {
  ResultTableBuffer& b = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  // Cells lie column by column with ld places to a column, so whole columns are copied even when
  // fewer rows are in use.
  const auto cells = static_cast<std::size_t>(b.ld) * static_cast<std::size_t>(std::max<int>(1, b.columns));
  ResultSheet sheet;
  sheet.eight_byte = eight_byte;
  if (eight_byte) {
    sheet.values8.assign(b.real8.begin(), b.real8.begin() + static_cast<std::ptrdiff_t>(cells));
  } else {
    // The conversion gets a copy of the formats, so the ones handed to the sheet below are those
    // of the table as it was filled.
    std::array<std::int8_t, 20> cleared = t.column_formats;
    sheet.values4.resize(cells);
    copy_table_with_codes(b.real4, sheet.values4, b.ld, b.columns, b.rows, b.columns, cleared);
  }
  sheet.column_formats.assign(t.column_formats.begin(), t.column_formats.end());
  sheet.heading_1 = fixed_field_texts(t.heading_1, 8);
  sheet.heading_2 = fixed_field_texts(t.heading_2, 8);
  sheet.row_labels = fixed_field_texts(t.row_labels, 8);
  for (std::size_t line = 0; line < 3; ++line) sheet.title[line].assign(t.title.data() + line * 62, 62);
  sheet.ld = b.ld;
  sheet.rows = std::max<std::int16_t>(1, b.rows);
  sheet.columns = std::max<std::int16_t>(1, b.columns);
  // Wide cells leave room for fewer columns: length 16 gives 4 columns of 18, length 10 gives 6 of
  // 12, both 72 characters, and length 8 gives 6 of 10.
  sheet.visible_columns = cell_length > 10 ? 4 : 6;
  sheet.cell_length = cell_length;
  sheet.column_width = std::max<int>(10, cell_length + 2);
  // A title wider than 50 characters widens the sheet to the whole line.
  int title_used = 0;
  for (int line = 0; line < 3; ++line)
    for (int c = 0; c < 62; ++c)
      if (t.title[static_cast<std::size_t>(line * 62 + c)] != ' ' && t.title[static_cast<std::size_t>(line * 62 + c)] != 0)
        title_used = std::max(title_used, c + 1);
  sheet.title_width = title_used > 50 ? 62 : 50;
  sheet.options = static_cast<std::int16_t>(sheet_flag::kColumnFormats | sheet_flag::kNoGraphKey | sheet_flag::kRuleCells |
                                            (results_print_state().auto_print == 1 ? sheet_flag::kPrintAllAtOnce : 0));
  auto& headings = shared_settings().label_heading_texts;
  // An empty third heading means that the caller set no label heading of its own, so the rows are
  // headed "Variable".
  if (headings[2].used_length() == 0) headings[0] = FixedText<64>("Variable");
  // The sheet puts these back as they stand.
  sheet.label_heading_first = std::string(headings[0].view());
  sheet.label_heading = std::string(headings[2].view());
  show_result_sheet(sheet);
  return sheet.ending_key;
}

namespace {

// One line of the redundancy sheet, with the cells in the order shown: tolerance, R-square,
// partial and semipartial correlation.
struct RedundancyRow {
  std::string label;
  std::array<float, 4> cells{};
};

// Tolerance, R-square with the other independents, partial and semipartial
// correlation: the variables in the equation, a rule row, those outside.
void show_redundancy(int step, int dependent_position) {
  const int k = regression_run_state().equation_size;
  const int n = matrix_order();
  std::vector<RedundancyRow> rows;
  // Copies the rows out of the shared buffer because the second call overwrites the first table,
  // and the finished sheet is then built in that same buffer.
  auto take = [&](bool in_equation) {
    results_tables(in_equation ? kTableInRedundancy : kTableNotInRedundancy, step, dependent_position);
    ResultTableBuffer& b = result_table_buffer();
    const ResultSheetTexts& t = result_sheet_texts();
    for (int r = 1; r <= b.rows; ++r) {
      RedundancyRow row;
      row.label.assign(t.row_labels.data() + 8 * (r - 1), 8);
      const float tolerance = b.cell4(r, 4);
      // Inside the equation the R-square is in column 5 of the table. Outside it is taken from the
      // tolerance: 0.25 gives 0.75.
      row.cells = {tolerance, in_equation ? b.cell4(r, 5) : 1.0f - tolerance, b.cell4(r, 2), b.cell4(r, 3)};
      rows.push_back(row);
    }
  };
  if (k > 0) take(true);
  // The matrix order includes the dependent variable, so n - 1 is the number of independents. With
  // n = 6 and k = 3, two are outside the equation.
  if (n - 1 > k) {
    // The rule row separates two groups, so it is left out when no variable is in the equation.
    if (!rows.empty()) rows.push_back({std::string(8, '\xC4'), {kRuleRowMarker, kRuleRowMarker, kRuleRowMarker, kRuleRowMarker}});
    take(false);
  }
  ResultTableBuffer& b = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  t.clear();
  b.ld = 100;
  b.real4.fill(0.0f);
  // The rule row counts too; rows beyond kResultRows are not shown.
  const int count = std::min<int>(static_cast<int>(rows.size()), kResultRows);
  for (int r = 1; r <= count; ++r) {
    const RedundancyRow& row = rows[static_cast<std::size_t>(r - 1)];
    t.set_label(r, row.label);
    for (int c = 1; c <= 4; ++c) b.cell4(r, c) = row.cells[static_cast<std::size_t>(c - 1)];
  }
  b.rows = static_cast<std::int16_t>(count);
  b.columns = 4;
  t.set_title(1, "Redundancy of Independent Variables");
  t.set_title(2, "R-square column contains R-square of respective");
  t.set_title(3, "variable with all other independent variables");
  t.set_heading(2, 1, "Toleran.");
  t.set_heading(2, 2, "R-square");
  t.set_heading(1, 3, "Partial ");
  t.set_heading(2, 3, " Cor.   ");
  t.set_heading(1, 4, "Semipart");
  t.set_heading(2, 4, " Cor.   ");
  show_result_buffer(false, 8);
}

// Below 40 rows the sweep matrix is one sheet of its 8-byte values.
constexpr int kEightByteSweepRows = 40;

void show_sweep_matrix_8(int n, const std::string& title, const ResultSheetTexts& labels) {
  const RegressionMatrixBlock& mb = regression_matrix_block();
  ResultTableBuffer& b = result_table_buffer();
  ResultSheetTexts& t = result_sheet_texts();
  // The labels passed in are the shared texts themselves, which t.clear() below wipes, so they are
  // copied first.
  const ResultSheetTexts kept = labels;
  t.clear();
  b.ld = static_cast<std::int16_t>(n);
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r)
      b.real8.at(static_cast<std::size_t>((c - 1) * n + r - 1)) = mb.work[static_cast<std::size_t>(packed_index(r, c))];
  for (int r = 1; r <= n; ++r) {
    const std::string_view name(kept.row_labels.data() + 8 * (r - 1), 8);
    t.set_label(r, name);
    // Rows and columns are the same variables in the same order, so one name serves both.
    t.set_heading(1, r, name);
  }
  t.set_title(1, title);
  b.rows = b.columns = static_cast<std::int16_t>(n);
  // F8 switches the cell width, as on the weights.
  std::int16_t width = 10;
  for (;;) {
    const int key = show_result_buffer(true, width);
    // F8 can arrive as either of two codes. In automatic printing the sheet is shown once,
    // whatever key it reports. The buffer is not refilled between turns, since showing it works on
    // a copy.
    if ((key != key_code::kF8 && key != scan_key::kF8) || results_print_state().auto_print == 1) return;
    width = width == 10 ? 16 : 10;
  }
}

}  // namespace

// Shows the sheets of one table code, one after another where a code has several. The sweep matrix
// and redundancy tables have their own builders; codes without a case, such as the analysis of
// variance, are computed and shown as one 4-byte sheet.
void show_result_tables(int code, int step, int dependent_position, const SheetGraphHook& hook) {
  switch (code) {
    case kTableWeights: {
      std::int16_t width = 8;
      for (;;) {
        results_tables(kTableWeights, step, dependent_position);
        const int key = show_result_buffer(true, width);
        if ((key != key_code::kF8 && key != scan_key::kF8) || results_print_state().auto_print == 1) return;
        width = width == 8 ? 16 : 8;
      }
    }
    case kTableWeightCorrelations:
      results_tables(kTableWeightCorrelations, step, dependent_position);
      show_result_buffer(false, 8);
      // The covariances go into the buffer that held the correlations, so they are computed only
      // after the first sheet has ended.
      results_tables(kTableWeightCovariances, step, dependent_position);
      show_result_buffer(false, 8);
      return;
    case kTableNotIn:
      // Either half is left out when it has no variables: with all independents in the equation
      // only the second sheet appears, with none only the first.
      if (matrix_order() - 1 > regression_run_state().equation_size) {
        results_tables(kTableNotIn, step, dependent_position);
        show_result_buffer(false, 8);
      }
      if (regression_run_state().equation_size > 0) {
        results_tables(kTableIn, step, dependent_position);
        show_result_buffer(false, 8);
      }
      return;
    case kTableSweepLabels: {
      // Only the labels and the title are used from this call; the values come straight from the
      // work matrix.
      results_tables(kTableSweepLabels, step, dependent_position);
      const RegressionMatrixBlock& mb = regression_matrix_block();
      const ResultSheetTexts& t = result_sheet_texts();
      const int n = matrix_order();
      std::vector<FixedText<8>> labels(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        labels[static_cast<std::size_t>(i)] =
            FixedText<8>(std::string_view(t.row_labels.data() + 8 * i, 8));
      std::string title(t.title.data(), 62);
      // For an all-blank title the search returns npos, and npos + 1 wraps to 0, so the whole text
      // is erased.
      title.erase(title.find_last_not_of(' ') + 1);
      if (n < kEightByteSweepRows) {
        show_sweep_matrix_8(n, title, t);
        return;
      }
      // From 40 rows on, the view reads the packed values in place instead of spreading them into
      // the table buffer.
      PackedMatrixView v;
      v.title = title;
      v.n = n;
      v.values = std::span<const double>(mb.work);
      v.names = labels;
      v.graph_mode = 0;
      (void)hook;
      show_packed_matrix(v);
      return;
    }
    case kTableInRedundancy:
      show_redundancy(step, dependent_position);
      return;
    case kTableStepwise:
    case kTableSingleStep: {
      results_tables(code, step, dependent_position);
      auto& headings = shared_settings().label_heading_texts;
      if (code == kTableStepwise) {
        headings = {FixedText<64>(), FixedText<64>(), FixedText<64>("variable")};
      } else {
        const RegressionRunState& run = regression_run_state();
        headings = {FixedText<64>("Variabls"), FixedText<64>("Variabls"),
                    FixedText<64>(run.kept_count < run.equation_size ? "Entered:" : "Removed:")};
      }
      show_result_buffer(false, 8);
      // Cleared again because show_result_buffer tests the third heading; a text left here would
      // also head the rows of the next sheet.
      for (auto& h : headings) h = FixedText<64>();
      return;
    }
    default:
      results_tables(code, step, dependent_position);
      show_result_buffer(false, 8);
      return;
  }
}

// Asks for values of the independents and shows the prediction table until the user has had
// enough. It relies on regression_results having stored the intercept for this equation.
void predict_dependent(int step, int dependent_position) {
  const RegressionDefinition& d = regression_definition();
  const RegressionMatrixBlock& mb = regression_matrix_block();
  const SweepMatrix w = work_sweep_matrix();
  std::vector<double> b;
  std::vector<std::int16_t> numbers;
  std::vector<FixedText<8>> labels, items;
  int position = 0;
  for (int i = next_equation_variable(w, position, step, 1, regression_settings().method, d.step_entries); i != 0;
       i = next_equation_variable(w, position, step, 1, regression_settings().method, d.step_entries)) {
    // The row i belongs to the work matrix, while names and variable numbers are found by its
    // original position. The four lists grow together, so one index means the same variable in all
    // of them.
    const auto v = static_cast<std::size_t>(w.position(i) - 1);
    b.push_back(raw_weight(i, dependent_position));
    numbers.push_back(mb.variables[v]);
    labels.push_back(mb.names[v]);
    items.push_back(FixedText<8>(mb.names[v].trimmed()));
  }
  // With no variables there is nothing to ask for, so the editor is not opened.
  if (b.empty()) return;
  const std::string dependent(mb.names[static_cast<std::size_t>(dependent_position - 1)].trimmed());
  std::copy_n(dependent.begin(), std::min<std::size_t>(8, dependent.size()), results_print_state().dependent_name);
  for (;;) {
    // Each round starts again from zeros; the values of the previous round are not carried over.
    std::vector<float> x(b.size(), 0.0f);
    std::int16_t common_used = 0, decimals = 4;
    float common = 0.0f;
    reset_screen();
    // The screen is saved after it has been cleared, so the later pop takes the editor away and
    // leaves an empty screen for the sheet.
    save_whole_screen();
    edit_value_list(1, numbers, x, static_cast<std::int16_t>(x.size()), 0, items, common_used, common, decimals,
                    "B - WEIGHTS", 11, 1);
    pop_screen_area();
    prediction_table(b, x, labels, d.intercept_value, d.intercept == kWithIntercept, dependent);
    auto& headings = shared_settings().label_heading_texts;
    headings[0] = headings[1] = FixedText<64>();
    headings[2] = FixedText<64>("variable");
    show_result_buffer(false, 8);
    const int bottom = rows_from_bottom(0);
    clear_span_at(bottom, 1, 80);
    set_input_field_colour();
    put_text_at(bottom, 1, 6, " MORE?");
    const int answer = read_yes_no_escape();
    set_normal_colour();
    clear_span_at(bottom, 1, 80);
    // Only the answer 0 starts another round.
    if (answer != 0) return;
  }
}

}  // namespace qta
