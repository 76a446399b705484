// The regression module: its description and its main loop.
#include "modules/regression/regression_main.h"

#include "modules/regression/correlation_pass.h"
#include "modules/regression/correlation_review.h"
#include "modules/regression/definition_dialog.h"
#include "modules/regression/estimation_driver.h"
#include "modules/regression/input_panel.h"
#include "modules/regression/nonlinear_components_screen.h"
#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/review_plots.h"
#include "modules/regression/run_header.h"
#include "shell/core/work_files.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/output/report_line.h"

namespace qta {

namespace {

// The module's two sheet graph hooks: the 4th, 5th and 7th arguments go to
// the review's scatterplot and histogram.
void hand_block_to_scatterplot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                               std::int16_t& column, std::int16_t&, std::int16_t& graph_type) {
  review_scatterplot(row, column, graph_type);
}

void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                             std::int16_t& column, std::int16_t&, std::int16_t& graph_type) {
  review_histogram(row, column, graph_type);
}

}  // namespace

// Only the start-up panel's own 1 makes the pass return 1. Leaving a later screen, or a
// computation that ends with 1, returns 0, so the caller can tell leaving the module from giving
// up one analysis.
int run_regression_pass() {
  RegressionSettings& s = regression_settings();
  RegressionRunState& run = regression_run_state();
  select_report_line_chars();
  // Set before the panel runs, so that the test after it can tell whether the panel stored a
  // marker of its own; an untouched -999 becomes 1.
  run.startup_marker = -999;
  set_graph_defaults();
  if (define_input_panel() == 1) return 1;
  if (run.startup_marker == -999) run.startup_marker = 1;
  // Mode 3 becomes 4 before the set-up screen opens, so code that reads the mode from there on
  // sees 4. A pass that arrives here with the mode still 4 does not open the screen again.
  if (s.regression_mode == kModeNonlinearChosen) {
    s.regression_mode = kModeNonlinearSetUp;
    if (nonlinear_components_setup() == 1) return 0;
  }
  print_run_header();
  std::int16_t unused = 0;
  // The order matters: the review and the definition dialog work on the statistics of this pass,
  // so a result of 1 skips them both.
  if (compute_correlations(unused) == 1) return 0;
  if (correlation_review(true, hand_block_to_scatterplot, hand_block_to_histogram) == 1) return 0;
  // Each accepted definition is estimated and the dialog then opens again, so several equations
  // can be tried on one set of correlations. A nonzero result of the dialog ends the loop.
  while (define_regression(hand_block_to_scatterplot, hand_block_to_histogram) == 0)
    estimate_regression(hand_block_to_scatterplot, hand_block_to_histogram);
  return 0;
}

// The description is built on the first call and lives until the program ends, so callers may keep
// the reference.
const ModuleDescription& regression_module() {
  static const ModuleDescription module{
      .number = kModuleRegression,
      .title = "QTA/2:  MULTIPLE REGRESSION",
      .short_title = "[qta/2:  multiple regr.]",
      .name_words = {"qta/2:  ", "multiple", "regress.", "QTA/2:  ", "MULTIPLE", "REGRESS."},
      .messages = kRegressionMessages,
      .hooks = {.finish_module_exit = delete_work_files},
      .option_keys = kRegressionOptionKeys,
      .help_topic = 1,
      .after_startup =
          [](int startup_result) {
            // A start-up result of 1 leaves exchange_word as it was; any other result sets it to
            // 80.
            if (startup_result != 1) regression_settings().exchange_word = 80;
          },
      .run_once = run_regression_pass,
  };
  return module;
}

}  // namespace qta
