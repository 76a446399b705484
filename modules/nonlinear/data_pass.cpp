// The data pass from the data file into the case store.
#include "modules/nonlinear/data_pass.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/nonlinear/case_store.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/data/selection_condition.h"
#include "shell/core/units.h"
#include "shell/core/number_special.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

constexpr double kLargestValue = 1e15;
constexpr double kLargestCode = 999.0;
constexpr int kReportStyleBrief = 1;

// Widths other than 8 are treated as 4.
int value_width() { return data_description().value_width == 8 ? 8 : 4; }

// The value of a stored column in the case record, widened to 8 bytes.
double column_value(std::span<const std::byte> record, CaseValuePlace place) {
  return holds_case_value(record, place) ? case_value_real8(record, place) : missing_case_value();
}

// Rows one case gives: ceil(w) for a frequency weight of 2 or more, else 1.
std::int64_t repetitions_of_case() {
  const WeightState& w = weight_state();
  // The negated comparison also sends a NaN weight to one row. A weight of 1.5 gives 1 row, 2.5
  // gives 3.
  if (!w.on || !(w.weight8 >= 2.0)) return 1;
  const double rows = std::ceil(w.weight8);
  return rows >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<std::int64_t>(rows);
}

// The record starts with the case number, followed by the values; at least one value is allowed
// for even when the variable count is zero.
std::vector<std::byte> case_buffer() {
  return std::vector<std::byte>(static_cast<std::size_t>(kCaseNumberBytes + value_width() * std::max<int>(1, shared_settings().variable_count)));
}

void show_error(std::string_view text) {
  show_message_and_wait(static_cast<int>(text.size()), text, true);
}

}  // namespace

// Stored rows are tested for the marker by its 64 bits, so writers and readers must both take it
// from here.
double missing_marker() { return widen_real4(std::bit_cast<float>(kMissingMarkerBits)); }

DataPassState& data_pass_state() {
  static DataPassState state;
  return state;
}

// The magnitude test also catches infinities and the marker itself, so a value that passes can
// never be mistaken for the marker in a stored row.
bool is_missing_value(double x, double missing_value) {
  // A special code widened to 8 bytes is a NaN pattern.
  if (std::isnan(x)) return true;
  if (!std::isnan(missing_value) && x == missing_value) return true;
  return std::fabs(x) > kLargestValue;
}

std::int64_t count_weighted_rows() {
  const std::int32_t cases = shared_settings().case_count;
  // Without weights the file's case count is returned unread. Either result is an upper bound,
  // since read_model_cases may still drop cases for missing data or unknown codes.
  if (!weight_state().on) return cases;
  std::vector<std::byte> record = case_buffer();
  rewind_data_file();
  std::int64_t rows = 0;
  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);
    if (result == kCaseStop) {
      rewind_data_file();
      return -1;
    }
    if (result == kCaseUsed) rows += repetitions_of_case();
  }
  rewind_data_file();
  return rows;
}

void show_data_pass_screen() {
  clear_rows(5, 12);
  draw_horizontal_line(frame_style(1)[kLeftJunction], frame_style(1)[kHorizontal], frame_style(1)[kRightJunction],
                       17, 1, 80);
  if (selection_active() == 0) return;
  const CaseSelectionCondition& c = case_selection_condition();
  std::string title = "Case selection condition: ";
  title += c.mode != 0 ? "IN" : "EX";
  title += "CLUDE if ";
  put_text_at(18, 2, static_cast<int>(title.size()), title);
  draw_box(19, 1, 80, 4, 1);
  const std::string_view text = c.text.view();
  put_text_at(20, 3, 76, text.substr(0, 76));
  put_text_at(21, 3, 76, text.substr(76, 76));
}

// Each case is read, checked into row, recoded if need be, then stored once per repetition while
// the column statistics are updated. The store must already be open, because elements past 5000 go
// straight into it.
int read_model_cases() {
  NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  DataPassState& pass = data_pass_state();
  const ColumnMap& map = run.column_map;
  const int columns = map.count;
  const int row_length = values_per_case(run);
  const int dependent = model.independent_count + 1;
  const bool recoding = (model.model_type == kModelLogit || model.model_type == kModelProbit) &&
                        (model.input_contents == kInputCodesAndCounts || model.input_contents == kInputCodesNoCounts);
  const bool casewise = model.missing_data_treatment != 2;
  const double first_code = run.first_code;
  const double second_code = run.second_code;

  // Clears the counts, state and statistics of an earlier pass, since the sums below are
  // accumulated.
  pass = DataPassState{};
  std::vector<std::byte> record = case_buffer();
  std::vector<double> row(static_cast<std::size_t>(std::max(columns, 1)));
  // Where each stored column's value lies in the case record, found once per pass.
  std::vector<CaseValuePlace> places(static_cast<std::size_t>(std::max(columns, 1)));
  for (int j = 1; j <= columns; ++j)
    places[static_cast<std::size_t>(j - 1)] = case_value_place(map.variables[static_cast<std::size_t>(j - 1)]);
  const double marker = missing_marker();
  const std::uint64_t marker_bits = std::bit_cast<std::uint64_t>(marker);
  const std::int32_t cases = shared_settings().case_count;
  rewind_data_file();
  open_case_progress_bar();

  for (std::int32_t i = 1; i <= cases; ++i) {
    const int result = read_next_case(i, record);  // it advances the progress bar
    if (result == kCaseLeftOut) continue;
    // Rows stored so far stay counted, but the statistics keep their raw sums of squares.
    if (result == kCaseStop) {
      finish_progress_bar();
      model.valid_cases = pass.rows_stored;
      pass.state = kPassInterrupted;
      set_data_ready_flag();
      return 2;
    }
    ++pass.cases_read;

    bool keep = true;
    for (int j = 1; j <= columns && keep; ++j) {
      const auto slot = static_cast<std::size_t>(j - 1);
      double x = column_value(record, places[slot]);
      if (is_missing_value(x, map.missing_values[slot])) {
        // In casewise treatment the first missing value ends the column loop. Otherwise the marker
        // is stored and the case stays.
        if (casewise) keep = false;
        x = marker;
      }
      row[slot] = x;
    }
    if (keep && recoding) {
      double& y = row[static_cast<std::size_t>(dependent - 1)];
      // A missing dependent value drops the case here even under mean substitution, as a mean is
      // no valid code. With codes 1 and 2, y = 2 becomes 1.0 and y = 3 drops the case; if both
      // codes are equal, all kept cases become 0.
      if (std::bit_cast<std::uint64_t>(y) == marker_bits ||
          !(std::fabs(y) <= kLargestCode) || (y != first_code && y != second_code)) {
        keep = false;
      } else {
        y = y == first_code ? 0.0 : 1.0;
      }
    }
    if (!keep) continue;

    const std::int64_t repetitions = repetitions_of_case();
    for (std::int64_t r = 0; r < repetitions; ++r) {
      const std::int32_t target = pass.rows_stored + 1;
      for (int j = 1; j <= columns; ++j) {
        const double x = row[static_cast<std::size_t>(j - 1)];
        put_matrix_value(target, j, row_length, x);
        // Missing values stay out of the statistics, so the mean is that of the valid values
        // alone.
        if (std::bit_cast<std::uint64_t>(x) == marker_bits) continue;
        ColumnStatistics& s = pass.column(j);
        s.count += 1.0f;
        // The deviation d is taken from the old mean and multiplied by the deviation from the new
        // one. For 2, 4, 6 the mean runs 2, 3, 4 and the sum of squares 0, 2, 8.
        const double d = x - s.mean;
        s.mean += d / s.count;
        s.sum_of_squares += (x - s.mean) * d;
        const float x4 = static_cast<float>(x);
        if (x4 < s.minimum) s.minimum = x4;
        if (x4 > s.maximum) s.maximum = x4;
      }
      ++pass.rows_stored;
      // The last column holds the data-file case number, which differs from the row number once
      // cases are dropped or repeated.
      put_matrix_value(target, row_length, row_length, static_cast<double>(i));
      if (r == 0) ++pass.distinct_cases;
    }
  }

  finish_progress_bar();
  model.valid_cases = pass.rows_stored;
  // At least three rows are needed, repetitions included. On this exit the sums of squares are not
  // turned into standard deviations.
  if (pass.rows_stored <= 2) {
    pass.state = kPassTooFewCases;
    set_data_ready_flag();
    return 1;
  }
  for (int j = 1; j <= columns; ++j) {
    ColumnStatistics& s = pass.column(j);
    // The divisor is the number of rows, not rows minus one: 8 over 3 rows gives about 1.63. Rows
    // marked missing count too, which matches the column after substitution, where a mean adds no
    // deviation.
    s.sum_of_squares = std::sqrt(s.sum_of_squares / pass.rows_stored);
  }
  set_data_ready_flag();
  return 0;
}

// Needs the means of a finished read_model_cases and must run before load_store_start, because it
// changes the first 5000 elements in the work array.
void substitute_means() {
  const NonlinearRunSettings& run = nonlinear_run_settings();
  DataPassState& pass = data_pass_state();
  const int columns = run.column_map.count;
  const int row_length = values_per_case(run);
  const std::uint64_t marker = std::bit_cast<std::uint64_t>(missing_marker());
  put_text_at(16, 6, 49, " Substituting missing data with means; number of ");
  put_text_at(16, 55, 21, "substitutions:      0 ");
  pass.substitutions = 0;
  for (std::int32_t i = 1; i <= pass.rows_stored; ++i) {
    for (int j = 1; j <= columns; ++j) {
      double x = 0.0;
      get_matrix_value(i, j, row_length, x);
      // Compared by bits, as the marker was stored unchanged.
      if (std::bit_cast<std::uint64_t>(x) != marker) continue;
      put_matrix_value(i, j, row_length, pass.column(j).mean);
      ++pass.substitutions;
      char count[8];
      // The modulo keeps the number within the six columns of the display.
      std::snprintf(count, sizeof count, "%6d", static_cast<int>(pass.substitutions % 1000000));
      put_text_at(16, 70, 6, count);
    }
  }
  const SharedSettings& s = shared_settings();
  const int destination = s.word(kOutputDestination);
  if ((destination == 2 || destination == 3) && s.word(kReportStyle) > kReportStyleBrief) {
    char count[8];
    std::snprintf(count, sizeof count, "%6d", static_cast<int>(pass.substitutions % 1000000));
    clear_report_line();
    put_text_in_line(1, 63, " Overall, xxxxxx missing data values were substituted by means");
    put_text_in_line(11, 6, count);  // over the six x's, columns 11 to 16
    end_report_line();
  }
}

int load_case_data() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  DataPassState& pass = data_pass_state();
  show_data_pass_screen();
  // Must precede the pass, which only ever lowers the flag.
  all_values_in_work_array() = true;

  // Frequency weights repeat rows: the store is sized for the rows, not the cases.
  const std::int64_t rows = count_weighted_rows();
  if (rows < 0) {
    pass.state = kPassInterrupted;
    return 1;
  }
  // At least one row is allowed for, so that an empty selection still opens a store and is then
  // reported as too few cases.
  const std::int64_t elements = std::max<std::int64_t>(rows, 1) * values_per_case(run);
  // The range test comes first, so the narrowing cast is reached only when the count fits.
  if (elements > INT32_MAX || open_case_store(static_cast<std::int32_t>(elements)) != 0) {
    if (elements > INT32_MAX) show_error(message_text(48));
    return 1;
  }

  const int result = read_model_cases();
  if (result == 2) return 1;
  if (result == 0) {
    // By now the field holds the standard deviation of the dependent variable, which follows the
    // independent ones. Zero means all its values were equal, which for logit and probit happens
    // when only one of the two codes occurs.
    if (pass.column(model.independent_count + 1).sum_of_squares > 0.0) {
      if (model.missing_data_treatment == 2) substitute_means();
      // Copies the work array to the head of the store once the matrix has outgrown it, so that
      // fetch_matrix_value finds all elements in one place. Doing this before the substitution
      // would leave markers in the store.
      if (!all_values_in_work_array()) load_store_start(kWorkArrayValues, store_work_array());
      return 0;
    }
    pass.state = kPassNoVariance;
  }
  clear_rows(24, 1);
  sound_beep();
  if (pass.state == kPassTooFewCases) {
    show_error(" At least one variable has less than 2 valid cases.");
  } else if (model.model_type == kModelLogit || model.model_type == kModelProbit) {
    show_error(" The dependent variable has no variance; are codes correct?.");
  } else {
    show_error(" The dependent variable has no variance.");
  }
  return 1;
}

}  // namespace qta
