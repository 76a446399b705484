// The regression program's main routine and main loop.
#include "modules/regression/regression_main.h"

#include "modules/regression/correlation_pass.h"
#include "modules/regression/correlation_review.h"
#include "modules/regression/input_panel.h"
#include "modules/regression/nonlinear_components_screen.h"
#include "modules/regression/regression_messages.h"
#include "modules/regression/regression_records.h"
#include "modules/regression/review_plots.h"
#include "modules/regression/run_header.h"
#include "platform/memory_arena.h"
#include "shell/data/units.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/output/report_line.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "shell/startup/shared_settings.h"
#include "shell/startup/work_files.h"

namespace qta {

namespace {

void set_up_screen_save_stack() {
  const LinearAddress area = allocate_dos_block(static_cast<std::uint32_t>(kScreenSaveAreaBytes / 16));
  if (area == 0) fail_with_system_error(1);
  screen_save_block_address() = area;
  set_screen_save_area(area, kScreenSaveAreaBytes);
}

void set_module_titles() {
  SharedSettings& s = shared_settings();
  constexpr std::string_view kTitle = "QTA/2:  MULTIPLE REGRESSION";
  constexpr std::string_view kShortTitle = "[qta/2:  multiple regr.]";
  s.module_title = FixedText<50>(kTitle);
  s.module_title_length = static_cast<std::int16_t>(kTitle.size());
  s.short_module_title = FixedText<50>(kShortTitle);
  s.short_module_title_length = static_cast<std::int16_t>(kShortTitle.size());
  s.name_words = ModuleNameWords{"qta/2:  ", "multiple", "regress.", "QTA/2:  ", "MULTIPLE", "REGRESS."};
}

}  // namespace

void hand_block_to_scatterplot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                               std::int16_t& column, std::int16_t&, std::int16_t& graph_type) {
  review_scatterplot(row, column, graph_type);
}

void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                             std::int16_t& column, std::int16_t&, std::int16_t& graph_type) {
  review_histogram(row, column, graph_type);
}

int run_regression_pass() {
  RegressionSettings& s = regression_settings();
  RegressionRunState& run = regression_run_state();
  select_report_line_chars();
  run.startup_marker = -999;
  set_graph_defaults();
  if (define_input_panel() == 1) return 1;
  if (run.startup_marker == -999) run.startup_marker = 1;
  if (s.regression_mode == kModeNonlinearChosen) {
    s.regression_mode = kModeNonlinearSetUp;
    if (nonlinear_components_setup() == 1) return 0;
  }
  print_run_header();
  std::int16_t unused = 0;
  if (compute_correlations(unused) == 1) return 0;
  // Until the definition dialog exists, Enter on the review comes back here.
  correlation_review(true, hand_block_to_scatterplot, hand_block_to_histogram);
  return 0;
}

void regression_main() {
  module_number() = kModuleRegression;
  shared_settings().data_file_unit = 3;
  set_up_screen_save_stack();
  option_key_flags().help_topic = 1;
  install_regression_messages();
  set_option_keys(kRegressionOptionKeys);
  if (module_startup() != 1) regression_settings().exchange_word = 80;
  set_module_titles();
  module_hooks().finish_module_exit = delete_work_files;
  while (run_regression_pass() == 0) {
  }
  leave_module(kModuleRegression);
}

}  // namespace qta
