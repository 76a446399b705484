// The estimation screen. The stepwise frame runs from row 1, column 2, 73
// wide; the summary cells of steps 1..60 are 16 columns apart from column 8,
// four to a row from row 7.
#include "modules/regression/estimation_driver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "modules/regression/estimation_steps.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/residual_screen.h"
#include "modules/regression/results_sheets.h"
#include "modules/regression/results_print.h"
#include "modules/regression/results_screen.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_runs.h"
#include "shell/screen/screen_numbers.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Runs the estimation for one dependent after another and shows its course on the screen. Control
// passes from the work matrix and the pair check to the entry of the independents, then, for the
// stepwise methods, to the step loop, and last to the results and the residual analysis. The
// calculations draw nothing themselves: they call back into lambdas that update the step frame and
// the busy marker of the current dependent. Their outcome returns in an EstimationStop; one marked
// as an error is shown and printed, and the loop goes on with the next dependent.
constexpr int kSummaryCells = 60;

// Cuts a longer text and fills a shorter one with blanks, so a message written at full row width
// covers whatever stood on that row.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

bool to_report() { return shared_settings().word(kOutputDestination) > 1; }
// Needs both the printing mode 2 and a destination above 1; in this state error_exit and the
// stepwise summary wait for no key.
bool batch_printing() { return regression_definition().word(kPrintingModeWord) == 2 && to_report(); }

// Takes a position counted from 1. Entries of the independents list can carry a sign, so show_step
// passes the absolute value.
std::string name_of(int position) {
  return std::string(regression_matrix_block().names[static_cast<std::size_t>(position - 1)].trimmed());
}

struct StepFrame {
  int rows = 10;
  // One cell width left of column 8, because show_step advances before it writes: the first step
  // gives -8 + 16 = 8.
  int cell_column = -8;
  int cell_row = 7;
};

void draw_stepwise_frame(const StepFrame& f, int dependent) {
  const bool forward = regression_settings().method == kMethodForward;
  draw_frame(1, 2, 73, f.rows - 1, 1);
  set_normal_colour();
  const std::string_view head = forward ? "Forward Stepwise Regression; dependent variable:"
                                        : "Backward Stepwise Regression; dependent variable:";
  put_text_at(3, 4, static_cast<int>(head.size()), head);
  set_highlight_colour();
  const std::string name = name_of(dependent);
  // Column 54 clears both headings: the longer one, for backward, has 49 characters from column 4
  // and so ends in column 52.
  put_text_at(3, 54, static_cast<int>(std::min<std::size_t>(8, name.size())), name);
  set_normal_colour();
  // The gaps in these labels hold the numbers written by show_step, so both must change together.
  // In the forward line "F-to enter:" ends in column 26 and its value starts in column 28.
  const std::string_view line5 = forward ? "Step:       F-to enter:         min toler:         multiple R:"
                                         : "Step:       F-to remove:           multiple R:";
  put_text_at(5, 4, static_cast<int>(line5.size()), line5);
  const std::string_view line6 = forward ? "Variables (E)ntered/(R)emoved:" : "Variables (R)emoved/(E)ntered:";
  put_text_at(6, 4, static_cast<int>(line6.size()), line6);
}

void show_step(StepFrame& f, const StepEvent& e) {
  const bool forward = regression_settings().method == kMethodForward;
  set_highlight_colour();
  // The statistics line follows steps in the method's own direction. A removal in a forward run,
  // or an entry in a backward one, appears just as a cell below and leaves the line as it was.
  if (e.entered && forward) {
    show_integer_at(5, 10, e.step, 3);
    show_real_at(5, 28, e.f, 6, 2);
    show_real_at(5, 47, e.tolerance, 6, 4);
    show_real_at(5, 67, e.multiple_r, 6, 4);
  } else if (!e.entered && !forward) {
    show_integer_at(5, 10, e.step, 3);
    show_real_at(5, 29, e.f, 6, 2);
    show_real_at(5, 52, e.multiple_r, 6, 4);
  }
  if (e.step <= kSummaryCells) {
    // Steps 1 to 4 land in columns 8, 24, 40 and 56; step 5 would reach 72, so it wraps to column
    // 8 of the next row.
    f.cell_column += 16;
    if (f.cell_column > 56) {
      f.cell_column = 8;
      ++f.cell_row;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%2d", e.step % 100);
    const int position = std::abs(regression_definition().independents[static_cast<std::size_t>(e.row)]);
    const std::string cell = std::string(number) + (e.entered ? "(E)" : "(R)") + name_of(position) + " ";
    put_text_at(f.cell_row, f.cell_column, static_cast<int>(cell.size()), cell);
  } else if (e.step == kSummaryCells + 1) {
    // The test for exactly step 61 writes this notice once; later steps add no cells.
    set_normal_colour();
    put_text_at(f.rows + 1, 1, 44, "More variables are being entered/removed ...");
  }
  set_normal_colour();
}

void show_stop_message(const EstimationStop& stop) {
  // A message made for the particular failure takes precedence over the general text of the stop
  // reason.
  const std::string_view text = stop.message.empty() ? stop_reason_message(stop.reason) : std::string_view(stop.message);
  if (text.empty()) return;
  // Reaching the step limit leaves rows 23 and 24 uncleared and overwrites row 23 alone. The later
  // reasons and errors clear both first, since a second message may follow on row 24.
  if (stop.reason >= kStopNoEntry || stop.error) clear_to_bottom(23);
  if (stop.reason >= kStopTolerance || stop.error) set_inverse_prompt_colour();
  else set_normal_colour();
  put_text_at(23, 1, 80, padded(text, 80));
  if (!stop.message_2.empty()) {
    set_inverse_prompt_colour();
    put_text_at(24, 1, static_cast<int>(stop.message_2.size()), stop.message_2);
  }
  set_normal_colour();
}

// The failure of one equation: the messages, the printed block, a key.
void error_exit(const EstimationStop& stop, int dependent) {
  show_stop_message(stop);
  if (!batch_printing()) sound_beep();
  // A failure before the step loop leaves the step at 0, which is printed as step 1.
  if (to_report()) print_failed_regression(std::max(stop.step, 1), dependent, stop.stop_text);
  if (batch_printing()) return;
  set_prompt_colour();
  put_text_at(25, 1, 25, "Press any key to continue");
  set_normal_colour();
  wait_key();
}

// Pops every saved rectangle, so the screen under the boxes comes back.
void empty_save_stack() {
  // The reference shows the stack as each pop changes it. The loop stops at depth 1, so the lowest
  // entry stays.
  const ScreenSaveStack& s = screen_save_stack();
  while (s.depth > 1 || s.overflow > 0) pop_screen_area();
}

// The busy marker of the estimation boxes, blinking at one place.
struct BusyMarker {
  std::int16_t row = 18;
  std::int16_t column = 54;
  bool shown = false;
  void advance() {
    toggle_busy_dots(row, column);
    shown = true;
  }
};

// Residual analysis after the results of an equation, unless a batch print
// leaves it out: 1 ends the run.
int residual_step(int step, int dependent, const SheetGraphHook& hook_1, const SheetGraphHook& hook_2) {
  const RegressionDefinition& d = regression_definition();
  if (d.word(kResidualWord) == 1 && batch_printing()) return 0;
  regression_run_state().results_step = static_cast<std::int16_t>(step);
  // Written as a negated comparison so that a value that is not a number is turned away along with
  // zero.
  if (!(d.summary[kSumMultipleR] > 0.0)) {
    sound_beep();
    constexpr std::string_view kText = " Multiple R=0; residual statistics not available.";
    show_message_and_wait(static_cast<int>(kText.size()), kText, true);
    return 0;
  }
  if (batch_printing() && shared_settings().word(kReportStyle) > 1) results_print_state().auto_print = 1;
  int result = 0;
  // An equation without independents skips the analysis; the result stays 0 and the run goes on.
  if (regression_run_state().equation_size > 0) result = residual_analysis(dependent, hook_1, hook_2);
  if (batch_printing()) results_print_state().auto_print = -1;
  return result == 1 ? 1 : 0;
}

}  // namespace

int estimate_regression(const SheetGraphHook& hook_1, const SheetGraphHook& hook_2) {
  RegressionDefinition& d = regression_definition();
  const RegressionSettings& s = regression_settings();
  const bool forward = s.method == kMethodForward;
  const bool show_progress = d.word(kDisplayModeWord) == 1 && !forward;
  StepFrame frame;
  // Room for four cells a row: 12 steps give 3 + 10 = 13, while 60 would give 25 and are held at
  // 23.
  frame.rows = std::min(d.steps / 4 + 10, 23);
  // Must run once, before the loop: it replaces file numbers by positions in place, and a second
  // pass would look those positions up as file numbers.
  translate_variable_lists();
  clear_to_bottom(23);
  const int dependents = d.dependent_count;
  // The dependent list is overwritten by later entries of a kept-equation
  // comparison; only the first entries up to the count are dependents.
  for (int dv = 1; dv <= dependents; ++dv) {
    const int dependent = d.dependents[static_cast<std::size_t>(dv)];
    frame.cell_column = -8;
    frame.cell_row = 7;
    BusyMarker marker;
    if (forward) reset_screen();
    // Built anew for each dependent, because the sweeps of the equation before have changed the
    // matrix in place.
    build_work_matrix(dependent);
    EstimationStop stop = check_equation_pairs(dependent);
    if (stop.error) {
      error_exit(stop, dependent);
      continue;
    }
    const int m = d.independent_count;
    if (!forward) {
      open_box(17, 17, 42, 3, 1);
      put_text_at(18, 19, 37, "Calculating multiple R, please wait...");
      if (show_progress) open_progress_bar(m);
      stop = enter_all_independents([&](int row) {
        marker.advance();
        if (show_progress) update_progress_bar(row);
      });
      if (show_progress) finish_progress_bar();
      if (stop.error) {
        error_exit(stop, dependent);
        continue;
      }
    }
    if (s.method == kMethodStandard) {
      // With all m independents entered the step is m + 1, so the results find R-square at index
      // step - 1 = m. Result 2 ends the run; 1 skips the residual analysis and takes the next
      // dependent.
      const int result = regression_results(stop.step, dependent, kStopNone, hook_1, hook_2);
      if (result == 2) return 1;
      if (result == 1) continue;
      if (results_print_state().auto_print == 1) results_print_state().auto_print = -1;
      if (residual_step(stop.step, dependent, hook_1, hook_2) != 0) return 1;
      continue;
    }
    const bool summary = d.word(kDisplayModeWord) == 1;
    if (summary) {
      if (!forward) empty_save_stack();
      draw_stepwise_frame(frame, dependent);
    } else {
      open_box(15, 17, 29, 3, 1);
      put_text_at(16, 19, 25, "Calculating multiple R...");
      frame.rows = 20;
    }
    if (show_progress) open_progress_bar(m);
    stop = run_stepwise(
        [&](int step) {
          if (summary) return 0;
          const int result = regression_results(step, dependent, kStopNone, hook_1, hook_2);
          // Between steps, results 1 and 2 both end the whole run: the loop hands back step -1,
          // tested below before any message is shown.
          if (result == 1 || result == 2) return 1;
          open_box(17, 17, 37, 3, 1);
          put_text_at(18, 19, 33, "Performing next step, please wait");
          return 0;
        },
        [&](const StepEvent& e) {
          if (summary) show_step(frame, e);
        },
        [&](int step) {
          marker.advance();
          if (show_progress) update_progress_bar(step);
        });
    if (stop.reason >= kStopMaxSteps && screen_save_stack().depth > 1) {
      // The bar is the top window while it runs; closing it through its own
      // state keeps a later update from popping the window beneath.
      if (progress_bar_state().active) finish_progress_bar();
      else pop_screen_area();
    }
    if (stop.step == -1) return 1;
    if (stop.error) {
      error_exit(stop, dependent);
      continue;
    }
    show_stop_message(stop);
    if (marker.shown && screen_save_stack().depth > 1) {
      finish_progress_bar();
      fill_char_run_at(marker.row, marker.column, 4, ' ');
    }
    if (summary) {
      set_input_field_colour();
      put_text_at(frame.rows - 1, 47, 26, " <cr>-cont     <esc>-prev ");
      set_normal_colour();
      if (!batch_printing()) {
        std::uint8_t key = 0;
        int kind = 0;
        // Other keys are ignored; kind 2 leaves the estimation, Enter goes on to the results.
        do kind = read_key_code(key);
        while (kind != 2 && !(kind == 0 && key == key_code::kEnter));
        if (kind == 2) return 1;
      }
    }
    // The step passed on is the one that was not carried out. A stop at step 4 means three steps
    // were done, with their R-square at index 3.
    const int result = regression_results(stop.step, dependent, stop.reason, hook_1, hook_2);
    if (result == 2) return 1;
    if (result == 1) continue;
    if (residual_step(stop.step, dependent, hook_1, hook_2) != 0) return 1;
  }
  return 1;
}

}  // namespace qta
