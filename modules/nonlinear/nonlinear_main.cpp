// The nonlinear estimation program's main routine and main loop.
#include "modules/nonlinear/nonlinear_main.h"

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/data_pass.h"
#include "modules/nonlinear/estimation_screen.h"
#include "modules/nonlinear/model_screen.h"
#include "modules/nonlinear/model_summary.h"
#include "modules/nonlinear/nonlinear_messages.h"
#include "modules/nonlinear/residual_plots.h"
#include "modules/nonlinear/results_screen.h"
#include "platform/memory_arena.h"
#include "shell/data/case_reader.h"
#include "shell/core/units.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "shell/output/report_line.h"
#include "shell/core/shared_settings.h"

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
  constexpr std::string_view kTitle = "QTA/3:  NONLINEAR ESTIMATION";
  constexpr std::string_view kShortTitle = "[qta/3:  nonlinear est.]";
  s.module_title = FixedText<50>(kTitle);
  s.module_title_length = static_cast<std::int16_t>(kTitle.size());
  s.short_module_title = FixedText<50>(kShortTitle);
  s.short_module_title_length = static_cast<std::int16_t>(kShortTitle.size());
  s.name_words = ModuleNameWords{"qta/3:  ", "nonlin. ", "estimat.", "QTA/3:  ", "NONLIN. ", "ESTIMAT."};
}

// The estimation screen reads the column statistics and the distinct cases
// of the data pass.
void connect_data_pass_to_estimation() {
  EstimationDataSource& source = estimation_data_source();
  source.column_summary = [](int column) {
    ColumnSummary summary;
    if (column < 1 || column > kMaxStoredColumns) return summary;
    const ColumnStatistics& s = data_pass_state().column(column);
    summary.mean = s.mean;
    summary.standard_deviation = s.sum_of_squares;
    summary.minimum = s.minimum;
    summary.maximum = s.maximum;
    return summary;
  };
  source.distinct_cases = [] { return data_pass_state().distinct_cases; };
}

}  // namespace

void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&,
                             std::int16_t& column, std::int16_t&, std::int16_t&) {
  plot_stored_column(column);
}

int run_nonlinear_analysis_once() {
  close_case_store();
  if (define_nonlinear_model() == 1) return 1;
  clear_data_ready_flag();
  if (shared_settings().word(kOutputDestination) != 1) print_model_summary();
  if (load_case_data() == 1) return 0;
  estimation_screen();
  return 0;
}

void run_nonlinear_module() {
  set_up_screen_save_stack();
  option_key_flags().help_topic = 1;
  module_number() = kModuleNonlinear;
  install_nonlinear_messages();
  module_startup();
  set_module_titles();
  connect_data_pass_to_estimation();
  set_graph_defaults();
  select_report_line_chars();
  set_option_keys(kNonlinearOptionKeys);
  residual_plot_hook() = residual_plots;
  while (run_nonlinear_analysis_once() == 0) {
  }
  close_case_store();
  leave_module(kModuleNonlinear);
}

}  // namespace qta
