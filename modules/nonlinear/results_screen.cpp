// The results screen, its fit summary, the printed summary and the menu.
#include "modules/nonlinear/results_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/nonlinear/case_listings.h"
#include "modules/nonlinear/estimation_records.h"
#include "modules/nonlinear/fit_summary.h"
#include "shell/stats/chi_square.h"
#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/loss.h"
#include "modules/nonlinear/model_parameters.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/nonlinear_work_area.h"
#include "modules/nonlinear/parameter_errors.h"
#include "modules/nonlinear/parameter_tables.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_special.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Runs the interactive results screen of a finished estimation and builds two of its tables. On
// entry the per-visit settings are reset and the case scores computed; then a loop draws the
// summary when needed, redraws the menu, reads a key and carries out the chosen item. The summary
// is also written to the report, at most once per visit. The scale setting and the p value live in
// g_visit and are shared by drawing and menu actions, while g_previous outlasts the visit and
// carries its loss and parameter count to the next one.
PreviousModel g_previous;
ResultsVisit g_visit;
// May stay null; the menu then treats a plot item as finished and just redraws the screen.
ResidualPlotHook g_plot_hook = nullptr;

// A loss above this is shown on the screen as the not-computed marker instead of a number.
constexpr double kScreenLossLimit = 1e20;
constexpr std::string_view kTooManyCases = " To review more than 2100 cases, save predicted/residuals. ";
constexpr std::string_view kInvalidScores = " Invalid function call; cannot compute pred./resid. scores.";
constexpr std::string_view kGraphError = " Error in graphics routine.";
constexpr std::string_view kTooFewValues = " Less than 3 valid values. ";
constexpr std::string_view kNprobError = " System error in routine: nprob. ";

struct MenuItem {
  char hot;
  std::string_view text;
};
// The position in this table is the item number minus one, and the screen positions, the
// availability test and the dispatch all rely on that number. Items 10 to 14 are also passed to
// the plot hook as plot codes, so reordering the rows changes what a key does.
constexpr MenuItem kItems[14] = {
    {'p', "p - Parameters & standard errors"},
    {'c', "c - Cov./corrs. of parameter est."},
    {'r', "r - Residuals"},
    {'e', "e - prEdicted values"},
    {'o', "o - Observed values"},
    {'m', "m - Means & standard deviations"},
    {'d', "d - Difference (prev.model)"},
    {'a', "a - scAle MS-error to 1:"},
    {'s', "s - Save predicted and residual values"},
    {'1', "1 - Distribution of residuals"},
    {'2', "2 - Normal prob. plot of residuals"},
    {'3', "3 - Half-normal prob. plot"},
    {'4', "4 - Predicted vs. observed values"},
    {'5', "5 - Predicted vs. residual values"},
};

// Items 1 to 9 fill rows 14 to 22 on the left, and items 10 to 14 fill rows 14 to 18 on the right:
// item 1 gives 13 + 1 and item 10 gives 4 + 10, both row 14.
int item_row(int item) { return item <= 9 ? 13 + item : 4 + item; }
int item_column(int item) { return item <= 9 ? 6 : 42; }

// Values fixed for one stay on the screen, gathered once so that each redraw and the printed
// summary use the same numbers. pending_print is the exception: it is cleared after the first
// drawing.
struct Visit {
  double loss = 0.0;
  float n_effective = 0.0f;
  OutcomeGroups groups;
  double ll0 = 0.0;
  bool pending_print = false;
};

bool logit_or_probit() {
  const std::int16_t t = nonlinear_model_settings().model_type;
  return t == kModelLogit || t == kModelProbit;
}

// Decides both what the menu shows and what a key may start. Covariances need standard errors and
// factors that are not singular, scaling needs standard errors, and the difference needs an
// earlier model that is still marked as set.
bool offered(int item) {
  const bool se = nonlinear_results_state().standard_errors_available != 0;
  if (item == 2) return se && error_factors() != ErrorFactors::singular;
  if (item == 8) return se;
  if (item == 7) return g_previous.set != 0;
  return true;
}

void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}
// Writes at the current output position, so it must directly follow the text it continues.
void put_here(std::string_view text) { put_text(static_cast<int>(text.size()), text); }

void line_text(int column, std::string_view text) { put_text_in_line(column, static_cast<int>(text.size()), text); }

void line_real(int column, double value, int width, int decimals) {
  std::int16_t count = 0;
  std::int16_t position = static_cast<std::int16_t>(column);
  format_real_field(value, width, decimals, count, position, field_flag::kIntoReportLine, false, 14);
}

void line_auto(int column, float value) {
  std::int16_t position = static_cast<std::int16_t>(column);
  put_real_auto_decimals(value, 8, position, field_flag::kIntoReportLine);
}

void line_integer(int column, std::int32_t value, int width) {
  std::int16_t count = 0;
  std::int16_t position = static_cast<std::int16_t>(column);
  format_integer_field(value, width, count, position, field_flag::kIntoReportLine);
}

double dependent_sd() {
  // The dependent variable is stored right after the independent ones, hence the 1-based column
  // independent_count + 1.
  return analysis_column_summary(nonlinear_model_settings().independent_count + 1).standard_deviation;
}

std::string_view loss_name(std::int16_t loss_type) {
  if (loss_type == kLossLeastSquares) return "least squares";
  if (loss_type == kLossMaximumLikelihood) return "maximum likelihood";
  return "";
}

// A statement over up to two screen rows from the column, "..." where a third would begin.
int put_statement_rows(int row, int column, std::string_view text) {
  // Text may run through column 76: from column 16 there is room for 61 characters. A statement
  // needing a third row shows 61, then 58 and the three dots. The returned row is the last one
  // used, which lets the caller place what follows.
  const std::size_t room = static_cast<std::size_t>(76 - column + 1);
  if (text.size() <= room) {
    put(row, column, text);
    return row;
  }
  put(row, column, text.substr(0, room));
  text.remove_prefix(room);
  if (text.size() <= room) {
    put(row + 1, column, text);
  } else {
    put(row + 1, column, text.substr(0, room - 3));
    put_here("...");
  }
  return row + 1;
}

// Strips blanks and semicolons in any mixture from the end, so \"a + b ; ;\" becomes \"a + b\"; an
// empty statement stays empty.
std::string_view statement_without_semicolon(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == ';')) s.remove_suffix(1);
  return s;
}

void draw_summary(const Visit& v) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const std::int16_t n = nonlinear_work_area().parameter_count;
  flush_keyboard();
  set_option_keys(0xFBFF);
  clear_rows(1, module_screen_rows());
  set_normal_colour();
  put(2, 6, "Results");
  put(5, 6, "Model is: ");
  set_highlight_colour();
  if (model.model_type == kModelUser) put_statement_rows(5, 16, statement_without_semicolon(run.model_statement.trimmed()));
  else put_here(model_type_text(model.model_type));
  set_normal_colour();
  if (logit_or_probit()) {
    const double nt = v.groups.total();
    for (int g = 0; g < 2; ++g) {
      std::string text = g == 0 ? "No. of 0 s: 12345678 (12345678%)" : "No. of 1 s: 12345678 (12345678%)";
      // Index 8 is the blank between the digit and the s, so the text reads 0's or 1's. The digit
      // runs in the text only hold the places of the fields: starting from column 45 they lie at
      // 57 and 67, where the numbers are written over them.
      text[8] = '\'';
      put(5 + g, 45, text);
      const double count = g == 0 ? v.groups.n0 : v.groups.n1;
      set_highlight_colour();
      show_real_auto_decimals_at(5 + g, 57, static_cast<float>(count), 8);
      // An empty total gives 0 percent instead of a division by zero.
      show_real_auto_decimals_at(5 + g, 67, static_cast<float>(nt > 0.0 ? 100.0 * count / nt : 0.0), 8);
      set_normal_colour();
    }
  }
  const ColumnMap& map = run.column_map;
  put(7, 6, "Dependent variable: ");
  set_highlight_colour();
  // The names are indexed from 0, so independent_count itself points to the dependent variable
  // after the independent ones. The clamp keeps the index inside the table.
  put_here(map.names[static_cast<std::size_t>(std::clamp<int>(model.independent_count, 0, kMaxStoredColumns - 1))].view());
  set_normal_colour();
  put(7, 45, "Independent variables: ");
  set_highlight_colour();
  show_integer_at(7, 68, model.independent_count, 2);
  set_normal_colour();

  int final_row = 8;
  int final_column = 45;
  int fit_row = 9;
  if (model.model_type == kModelUser) {
    put(8, 6, "Loss function: ");
    set_highlight_colour();
    // The user's loss statement may take one or two rows, so the rows below follow from the last
    // one used: a statement ending on row 8 puts the final value on row 9 and the fit on row 10.
    const int last = put_statement_rows(8, 21, statement_without_semicolon(run.loss_statement.trimmed()));
    set_normal_colour();
    final_row = last + 1;
    final_column = 6;
    fit_row = final_row + 1;
  } else {
    put(8, 6, "Loss function is: ");
    set_highlight_colour();
    std::string loss_text(loss_name(run.loss_type));
    // Padding to 18 characters wipes what remains of a longer name drawn there before.
    loss_text.resize(18, ' ');
    put(8, 24, loss_text);
    set_normal_colour();
  }
  put(final_row, final_column, "Final value: ");
  set_highlight_colour();
  std::int16_t position = 0;
  put_real8_or_marker(position, v.loss > kScreenLossLimit ? not_computed_marker8() : v.loss);
  set_normal_colour();

  if (run.loss_type == kLossLeastSquares || model.model_type == kModelUser) {
    const FitValues fit = compute_fit_values(v.loss, loss_sum_of_squares(), dependent_sd(), model.valid_cases,
                                             model.model_type, v.groups);
    put(fit_row, 6, "Proportion of variance accounted for: ");
    set_highlight_colour();
    position = 0;
    put_real8_or_marker(position, fit.proportion);
    if (fit.proportion_valid) {
      set_normal_colour();
      put_here("    R =");
      set_highlight_colour();
      position = 0;
      put_real8_or_marker(position, fit.r);
    }
    set_normal_colour();
  }
  if (logit_or_probit() && run.loss_type == kLossMaximumLikelihood) {
    put(9, 6, "-2*log(Likelihood):");
    // The marker is recognised by its bit pattern, not by a numeric comparison. Either a loss that
    // is not positive or a missing intercept-only value rules out the whole likelihood comparison.
    if (v.loss <= 0.0 || real8_bits(v.ll0) == real8_bits(not_computed_marker8())) {
      put_here(" (Cannot be computed)");
    } else {
      put(9, 26, "for this model = 12345678  intercept only: 12345678");
      set_highlight_colour();
      show_real_auto_decimals_at(9, 43, static_cast<float>(2.0 * v.loss), 8);
      show_real_auto_decimals_at(9, 69, static_cast<float>(2.0 * v.ll0), 8);
      set_normal_colour();
      put(10, 6, "Chi-square = 12345678, df = 123, p = 1.2345678");
      // The loss is the negative log-likelihood, so twice the drop from the intercept-only value
      // is the chi-square: 69.3 against 50.0 gives 38.6. Its degrees of freedom are n - 1, as the
      // intercept is in both models.
      const double chi = 2.0 * (v.ll0 - v.loss);
      // A negative cached_p means not yet computed. Later redraws in the same visit reuse the
      // value, which is valid because the loss and the parameter count do not change during the
      // visit.
      if (g_visit.cached_p < 0.0f) compute_chi_square_p(static_cast<float>(chi), static_cast<std::int16_t>(n - 1), g_visit.cached_p);
      set_highlight_colour();
      show_real_auto_decimals_at(10, 19, static_cast<float>(chi), 8);
      show_integer_at(10, 34, n - 1, 3);
      show_real_at(10, 43, widen_real4(g_visit.cached_p), 9, 7);
      set_normal_colour();
    }
  }
  draw_frame_with_rules(1, 1, 80, 23, 2, 11, 1);
  set_normal_colour();
}

void print_summary(const Visit& v) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const std::int16_t n = nonlinear_work_area().parameter_count;
  set_input_field_colour();
  std::string notice = " Printing ...";
  notice.resize(33, ' ');
  put(23, 6, notice);
  set_normal_colour();
  const ReportPageState& page = report_page_state();
  if (page.page_length - page.current_line < 20) print_module_report_header();
  skip_report_lines(1);
  clear_report_line();
  if (logit_or_probit()) {
    const double nt = v.groups.total();
    for (int g = 0; g < 2; ++g) {
      line_text(3, g == 0 ? "No. of 0 s: 12345678 (12345678%)" : "No. of 1 s: 12345678 (12345678%)");
      // The text starts in column 3, so its ninth character, the blank before the s, is column 11.
      line_text(11, "'");
      const double count = g == 0 ? v.groups.n0 : v.groups.n1;
      line_auto(15, static_cast<float>(count));
      line_auto(25, static_cast<float>(nt > 0.0 ? 100.0 * count / nt : 0.0));
      end_report_line();
    }
  }
  if (model.model_type == kModelUser) {
    line_text(1, "User defined loss function: LOSS = ");
    std::string_view text = run.loss_statement.trimmed();
    // The 35 characters of the heading end in column 35, so the statement goes on at 36. It is
    // placed character by character and broken wherever the limit falls, even inside a name;
    // continuation lines start at column 10.
    int column = 36;
    const int limit = page.line_width - 5;
    for (char c : text) {
      if (column > limit) {
        end_report_line();
        column = 10;
      }
      put_text_in_line(column++, 1, std::string_view(&c, 1));
    }
    end_report_line();
  } else {
    line_text(3, "Loss function is: ");
    line_text(21, loss_name(run.loss_type));
    end_report_line();
  }
  line_text(3, "Final value: ");
  line_real(16, v.loss, 12, 9);
  end_report_line();
  if (run.loss_type == kLossLeastSquares || model.model_type == kModelUser) {
    const FitValues fit = compute_fit_values(v.loss, loss_sum_of_squares(), dependent_sd(), model.valid_cases,
                                             model.model_type, v.groups);
    line_text(3, "Proportion of variance accounted for: ");
    std::int16_t position = 41;
    put_real8_or_marker(position, fit.proportion);
    if (fit.proportion_valid) {
      line_text(53, "    R =");
      line_real(60, fit.r, 12, 9);
    }
    end_report_line();
  }
  if (logit_or_probit() && run.loss_type == kLossMaximumLikelihood) {
    line_text(3, "-2*log(Likelihood):");
    if (v.loss <= 0.0 || real8_bits(v.ll0) == real8_bits(not_computed_marker8())) {
      line_text(22, " (Cannot be computed)");
      end_report_line();
    } else {
      line_text(22, "for this model = 12345678  intercept only: 12345678");
      line_auto(39, static_cast<float>(2.0 * v.loss));
      line_auto(65, static_cast<float>(2.0 * v.ll0));
      end_report_line();
      const double chi = 2.0 * (v.ll0 - v.loss);
      // The printed p is computed into a local, so printing neither reads nor fills the value
      // cached for the screen.
      float p = 1.0f;
      compute_chi_square_p(static_cast<float>(chi), static_cast<std::int16_t>(n - 1), p);
      line_text(3, "Chi-square = 12345678, df = 123, p = 1.2345678");
      line_auto(16, static_cast<float>(chi));
      line_integer(31, n - 1, 3);
      line_real(40, widen_real4(p), 8, 6);
      end_report_line();
    }
  }
  skip_report_lines(1);
}

void draw_menu(int highlighted) {
  for (int item = 1; item <= 14; ++item) {
    // Each item's area is cleared before the availability test, so an item that is no longer
    // offered disappears instead of leaving its old text.
    clear_span_at(item_row(item), item_column(item) - 1, 36);
    if (!offered(item)) continue;
    if (item == highlighted) set_input_field_colour();
    else set_normal_colour();
    put(item_row(item), item_column(item), kItems[item - 1].text);
  }
  set_normal_colour();
  put(13, 42, "Plots:");
  set_input_field_colour();
  put(23, 6, " select output; <esc> - previous ");
  set_normal_colour();
  draw_arrow_keys_hint(14, 1, 2);
}

int next_offered(int from, int step) {
  int item = from;
  for (int i = 0; i < 14; ++i) {
    // Steps around the circle of 14 items; adding 14 keeps the remainder from going negative. From
    // item 1 a step of -1 gives (1 - 1 - 1 + 14) % 14 + 1 = 14. The last of the 14 steps lands on
    // the starting item again, so the highlight stays put when nothing else is offered.
    item = (item - 1 + step + 14) % 14 + 1;
    if (offered(item)) return item;
  }
  return from;
}

// Gives a notice without stopping anything: the caller goes on to the listing or plot afterwards.
void too_many_cases_notice() {
  if (nonlinear_model_settings().valid_cases > kCaseListLimit) {
    sound_beep();
    show_error_and_wait(kTooManyCases);
  }
}

}  // namespace

PreviousModel& previous_model() { return g_previous; }
ResultsVisit& results_visit() { return g_visit; }
ResidualPlotHook& residual_plot_hook() { return g_plot_hook; }

// Besides showing YES or NO, this recomputes the scale factor that the parameter and covariance
// tables receive. It therefore has to run again after the choice is switched and before one of
// those tables is opened.
void show_scale_setting(double loss, std::int32_t valid_cases, std::int16_t n, std::int16_t choice, double& s) {
  set_highlight_colour();
  put(21, 32, choice == mse_choice::kNo ? "NO " : "YES");
  set_normal_colour();
  const NonlinearModelSettings& model = nonlinear_model_settings();
  // A user-defined model does not count as least squares here, whatever its stored loss type says.
  const bool least_squares = model.model_type != kModelUser && nonlinear_run_settings().loss_type == kLossLeastSquares;
  s = covariance_scale_factor(choice, loss, valid_cases, n, least_squares);
}

ResultSheet build_means_sheet() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const int rows = std::clamp<int>(run.values_before_loss, 0, kMaxStoredColumns);
  ResultSheet sheet;
  sheet.ld = kMaxStoredColumns;
  sheet.rows = rows;
  sheet.columns = 4;
  // The leading dimension is the full column limit, not the row count, so cells below the last row
  // exist and keep the missing code.
  sheet.values4.assign(static_cast<std::size_t>(sheet.ld) * 4, special_value4(-1));
  const double valid = model.valid_cases;
  // Converts a deviation with divisor n into one with divisor n - 1: 10 cases give sqrt(10 / 9) =
  // 1.054. With one case or none the factor is 0, which avoids the division and shows the
  // deviation as 0.
  const double correction = valid > 1.0 ? std::sqrt(valid / (valid - 1.0)) : 0.0;
  for (int r = 1; r <= rows; ++r) {
    const ColumnSummary c = analysis_column_summary(r);
    const double cells[4] = {c.mean, c.standard_deviation * correction, c.minimum, c.maximum};
    for (int col = 1; col <= 4; ++col) {
      sheet.values4[static_cast<std::size_t>(sheet.ld * (col - 1) + r - 1)] = static_cast<float>(cells[col - 1]);
    }
    sheet.row_labels.emplace_back(run.column_map.names[static_cast<std::size_t>(r - 1)].view());
  }
  sheet.heading_1.assign(4, std::string(8, ' '));
  sheet.heading_2 = {"  mean  ", "st. dev.", "minimum ", "maximum "};
  sheet.title[0] = "Means and Standard Deviations";
  sheet.title_width = 29;
  sheet.label_heading = "variable";
  sheet.visible_columns = 4;
  return sheet;
}

void show_means_sheet() {
  ResultSheet sheet = build_means_sheet();
  // A return of 1 means the sheet was left with Escape; after another ending key the code waits
  // for one more key.
  if (show_result_sheet(sheet) != 1) wait_key();
}

ResultSheet build_difference_sheet(double loss, std::int16_t n) {
  const bool least_squares = nonlinear_run_settings().loss_type == kLossLeastSquares;
  ResultSheet sheet;
  sheet.ld = kMaxStoredColumns;
  sheet.rows = 1;
  sheet.columns = least_squares ? 4 : 5;
  // Space for five columns is reserved even if four are shown, and cells not set below keep the
  // missing code.
  sheet.values4.assign(static_cast<std::size_t>(sheet.ld) * 5, special_value4(-1));
  auto set = [&](int column, double value) {
    sheet.values4[static_cast<std::size_t>(sheet.ld * (column - 1))] = static_cast<float>(value);
  };
  // For losses other than least squares the table is in units of -2*log(Likelihood), hence the
  // doubling: losses of 60 and 50 show a previous fit of 120 and a difference of 20.
  const double factor = least_squares ? 1.0 : 2.0;
  const bool both_positive = g_previous.loss > 0.0 && loss > 0.0;
  // Likelihood values are shown only if both losses are positive; otherwise the fit, the
  // difference and p stay missing, while the parameter counts are still filled in.
  if (least_squares || both_positive) {
    set(1, factor * g_previous.loss);
    set(3, factor * std::fabs(g_previous.loss - loss));
  }
  set(2, g_previous.parameter_count);
  // The difference in parameter counts is the degrees of freedom for p: 3 against 5 parameters
  // gives 2. Through the menu it is not 0, because results_screen withdraws the item when the
  // counts are equal.
  const int dn = std::abs(g_previous.parameter_count - n);
  set(4, dn);
  if (!least_squares && both_positive) {
    float p = 1.0f;
    compute_chi_square_p(static_cast<float>(2.0 * std::fabs(g_previous.loss - loss)), static_cast<std::int16_t>(dn), p);
    set(5, p);
  }
  sheet.row_labels = {"Value   "};
  sheet.heading_1 = {"Previous", "No. of  ", "        ", "Diffrnc.", "        "};
  sheet.heading_2 = {"  Fit   ", "Parmtrs.", "Diffrnc.", "No.Pars.", "   p    "};
  // The p heading is last, so cutting the lists to four entries drops exactly the column that
  // least squares lacks.
  sheet.heading_1.resize(static_cast<std::size_t>(sheet.columns));
  sheet.heading_2.resize(static_cast<std::size_t>(sheet.columns));
  sheet.title[0] = "Difference from previous model";
  if (!least_squares) sheet.title[1] = "Loss is -2*log(Likelihood)";
  sheet.title_width = 30;
  sheet.label_heading_first = least_squares ? "least   " : "Maximum ";
  sheet.label_heading = least_squares ? "squares " : "Likelhd.";
  sheet.column_formats = {0, -8, 0, -8, 0};
  sheet.column_formats.resize(static_cast<std::size_t>(sheet.columns));
  return sheet;
}

std::int16_t results_screen(double loss, float n_effective) {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  NonlinearResultsState& state = nonlinear_results_state();
  const std::int16_t n = nonlinear_work_area().parameter_count;

  // Standard errors need at least one degree of freedom and a positive sum of squares: 10
  // effective cases with 10 parameters leave 0 and switch them off. The flag is shared state, and
  // the menu availability depends on it.
  if (n_effective - n < 1.0f || loss_sum_of_squares() <= 0.0) state.standard_errors_available = 0;
  g_visit = ResultsVisit{};
  g_visit.mse_choice = run.loss_type == kLossMaximumLikelihood ? mse_choice::kYes : mse_choice::kNo;
  // Must be negative before the first drawing, since a value of 0 or more would be taken as an
  // already computed p.
  g_visit.cached_p = -1.0f;
  const DataDescription& description = data_description();
  // Case names are used only if they are 1 to 20 characters long and there are no more than 1900
  // valid cases.
  g_visit.case_names = description.has_case_names && description.case_name_length >= 1 &&
                       description.case_name_length <= 20 && model.valid_cases <= 1900;
  // With equal parameter counts the difference would have no degrees of freedom, so the earlier
  // model is withdrawn from the menu for this visit.
  if (g_previous.parameter_count == n) g_previous.set = 0;

  Visit v;
  v.loss = loss;
  v.n_effective = n_effective;
  const int destination = shared_settings().word(kOutputDestination);
  v.pending_print = destination == 2 || destination == 3;
  clear_rows(24, 2);
  set_output_position(23, 6);
  fill_cells(72, static_cast<char>(0xC4), colour_attribute(4));
  set_input_field_colour();
  put(23, 6, " Preparing output ");
  show_busy_marker();
  // The marker stays in place for models other than logit and probit, which have no outcome groups
  // to compute a value from.
  v.ll0 = not_computed_marker8();
  if (logit_or_probit()) {
    v.groups = count_outcome_groups();
    v.ll0 = v.groups.intercept_only_loss();
  }
  // A failed scores pass is reported but does not end the visit; the menu still opens.
  if (run_scores_pass() != 0) {
    sound_beep();
    show_error_and_wait(kInvalidScores);
  }

  bool redraw = true;
  int highlighted = 1;
  for (;;) {
    if (redraw) {
      draw_summary(v);
      if (v.pending_print && report_is_printed()) print_summary(v);
      // Cleared even when nothing was printed, so returning from a table does not print the
      // summary later.
      v.pending_print = false;
      redraw = false;
    }
    draw_menu(highlighted);
    // Runs on each pass, so a switched choice and its new factor are in place before the next key
    // is handled.
    if (state.standard_errors_available) {
      show_scale_setting(loss, model.valid_cases, n, g_visit.mse_choice, g_visit.scale);
    }
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    int item = 0;
    if (kind == 1) {
      if (key == scan_key::kUp) highlighted = next_offered(highlighted, -1);
      else if (key == scan_key::kDown) highlighted = next_offered(highlighted, 1);
      else if (key == scan_key::kLeft || key == scan_key::kRight) {
        // Left and right jump between the two columns on the same row: 1 and 10 pair up, as do 5
        // and 14. Items 6 to 9 would lead to 15 to 18, which do not exist, so the highlight stays.
        const int partner = highlighted <= 9 ? highlighted + 9 : highlighted - 9;
        if (partner >= 1 && partner <= 14 && offered(partner)) highlighted = partner;
      }
      continue;
    }
    if (key == '\r' || key == ' ') {
      item = highlighted;
    } else {
      // Setting this bit folds capitals to lower case, P (0x50) to p (0x70), and leaves the digits
      // 1 to 5 as they are because they already have it.
      const char c = static_cast<char>(key | 0x20);
      for (int i = 1; i <= 14; ++i) {
        if (kItems[i - 1].hot == c && offered(i)) item = i;
      }
    }
    if (item == 0) continue;
    highlighted = item;
    clear_rows(24, 2);
    switch (item) {
      case 1:
        show_parameter_table(n_effective, g_visit.mse_choice == mse_choice::kYes, g_visit.scale);
        redraw = true;
        break;
      case 2:
        // The summary is redrawn only on a return of 2; on other returns just the menu is drawn
        // again.
        redraw = show_parameter_covariances(g_visit.mse_choice == mse_choice::kYes, g_visit.scale) == 2;
        break;
      case 3:
      case 4:
      case 5:
        too_many_cases_notice();
        show_case_listing(item);
        redraw = true;
        break;
      case 6:
        show_means_sheet();
        redraw = true;
        break;
      case 7: {
        ResultSheet sheet = build_difference_sheet(loss, n);
        show_result_sheet(sheet);
        redraw = true;
        break;
      }
      case 8:
        // Alternates between 1 and 2: 1 % 2 + 1 = 2 and 2 % 2 + 1 = 1. No redraw is needed because
        // the setting is refreshed at the top of the loop.
        g_visit.mse_choice = static_cast<std::int16_t>(g_visit.mse_choice % 2 + 1);
        break;
      case 9:
        save_scores_and_rows();
        redraw = true;
        break;
      default: {
        too_many_cases_notice();
        // Code 1 redraws the screen, while 2, 3 and 9 each show their own message over the present
        // one. Other codes, such as 0 for an unknown plot, pass without effect.
        const int result = g_plot_hook ? g_plot_hook(item) : 1;
        if (result == 1) {
          redraw = true;
        } else if (result == 2) {
          sound_beep();
          show_error_and_wait(kGraphError);
        } else if (result == 3) {
          sound_beep();
          show_error_and_wait(kNprobError);
        } else if (result == 9) {
          sound_beep();
          show_error_and_wait(kTooFewValues);
        }
        break;
      }
    }
  }
  // Stored only after the loop, so that during the visit the difference item still compares with
  // the earlier model and not with this one.
  g_previous.set = 1;
  g_previous.loss = loss;
  g_previous.parameter_count = n;
  return 1;
}

}  // namespace qta
