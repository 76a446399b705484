// The nonlinear estimation program's main routine and main loop.
#include "modules/nonlinear/nonlinear_main.h"

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/data_pass.h"
#include "modules/nonlinear/estimation_stand_in.h"
#include "modules/nonlinear/model_screen.h"
#include "modules/nonlinear/model_summary.h"
#include "modules/nonlinear/nonlinear_messages.h"
#include "modules/nonlinear/residual_plots_stand_in.h"
#include "platform/memory_arena.h"
#include "shell/data/case_reader.h"
#include "shell/data/units.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/screen/input_context.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "shell/output/report_line.h"
#include "shell/startup/shared_settings.h"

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

}  // namespace

void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&,
                             std::int16_t& column, std::int16_t&, std::int16_t&) {
  stand_in::plot_stored_column(column);
}

int run_nonlinear_analysis_once() {
  close_case_store();
  if (define_nonlinear_model() == 1) return 1;
  clear_data_ready_flag();
  if (shared_settings().word(kOutputDestination) != 1) print_model_summary();
  if (load_case_data() == 1) return 0;
  stand_in::run_estimation_screen(80, 0);
  return 0;
}

void run_nonlinear_module() {
  set_up_screen_save_stack();
  option_key_flags().help_topic = 1;
  module_number() = kModuleNonlinear;
  install_nonlinear_messages();
  module_startup();
  set_module_titles();
  set_graph_defaults();
  select_report_line_chars();
  set_option_keys(kNonlinearOptionKeys);
  while (run_nonlinear_analysis_once() == 0) {
  }
  close_case_store();
  leave_module(kModuleNonlinear);
}

}  // namespace qta
