// The printed results blocks.
#include "modules/regression/results_print.h"

#include <cstdio>
#include <string>

#include "modules/regression/regression_records.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/output/module_utilities.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

namespace {

// Builds the regression results block, or a starred message block for a failed run, as
// fixed-column text in one shared report line. Each line is cleared, filled by column and then
// ended, so the order of these calls matters, and later writes may overlay blanks left in a
// template. The figures come from the summary, the regression settings and the run state.
// Resetting the summary marks its fields as not computed, and the number helpers turn that marker
// into a missing mark.
constexpr int kReportStyleBrief = 1;
constexpr std::uint8_t kIntoLine = 0x20;

// Both conditions must hold: a destination code of at least 2 and a style other than brief. The
// two print functions test this before they touch the report line.
bool printing() {
  const SharedSettings& s = shared_settings();
  return s.word(kOutputDestination) >= 2 && s.word(kReportStyle) != kReportStyleBrief;
}

void empty_lines(int n) {
  for (int k = 0; k < n; ++k) {
    clear_report_line();
    end_report_line();
  }
}

// The not-computed marker is compared separately, so a value must pass both tests to count as a
// number.
bool computed(double x) { return is_value8(x) != 0 && x != not_computed_marker8(); }

void put_integer(std::int32_t value, int width, int column) {
  std::int16_t count = 0, position = static_cast<std::int16_t>(column);
  format_integer_field(value, width, count, position, kIntoLine);
}

// A 4-byte value with decimals by size, or the missing mark.
void put_real4_auto(double x, int width, int column) {
  std::int16_t position = static_cast<std::int16_t>(column);
  // The test runs on the 8-byte value before narrowing, because the marker it is compared with is
  // 8-byte.
  put_real_auto_decimals(computed(x) ? static_cast<float>(x) : special_value4(-1), width, position, kIntoLine);
}

void put_real4_fixed(double x, int width, int decimals, int column) {
  std::int16_t count = 0, position = static_cast<std::int16_t>(column);
  put_real_in_field(computed(x) ? static_cast<float>(x) : special_value4(-1), width, decimals, count, position,
                    kIntoLine);
}

void put_real8_mark(double x, int column) {
  std::int16_t position = static_cast<std::int16_t>(column);
  // Unlike the 4-byte helpers, this passes x on unscreened, markers included.
  put_real8_or_marker(position, x);
}

void heading(bool upper) {
  const RegressionDefinition& d = regression_definition();
  clear_report_line();
  if (d.word(kRidgeWord) == 2) {
    put_text_in_line(1, 42, upper ? "RIDGE REGRESSION RESULTS (lambda=       ):"
                                  : "Ridge Regression Results (lambda=       ):");
    // Lambda fills the seven blanks of the template, columns 34 to 40, just before the closing
    // "):".
    put_real4_auto(static_cast<float>(d.lambda), 7, 34);
  } else {
    put_text_in_line(1, 28, upper ? "MULTIPLE REGRESSION RESULTS:" : "Multiple Regression Results:");
  }
  end_report_line();
  empty_lines(1);
}

void dependent_line(int dependent_position) {
  clear_report_line();
  put_text_in_line(1, 21, "Dependent Variable:  ");
  // The position is 1-based. The name starts at column 21, on the label's last blank.
  put_text_in_line(21, 8, regression_matrix_block().names.at(static_cast<std::size_t>(dependent_position - 1)).view());
  end_report_line();
}

void text_line(std::string_view text) {
  clear_report_line();
  put_text_in_line(1, static_cast<int>(text.size()), text);
  end_report_line();
}

// Ordered by stop reason, so reason n is entry n - 1; reordering would print the wrong text.
constexpr std::string_view kReasonTexts[] = {
    "reached maximum number of steps                  ", "no other F to enter exceeds specified limit      ",
    "no other F to remove is less than specified limit", "minimum tolerance less than specified limit      ",
    "no unexplained variance after next step          "};

}  // namespace

// Call before the summary is filled, since it overwrites every field. Fields left unfilled then
// fail computed() instead of printing stale figures.
void reset_printed_summary() { regression_definition().summary.fill(not_computed_marker8()); }

void print_regression_results(int step, int dependent_position, int stop_reason) {
  if (!printing()) return;
  const RegressionDefinition& d = regression_definition();
  const RegressionSettings& r = regression_settings();
  const auto& f = d.summary;
  print_report_header();
  empty_lines(1);
  heading(true);
  clear_report_line();
  if (r.method == kMethodStandard) {
    put_text_in_line(1, 35, "Variables were entered in one block");
  } else {
    put_text_in_line(1, 44, r.method == kMethodForward ? "Forward stepwise regression, no. of steps:  "
                                                        : "Backward stepwise regression, no. of steps: ");
    // The count is one less than the step number: step 4 prints 3, and step 1 prints 0.
    put_integer(step - 1, 2, 44);
  }
  end_report_line();
  empty_lines(2);
  dependent_line(dependent_position);
  // With an empty equation one sentence replaces the statistics, but the stop reason below is
  // still printed.
  if (regression_run_state().equation_size > 0) {
    const struct {
      std::string_view label;
      SummaryField field;
    } reals[] = {{"Multiple R:  ", kSumMultipleR},
                 {"Multiple R-Square:  ", kSumRSquare},
                 {"Adjusted R-Square:  ", kSumAdjustedRSquare}};
    for (const auto& line : reals) {
      clear_report_line();
      put_text_in_line(1, static_cast<int>(line.label.size()), line.label);
      put_real8_mark(f[line.field], 20);
      end_report_line();
    }
    clear_report_line();
    put_text_in_line(1, 20, r.md_mode <= kMdMeans ? "Number of cases:    " : "Minimum pairwise N: ");
    put_integer(r.valid_cases, 8, 20);
    end_report_line();
    clear_report_line();
    // The template leaves columns 4-5 and 7-14 for the degrees of freedom and 20-27 for F; p
    // starts at 42, on the last blank.
    put_text_in_line(1, 42, "F (  ,        )  =                    p < ");
    put_integer(regression_run_state().equation_size, 2, 4);
    // A marker must not be cast to an integer, so an uncomputed df leaves its columns blank.
    if (computed(f[kSumDf2])) put_integer(static_cast<std::int32_t>(f[kSumDf2]), 8, 7);
    put_real4_auto(f[kSumF], 8, 20);
    put_real4_fixed(f[kSumP], 8, 6, 42);
    end_report_line();
    clear_report_line();
    put_text_in_line(1, 28, "Standard Error of Estimate: ");
    put_real8_mark(f[kSumSee], 29);
    end_report_line();
    clear_report_line();
    put_text_in_line(1, 12, "Intercept:  ");
    if (d.intercept == kWithIntercept) {
      put_text_in_line(28, 10, "Std.Error:");
      put_text_in_line(49, 2, "t(");
      put_text_in_line(56, 4, ") = ");
      put_text_in_line(68, 4, "p < ");
      put_real8_mark(f[kSumIntercept], 14);
      put_real4_auto(f[kSumInterceptSe], 8, 39);
      if (computed(f[kSumDf2])) {
        // Only five columns, 51 to 55, lie between the brackets: 99999 is printed as a number,
        // 100000 as "infin".
        if (f[kSumDf2] > 99999.0)
          put_text_in_line(51, 5, "infin");
        else
          put_integer(static_cast<std::int32_t>(f[kSumDf2]), 5, 51);
      }
      put_real4_auto(f[kSumInterceptT], 6, 60);
      put_real4_fixed(f[kSumInterceptP], 8, 6, 71);
    } else {
      put_text_in_line(16, 20, "forced to 0 (origin)");
    }
    end_report_line();
  } else {
    text_line("There are no variables in the regression equation");
  }
  // Codes outside 1 to 5 print no reason line, which also keeps the index within the table.
  if (stop_reason >= 1 && stop_reason <= 5) text_line(kReasonTexts[stop_reason - 1]);
  empty_lines(2);
}

void print_failed_regression(int, int dependent_position, std::string_view stop_text) {
  if (!printing()) return;
  const ReportPageState& page = report_page_state();
  // A new header is started only when the current line is past 3 and still short of the page
  // length.
  if (page.current_line > 3 && page.current_line < page.page_length) print_report_header();
  empty_lines(1);
  heading(false);
  dependent_line(dependent_position);
  empty_lines(3);
  const std::string stars(60, '*');
  std::string text(stop_text.substr(0, 60));
  // Cut or padded to exactly 60 characters, the message matches the star rows; an empty text gives
  // a blank row between them.
  text.resize(60, ' ');
  for (const std::string& line : {stars, text, stars}) {
    clear_report_line();
    put_text_in_line(10, 60, line);
    end_report_line();
  }
  empty_lines(3);
}

}  // namespace qta
