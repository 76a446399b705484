// The descriptive-statistics run.
#include "modules/nonparametrics/descriptive_statistics_run.h"

#include <algorithm>

#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

// Computes descriptive statistics for a list of variables and shows them as a sheet. For each
// variable one pass over the cases feeds both the stored values and the running moments, and
// describe_values makes a row from the two. The sheet is then built from the finished rows and
// shown in a loop, where F8 switches the width of the mode column without reading the data again.
// copy_descriptive_to_sheet must set the sheet's dimensions before swap_mode_column_width sizes
// the cell texts from them.
constexpr int kModeColumn = 4;

std::string percentile_heading(float p) {
  std::string t = auto_real_text(p, 6);
  // The automatic form of a whole percentile carries its decimals; the
  // heading keeps the field as written.
  return padded_text(t + "th", 8);
}

}  // namespace

void copy_descriptive_to_sheet(const std::vector<DescriptiveRow>& rows, ResultSheet& sheet, bool wide_mode) {
  const int n = static_cast<int>(rows.size());
  sheet.eight_byte = true;
  // Kept at 1 or more so that the arrays sized from it are not empty when there are no rows.
  sheet.ld = std::max(n, 1);
  sheet.rows = n;
  sheet.columns = kDescriptiveColumns;
  sheet.values8.assign(static_cast<std::size_t>(sheet.ld) * kDescriptiveColumns, special_value8(-3));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < kDescriptiveColumns; ++c) {
      const double v = rows[static_cast<std::size_t>(r)].column[static_cast<std::size_t>(c)];
      // The mark is recognised by its 4-byte bits, so the value is narrowed before the test. The
      // sheet therefore shows 4-byte precision even in 8-byte cells: a sum of 16777217 appears as
      // 16777216.
      const float rounded = static_cast<float>(v);
      // Column-major, with both indices from 0: with ld 3, row 1 of column 4 lands at 4 * 3 + 1 =
      // 13.
      sheet.values8[static_cast<std::size_t>(c) * static_cast<std::size_t>(sheet.ld) + static_cast<std::size_t>(r)] =
          is_not_computed(rounded) ? special_value8(-1) : static_cast<double>(rounded);
    }
  sheet.column_formats.assign(kDescriptiveColumns, 0);
  sheet.column_formats[1] = kCountColumnFormat;
  sheet.column_formats[4] = kCountColumnFormat;
  // kModeColumn counts from 1, as text_at expects, while the formats are indexed from 0.
  sheet.column_formats[kModeColumn - 1] = kTextColumnFormat;
  swap_mode_column_width(rows, sheet, wide_mode);
}

void swap_mode_column_width(const std::vector<DescriptiveRow>& rows, ResultSheet& sheet, bool wide_mode) {
  sheet.cell_length = wide_mode ? 16 : 8;
  // Every cell text is rebuilt as blanks of the new length, so texts put there earlier are lost;
  // the mode column is then filled again from the rows.
  sheet.cell_texts.assign(static_cast<std::size_t>(sheet.ld) * kDescriptiveColumns,
                          std::string(static_cast<std::size_t>(sheet.cell_length), ' '));
  for (std::size_t r = 0; r < rows.size(); ++r)
    sheet.text_at(static_cast<int>(r) + 1, kModeColumn) =
        padded_text(wide_mode ? rows[r].mode_text_wide : rows[r].mode_text, static_cast<std::size_t>(sheet.cell_length));
}

ResultSheet descriptive_sheet(const std::vector<DescriptiveRow>& rows, const std::vector<std::string>& names,
                              float lower_percentile, float upper_percentile, bool wide_mode) {
  ResultSheet sheet = nonpar_sheet();
  copy_descriptive_to_sheet(rows, sheet, wide_mode);
  for (std::size_t r = 0; r < rows.size(); ++r) sheet.row_labels.push_back(padded_text(r < names.size() ? names[r] : "", 8));
  sheet.title = {"Descriptive Statistics", "", ""};
  sheet.label_heading_first = "variable";
  // Both heading lists follow the column indices of describe_values, so a column moved there must
  // move here too: entry 4, "freq-cy" over "of mode", heads c[4].
  sheet.heading_1 = {"        ", "        ", "        ", "        ", "freq-cy ", "        ", "        ",
                     percentile_heading(lower_percentile), percentile_heading(upper_percentile), "geometrc",
                     "harmonic", "        ", "        ", "average ", "        ", "quartile", "        ",
                     "        ", "        "};
  sheet.heading_2 = {"  mean  ", "valid N ", " median ", "  mode  ", "of mode ", "minimum ", "maximum ",
                     "percentl", "percentl", "  mean  ", "  mean  ", "std.dev.", "variance", "deviatn.",
                     " range  ", " range  ", "skewness", "kurtosis", "  sum   "};
  sheet.graph_mode = -1;
  sheet.options = kSheetOptionsEightByte;
  return sheet;
}

int run_descriptive_statistics(DescriptiveInput& in) {
  // Variables beyond the limit are left out of the run without a message.
  const std::size_t count = std::min<std::size_t>(in.variables.size(), kMostDescriptiveVariables);
  in.rows.clear();
  // Declared outside the loop so that the warning appears once, even if several variables reach
  // the limit.
  bool warned = false;
  for (std::size_t k = 0; k < count; ++k) {
    const int variable = in.variables[k];
    const double missing = k < in.missing_codes.size() ? in.missing_codes[k] : 0.0;
    const std::string name = k < in.names.size() ? in.names[k] : std::string();
    show_progress_box(4, 59, " Processing variable " + squeezed_name(name));
    RunningMoments moments;
    std::vector<float> values;
    std::int32_t valid = 0;
    const int stopped = pass_over_cases(
        [&](std::int32_t, std::span<const std::byte> record, std::int32_t repeats) {
          const double x = case_value8(record, variable);
          if (!valid_value(x, missing)) return true;
          // A case with 3 repeats is stored and counted three times, which keeps values.size()
          // equal to moments.n as describe_values needs.
          for (std::int32_t r = 0; r < repeats; ++r) {
            // Tested before each store, so a case with repeats may be taken in part, but the
            // values and the moments still agree.
            if (static_cast<int>(values.size()) >= kMostDescriptiveValues) {
              if (!warned) warn_too_many_cases(warned);
              return false;
            }
            ++valid;
            // The order statistics work on this rounded 4-byte copy, while the moments take the
            // full 8-byte x.
            values.push_back(static_cast<float>(x));
            add_running_value(moments, x);
          }
          return true;
        },
        true);
    // Rows of variables already finished stay in in.rows, but no sheet is shown.
    if (stopped != 0) return 1;
    show_progress_note("Read " + integer_text(valid, 5) + "  cases; sorting ....  ");
    // The vector is moved from, so it must not be used after this; each variable starts with a new
    // one.
    in.rows.push_back(describe_values(moments, std::move(values), in.lower_percentile, in.upper_percentile));
  }
  bool wide = false;
  std::vector<std::string> names(in.names);
  names.resize(count);
  for (;;) {
    // The sheet is made afresh on each turn, so changes made to the previous one are not carried
    // over.
    ResultSheet sheet = descriptive_sheet(in.rows, names, in.lower_percentile, in.upper_percentile, wide);
    // Replaces the options set by descriptive_sheet, which has no access to the batch setting.
    sheet.options = static_cast<std::int16_t>(kSheetOptionsEightByte | (in.batch ? kSheetBatchFlag : 0));
    sheet.graph_hook = in.histogram_hook;
    // A result of 1 is the way out of the loop; after any other result the sheet is shown again,
    // with the other mode width if F8 ended it.
    if (show_nonpar_sheet(sheet) == 1) return 1;
    if (sheet.ending_key == key_code::scan_code(key_code::kF8)) wide = !wide;
  }
}

}  // namespace qta
