// The estimation settings screen and the method menu.
#include "modules/nonlinear/estimation_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/estimation_settings_report.h"
#include "modules/nonlinear/fit_summary.h"
#include "modules/nonlinear/iteration_driver.h"
#include "modules/nonlinear/loss_context.h"
#include "modules/nonlinear/model_parameters.h"
#include "modules/nonlinear/nonlinear_fields.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "modules/nonlinear/parameter_tables.h"
#include "modules/nonlinear/quasi_newton.h"
#include "modules/nonlinear/results_screen.h"
#include "shell/data/value_list_editor.h"
#include "platform/video_memory.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/core/report_state.h"
#include "shell/core/number_special.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Runs the settings dialogue that leads from a prepared data set to a fitted model and its
// results. Entry sets the modes, the parameter count and the default vectors; the key loop then
// edits the run settings, the work area and this shared state in place. Start values and step
// sizes each have a mode: 1 lets the program refill the vector, 2 keeps what the user typed. Enter
// prints the settings if the report is on, refills default vectors, checks them, sets the
// evaluation context, estimates and opens the results, in that order.
EstimationScreenState g_screen_state;

constexpr float kStartValue = 0.1f;
constexpr float kMinimumCriterion = 1e-7f;
constexpr float kCriterionLimit = 10.0f;
constexpr float kLargeCriterionReplacement = 0.01f;
constexpr std::int16_t kDefaultIterations = 50;
constexpr int kRosenbrockLimit = 30;

constexpr std::string_view kTitle = "Model Estimation";
constexpr std::string_view kOptionTexts[] = {
    "i - maximum number of Iterations:", "c - Convergence criterion:", "s - select Start values:",
    "e - Estimation method:",            "p - initial steP size:",
};
constexpr std::string_view kMeansOption = "m - Means/Std.Dvs & frequency disributions";
constexpr std::string_view kKeysHint = " <cr>-estimate    <esc>-previous ";
// A plain character array without a terminating zero, so its length of 11 has to be passed
// wherever it is shown.
constexpr char kIterationsHint[] = {'5', ' ', static_cast<char>(0xF3), ' ', 'N', ' ', static_cast<char>(0xF3),
                                    ' ', '9', '9', '9'};
constexpr std::string_view kCriterionMessage = " Minimum = 0.0000001; maximum < 10.0.";
constexpr std::string_view kTooManyForMethod = " Too many parameters for this method; choose different method.";
constexpr std::string_view kStepsNotPositive = " Step sizes must be above 0; change the step sizes.";
constexpr std::string_view kStartDefault = ".1 for all parameters";
constexpr std::string_view kUserDefined = "user defined";

constexpr int kOptionRow = 15;
constexpr int kMeansRow = 22;

void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

void put_here(std::string_view text) { put_text(static_cast<int>(text.size()), text); }

// A number as short text: no point when integral, no trailing zeros.
std::string number_text(double value) {
  // The formatter writes into this buffer through the span given to set_number_format, so the
  // string must keep its 16 characters until format_real8 has run. The blanks around the number
  // are then cut; an all-blank buffer gives an empty string.
  std::string text(16, ' ');
  set_number_format(number_flag::kNoPointIfIntegral | number_flag::kStripZeros, 16, 6,
                    std::span<char>(text.data(), text.size()), 0, 14);
  format_real8(value);
  const std::size_t a = text.find_first_not_of(' ');
  const std::size_t b = text.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// A statement's text at the row and column, cut at column 76 with "...".
void put_statement(int row, int column, std::string_view statement) {
  // At column 16 there is room for 61 characters. A longer statement shows its first 58, and the
  // three dots then end exactly at column 76. The dots rely on the cursor standing just after the
  // text that was put.
  const int room = 76 - column + 1;
  if (static_cast<int>(statement.size()) <= room) {
    put(row, column, statement);
  } else {
    put(row, column, statement.substr(0, static_cast<std::size_t>(room - 3)));
    put_here("...");
  }
}

ColumnSummary column_summary(int column) { return analysis_column_summary(column); }

// The breakpoint of the piecewise model splits the cases by the dependent.
int breakpoint_column() { return nonlinear_model_settings().independent_count + 1; }

void show_iterations_value() {
  // Cleared first so that a shorter number leaves no digit of a longer one behind.
  clear_span_at(kOptionRow, 41, 4);
  set_highlight_colour();
  show_integer_at(kOptionRow, 41, nonlinear_run_settings().maximum_iterations, 3);
  set_normal_colour();
}

void show_criterion_value() {
  set_highlight_colour();
  show_real_at(kOptionRow + 1, 34, widen_real4(nonlinear_run_settings().convergence_criterion), 10, 7);
  set_normal_colour();
}

void show_start_text() {
  // The two texts differ in length, so without the clearing "user defined" would leave the tail of
  // the default text on the row.
  clear_span_at(kOptionRow + 2, 31, 40);
  set_highlight_colour();
  put(kOptionRow + 2, 31, g_screen_state.start_mode == 1 ? kStartDefault : kUserDefined);
  set_normal_colour();
}

void show_method_text() {
  clear_span_at(kOptionRow + 3, 30, 40);
  set_highlight_colour();
  put(kOptionRow + 3, 30, method_name(nonlinear_run_settings().method));
  set_normal_colour();
}

void show_step_text() {
  clear_span_at(kOptionRow + 4, 29, 40);
  set_highlight_colour();
  // In mode 1 the text depends on the current method, which is why choose_method redraws this row
  // as well as its own.
  if (g_screen_state.step_mode == 1) {
    FixedText<22> text;
    default_step_text(text, nonlinear_run_settings().method);
    put(kOptionRow + 4, 29, text.trimmed());
  } else {
    put(kOptionRow + 4, 29, kUserDefined);
  }
  set_normal_colour();
}

// Items 1 to 5 occupy rows 15 to 19. Item 6 stands apart on row 22, below the key hints and the
// second rule.
int option_row(int item) { return item <= 5 ? kOptionRow + item - 1 : kMeansRow; }
std::string_view option_text(int item) { return item <= 5 ? kOptionTexts[item - 1] : kMeansOption; }

void show_option(int item, bool highlighted) {
  if (highlighted) set_input_field_colour();
  else set_normal_colour();
  put(option_row(item), 6, option_text(item));
  set_normal_colour();
}

void draw_model_summary() {
  const NonlinearModelSettings& model = nonlinear_model_settings();
  const NonlinearRunSettings& run = nonlinear_run_settings();
  const ColumnMap& map = run.column_map;
  // The parameter count comes from the work area, so prepare_estimation_settings must have run
  // before the first drawing.
  const std::int16_t n = nonlinear_work_area().parameter_count;
  set_normal_colour();
  put(2, 6, kTitle);
  put(4, 6, "Model is: ");
  set_highlight_colour();
  if (model.model_type == kModelUser) put_statement(4, 16, run.model_statement.trimmed());
  else put_here(model_type_text(model.model_type));
  set_normal_colour();
  put(5, 6, "Number of parameters to be estimated: ");
  set_highlight_colour();
  put_here(std::to_string(n));
  set_normal_colour();
  if (model.model_type == kModelUser) {
    put(6, 6, "Loss function: ");
    set_highlight_colour();
    put_statement(6, 21, run.loss_statement.trimmed());
  } else {
    put(6, 6, "Loss function is: ");
    set_highlight_colour();
    put_here(loss_type_text(run.loss_type));
  }
  set_normal_colour();
  const int k = model.independent_count;
  put(7, 6, "Dependent variable: ");
  set_highlight_colour();
  // Names are held from index 0 while stored columns count from 1, so index k is the dependent,
  // the column just after the k independents. The counts' name, used further down, is at k + 1.
  if (k < kMaxStoredColumns) put_here(map.names[static_cast<std::size_t>(k)].view());
  set_normal_colour();
  if (model.model_type == kModelLogit || model.model_type == kModelProbit) {
    put(8, 6, "Codes: ");
    set_highlight_colour();
    put_here(number_text(widen_real4(run.first_code)) + " and " + number_text(widen_real4(run.second_code)));
    set_normal_colour();
    put_here(" (recoded to 0 and 1, resp.)");
  } else if (model.model_type == kModelPiecewiseLinear) {
    put(8, 6, "Breakpoint is: ");
    set_highlight_colour();
    put_here(g_screen_state.breakpoint_estimated ? std::string("estimated by program")
                                                 : number_text(widen_real4(run.breakpoint)));
    set_normal_colour();
  }
  put(9, 6, "Independent variables: ");
  set_highlight_colour();
  std::string list;
  for (int j = 0; j < k && j < kMaxStoredColumns; ++j) {
    std::string name(map.names[static_cast<std::size_t>(j)].trimmed());
    // Each name is tested with its trailing blank before it is added. The list starts at column
    // 23: with 38 characters already in it, a name of 8 gives 70 and still fits, while with 39 it
    // gives 71 and dots replace it and the rest.
    if (23 + static_cast<int>(list.size() + name.size()) + 1 > 70) {
      list += "...";
      break;
    }
    list += name + " ";
  }
  put_here(list);
  set_normal_colour();
  put(10, 6, model.missing_data_treatment == 2 ? "Missing data are substituted by means"
                                               : "Missing data are casewise deleted ");
  if ((model.model_type == kModelLogit || model.model_type == kModelProbit) &&
      model.input_contents == kInputCodesAndCounts) {
    put(11, 6, "The data file contains frequencies and counts (counts ");
    put(12, 6, "stored in ");
    set_highlight_colour();
    if (k + 1 < kMaxStoredColumns) put_here(map.names[static_cast<std::size_t>(k + 1)].trimmed());
    set_normal_colour();
    put_here(")");
  }
  put(13, 6, "Number of valid cases: ");
  set_highlight_colour();
  put_here(std::to_string(model.valid_cases));
  set_normal_colour();
  const EstimationDataSource& source = estimation_data_source();
  // Without a source the valid cases stand for the distinct ones, and the weighting note below is
  // then left out.
  const std::int32_t distinct = source.distinct_cases ? source.distinct_cases() : model.valid_cases;
  if (distinct != model.valid_cases) put_here("      (before weighting: " + std::to_string(distinct) + ")");
}

void draw_screen(int highlighted) {
  // Repaints everything from the current settings, so the caller can use it after anything that
  // has covered the screen. Order matters here: the frame and rules go down first and the values
  // are written over the option rows last.
  clear_rows(1, module_screen_rows());
  set_frame_colour();
  draw_frame(1, 1, 80, 23, 1);
  set_frame_colour();
  draw_horizontal_line(static_cast<char>(0xC3), static_cast<char>(0xC4), static_cast<char>(0xB4), 14, 1, 80);
  set_normal_colour();
  draw_model_summary();
  for (int item = 1; item <= 6; ++item) show_option(item, item == highlighted);
  show_iterations_value();
  show_criterion_value();
  show_start_text();
  show_method_text();
  show_step_text();
  set_input_field_colour();
  put(20, 6, kKeysHint);
  set_frame_colour();
  draw_horizontal_line(static_cast<char>(0xC3), static_cast<char>(0xC4), static_cast<char>(0xB4), 21, 1, 80);
  set_normal_colour();
}

void edit_iterations() {
  NonlinearRunSettings& run = nonlinear_run_settings();
  std::int32_t value = run.maximum_iterations;
  // Seventeen cells from column 41 reach column 57, which also removes a range hint left at
  // columns 46 to 56 by an earlier entry.
  clear_span_at(kOptionRow, 41, 17);
  // A nonzero return from the field and a number outside 5 to 999 both end in the default of 50,
  // not in the previous limit. Entering 4 therefore beeps, shows the hint and stores 50.
  if (edit_integer_field(kOptionRow, 41, 4, value, FieldErrorPlace{kOptionRow, 46}) != 0) {
    run.maximum_iterations = kDefaultIterations;
  } else if (value < 5 || value > 999) {
    sound_beep();
    set_inverse_prompt_colour();
    put_text_at(kOptionRow, 46, 11, std::string_view(kIterationsHint, 11));
    set_normal_colour();
    run.maximum_iterations = kDefaultIterations;
  } else {
    run.maximum_iterations = static_cast<std::int16_t>(value);
  }
  // Clears just the number's cells, so the range hint beside it stays readable.
  clear_span_at(kOptionRow, 41, 4);
  show_iterations_value();
}

void edit_criterion() {
  NonlinearRunSettings& run = nonlinear_run_settings();
  double value = widen_real4(run.convergence_criterion);
  // Here a nonzero return keeps the old criterion, unlike the iteration limit, which falls back to
  // its default.
  if (edit_real_field(kOptionRow + 1, 34, 10, 7, 4, value, FieldErrorPlace{kOptionRow + 1, 45}) == 0) {
    const float c = static_cast<float>(value);
    // The test is made on the value after narrowing to float, since that is what gets stored.
    // Writing the upper bound as a negated "less than" also catches NaN. An entry of 0 becomes
    // 0.0000001, and 10 becomes 0.01.
    if (c < kMinimumCriterion || !(c < kCriterionLimit)) {
      clear_rows(24, 2);
      sound_beep();
      set_inverse_prompt_colour();
      put(24, 1, kCriterionMessage);
      set_normal_colour();
      run.convergence_criterion = c < kMinimumCriterion ? kMinimumCriterion : kLargeCriterionReplacement;
    } else {
      run.convergence_criterion = c;
    }
  }
  show_criterion_value();
}

// The start values or the step sizes in the value-list editor.
void edit_parameter_values(std::array<double, kMaxParameters>& values, std::string_view title) {
  // The editor works on floats while the work area holds doubles, so the values pass through a
  // float list and back. All n values make that trip, including those the user leaves alone, and
  // lose any digits beyond float precision.
  NonlinearWorkArea& ws = nonlinear_work_area();
  const auto n = static_cast<std::size_t>(ws.parameter_count);
  build_parameter_names(g_screen_state.parameter_names, "Breakpnt");
  bool breakpoint = false;
  const int named = std::min<int>(model_parameter_count(breakpoint), kMaxParameters);
  // Numbers the items from 1, capped at the capacity of the arrays so that a larger model count
  // cannot write past them.
  for (int j = 0; j < named; ++j) g_screen_state.item_numbers[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j + 1);
  std::array<float, kMaxParameters> list{};
  for (std::size_t k = 0; k < n; ++k) list[k] = static_cast<float>(values[k]);
  // The whole screen is saved before the editor opens and restored after it, so the caller has
  // just its own text row to redraw.
  save_whole_screen();
  std::int16_t decimals = 0;
  edit_value_list(1, g_screen_state.item_numbers, list, ws.parameter_count, 0, g_screen_state.parameter_names,
                  g_screen_state.common_used, g_screen_state.common_value, decimals, title,
                  static_cast<int>(title.size()), 1);
  pop_screen_area();
  for (std::size_t k = 0; k < n; ++k) values[k] = widen_real4(list[k]);
}

void choose_method() {
  // Cleared before the menu opens, so the mark is gone even if the user escapes or the choice is
  // refused.
  previous_model().set = 0;
  // The menu works on a copy. The stored method changes after the limit test has passed, so a
  // refusal or Escape leaves it as it was.
  std::int16_t method = nonlinear_run_settings().method;
  if (choose_estimation_method(method) != 0) return;
  if ((method == 6 || method == 7) && nonlinear_work_area().parameter_count > kRosenbrockLimit) {
    sound_beep();
    show_error_and_wait(kTooManyForMethod);
    return;
  }
  // Updates the method, the recorded default step and both texts, but not the step vector itself.
  // That is refilled by apply_default_settings when the estimation starts.
  nonlinear_run_settings().method = method;
  g_screen_state.default_step = default_step_size(method);
  show_method_text();
  show_step_text();
}

// The checks made again when the estimation starts: the Rosenbrock limit
// and step sizes above 0. 0 when the estimation may start.
int check_before_estimation() {
  const NonlinearWorkArea& ws = nonlinear_work_area();
  const std::int16_t method = nonlinear_run_settings().method;
  // Tested again because prepare_estimation_settings keeps whatever method it finds in the run
  // settings, and the present model may have more than 30 parameters.
  if ((method == 6 || method == 7) && ws.parameter_count > kRosenbrockLimit) {
    sound_beep();
    show_error_and_wait(kTooManyForMethod);
    return 1;
  }
  for (int k = 0; k < ws.parameter_count; ++k) {
    // The negated comparison rejects NaN as well as zero and negative steps. Default steps can
    // fail too: for an estimated breakpoint the step is a tenth of the dependent's range, which is
    // 0 when the dependent is constant.
    if (!(ws.step_sizes[static_cast<std::size_t>(k)] > 0.0)) {
      sound_beep();
      show_error_and_wait(kStepsNotPositive);
      return 1;
    }
  }
  return 0;
}

}  // namespace

EstimationScreenState& estimation_screen_state() { return g_screen_state; }

// Resets the modes on entry, so user-defined vectors from an earlier visit do not survive, while
// the method and criterion in the run settings do. The modes, the breakpoint flag and the
// parameter count must all be set before the final call, which reads them to fill the vectors.
void prepare_estimation_settings() {
  EstimationScreenState& s = g_screen_state;
  s.default_step = default_step_size(nonlinear_run_settings().method);
  s.start_mode = 1;
  s.step_mode = 1;
  s.common_value = 0.0f;
  s.common_used = 0;
  bool breakpoint = false;
  const std::int16_t n = model_parameter_count(breakpoint);
  s.breakpoint_estimated = breakpoint;
  // Clamped to the vectors' capacity, because later loops and fills use this count as their bound.
  nonlinear_work_area().parameter_count = static_cast<std::int16_t>(std::clamp<int>(n, 0, kMaxParameters));
  apply_default_settings();
}

void apply_default_settings() {
  const EstimationScreenState& s = g_screen_state;
  NonlinearWorkArea& ws = nonlinear_work_area();
  const auto n = static_cast<std::size_t>(ws.parameter_count);
  const double step = default_step_size(nonlinear_run_settings().method);
  // The dependent's statistics are needed just for an estimated breakpoint; otherwise zeros are
  // held and not used.
  const ColumnSummary b = s.breakpoint_estimated ? column_summary(breakpoint_column()) : ColumnSummary{};
  if (s.step_mode == 1) {
    std::fill_n(ws.step_sizes.begin(), n, step);
    // An estimated breakpoint is the last parameter, so its element is overwritten after the
    // uniform fill. It is on the dependent's scale, so its step is a tenth of the range: a
    // dependent running from 10 to 50 gives 4. The test of n keeps the index from going below 0.
    if (s.breakpoint_estimated && n > 0) ws.step_sizes[n - 1] = (b.maximum - b.minimum) / 10.0;
  }
  if (s.start_mode == 1) {
    std::fill_n(ws.start_values.begin(), n, static_cast<double>(kStartValue));
    // The breakpoint starts at the dependent's mean, inside the data, where the common start of
    // 0.1 might lie outside it.
    if (s.breakpoint_estimated && n > 0) ws.start_values[n - 1] = b.mean;
  }
}

std::int16_t choose_estimation_method(std::int16_t& method) {
  static constexpr std::string_view kItems[] = {
      "1 - quasi-Newton",
      "2 - Simplex",
      "3 - Simplex and quasi-Newton",
      "4 - Hooke-Jeeves pattern moves",
      "5 - Hooke-Jeeves and quasi-Newton",
      "6 - Rosenbrock pattern search",
      "7 - Rosenbrock and quasi-Newton",
  };
  constexpr int kRow = 5;
  constexpr int kColumn = 18;
  constexpr int kWidth = 56;
  constexpr int kHeight = 14;
  // The menu order and the stored codes differ in the first two places: item 1, quasi-Newton, is
  // code 2, and item 2, Simplex, is code 1. From 3 on they agree. The swap is its own inverse, so
  // both lambdas must be changed together.
  auto item_of = [](std::int16_t code) { return code == 2 ? 1 : code == 1 ? 2 : static_cast<int>(code); };
  auto code_of = [](int item) { return static_cast<std::int16_t>(item == 1 ? 2 : item == 2 ? 1 : item); };
  // A stored code outside the menu is pulled to its nearest end, so that the highlight lands on an
  // item.
  int current = std::clamp(item_of(method), 1, kMethodCount);

  open_window(kRow, kColumn, kWidth, kHeight, 1);
  set_normal_colour();
  put(kRow + 1, kColumn + 3, "Select estimation method:");
  put(kRow + 11, kColumn + 3, "(NOTE: Only methods that include quasi-Newton will");
  put(kRow + 12, kColumn + 3, "yield standard errors for parameters)");
  auto draw = [&] {
    for (int item = 1; item <= kMethodCount; ++item) {
      if (item == current) set_input_field_colour();
      else set_normal_colour();
      put(kRow + 2 + item, kColumn + 5, kItems[item - 1]);
    }
    set_normal_colour();
  };
  // Stays 1 unless a choice is made, so Escape reports no choice and leaves the caller's method
  // untouched.
  std::int16_t result = 1;
  for (;;) {
    draw();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind == 1) {
      // The highlight wraps, from item 1 up to item 7 and from item 7 down to item 1.
      if (key == scan_key::kUp) current = current == 1 ? kMethodCount : current - 1;
      if (key == scan_key::kDown) current = current == kMethodCount ? 1 : current + 1;
      continue;
    }
    // A digit chooses at once, without Enter: pressing 2 selects Simplex and stores code 1. Enter
    // takes the highlighted item, and other characters are ignored.
    if (key >= '1' && key <= '7') current = key - '0';
    else if (key != '\r') continue;
    method = code_of(current);
    result = 0;
    break;
  }
  // Both the choice and Escape leave the loop by a break, so this one call removes the window in
  // either case.
  pop_screen_area();
  return result;
}

std::int16_t estimation_screen() {
  // Done once per visit, outside the loop, so settings and user-defined values remain when the
  // user comes back from the results.
  prepare_estimation_settings();
  int highlighted = 1;
  for (;;) {
    draw_screen(highlighted);
    // Keys until Enter (estimate) or an option that needs the screen drawn again.
    bool estimate = false;
    for (;;) {
      std::uint8_t key = 0;
      const int kind = read_key_code(key);
      // Escape leaves at once, without estimating.
      if (kind == 2) return 1;
      if (kind == 1) {
        if (key == scan_key::kUp || key == scan_key::kDown) {
          show_option(highlighted, false);
          highlighted = key == scan_key::kUp ? (highlighted == 1 ? 6 : highlighted - 1) : (highlighted == 6 ? 1 : highlighted + 1);
          show_option(highlighted, true);
        }
        continue;
      }
      if (key == '\r') {
        estimate = true;
        break;
      }
      int item = 0;
      switch (key | 0x20) {
        case 'i': item = 1; break;
        case 'c': item = 2; break;
        case 's': item = 3; break;
        case 'e': item = 4; break;
        case 'p': item = 5; break;
        case 'm': item = 6; break;
        default: item = key == ' ' ? highlighted : 0; break;
      }
      if (item == 0) continue;
      show_option(highlighted, false);
      highlighted = item;
      show_option(highlighted, true);
      if (item == 1) edit_iterations();
      else if (item == 2) edit_criterion();
      else if (item == 3) {
        // The key toggles. Going to mode 2 opens the editor on the current values, and going back
        // to 1 overwrites them with defaults. Changing user values a second time therefore takes
        // two presses, and the editor then starts from the defaults.
        g_screen_state.start_mode = g_screen_state.start_mode == 1 ? 2 : 1;
        if (g_screen_state.start_mode == 2) edit_parameter_values(nonlinear_work_area().start_values, "Start Values");
        else apply_default_settings();
        show_start_text();
      } else if (item == 4) {
        choose_method();
      } else if (item == 5) {
        // Works like the start values: the mode must be switched before either call, because
        // apply_default_settings refills just the vectors whose mode is 1.
        g_screen_state.step_mode = g_screen_state.step_mode == 1 ? 2 : 1;
        if (g_screen_state.step_mode == 2) edit_parameter_values(nonlinear_work_area().step_sizes, "Step Sizes");
        else apply_default_settings();
        show_step_text();
      } else {
        show_output_status(20, 6, 1);
        ResultSheet sheet = build_means_sheet();
        show_result_sheet(sheet);
        wait_key();
        // The result sheet has covered the screen. Leaving the inner loop with estimate still
        // false makes the outer loop draw it again.
        break;
      }
    }
    if (!estimate) continue;

    if (report_is_printed()) {
      set_input_field_colour();
      put(20, 6, " Printing ...");
      set_normal_colour();
      print_estimation_settings(g_screen_state.start_mode == 2, g_screen_state.step_mode == 2,
                                g_screen_state.parameter_names);
    }
    // The method may have changed since the vectors were last filled, so default steps are
    // refreshed here, before they are checked. Vectors in mode 2 are left alone.
    apply_default_settings();
    if (check_before_estimation() != 0) continue;
    // Set after the checks and before the run, because the context takes a snapshot of the
    // parameter count, method and loss type as they are now.
    set_case_evaluation_context(1);
    double loss = 0.0;
    // Any other result goes back to the settings screen with the settings kept.
    if (run_estimation(loss) != run_result::kShowResults) continue;
    NonlinearWorkArea& ws = nonlinear_work_area();
    // Without standard errors the Hessian factors are not touched. As the method menu notes,
    // methods that do not include quasi-Newton yield none.
    if (nonlinear_results_state().standard_errors_available) {
      std::array<double, kPackedCapacity> scratch{};
      repack_hessian_factors(ws.parameter_count, scratch, ws.quasi_newton.hessian);
      prepare_error_factors();
    }
    // The effective N may exceed the stored rows for grouped input, so it is passed on separately
    // from the case-number table, which follows the rows.
    const float n_effective = effective_case_count();
    fill_case_number_table();
    // A return of 1 ends the visit; any other value shows the settings again for another
    // estimation.
    if (results_screen(loss, n_effective) == 1) return 1;
  }
}

}  // namespace qta
