// The nonlinear estimation module: its description and its main loop.
#include "modules/nonlinear/nonlinear_main.h"

#include "modules/nonlinear/case_store.h"
#include "modules/nonlinear/data_pass.h"
#include "modules/nonlinear/estimation_screen.h"
#include "modules/nonlinear/model_screen.h"
#include "modules/nonlinear/model_summary.h"
#include "modules/nonlinear/nonlinear_messages.h"
#include "modules/nonlinear/residual_plots.h"
#include "modules/nonlinear/results_screen.h"
#include "shell/data/case_reader.h"
#include "shell/startup/module_run.h"
#include "shell/core/shared_settings.h"

namespace qta {

namespace {

// The estimation screen reads the column statistics and the distinct cases
// of the data pass.
void connect_data_pass_to_estimation() {
  // The two functions stored here look up the data pass state when they are called, so connecting
  // them once is enough for later passes to be seen.
  EstimationDataSource& source = estimation_data_source();
  source.column_summary = [](int column) {
    ColumnSummary summary;
    // Columns count from 1; a number outside the store gets the default summary.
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

int run_nonlinear_analysis_once() {
  // Closes the store of the previous round before a new model is defined; the first round comes
  // through here too.
  close_case_store();
  if (define_nonlinear_model() == 1) return 1;
  // Cleared before loading, so a failed load does not leave the flag of an earlier pass standing.
  clear_data_ready_flag();
  if (shared_settings().word(kOutputDestination) != 1) print_model_summary();
  // A failed load returns 0, not 1, so the main loop continues and the user comes back to the
  // model screen.
  if (load_case_data() == 1) return 0;
  estimation_screen();
  return 0;
}

// The description is built on the first call and kept, so the returned reference stays valid for
// the whole run.
const ModuleDescription& nonlinear_module() {
  static const ModuleDescription module{
      .number = kModuleNonlinear,
      .title = "QTA/3:  NONLINEAR ESTIMATION",
      .short_title = "[qta/3:  nonlinear est.]",
      .name_words = {"qta/3:  ", "nonlin. ", "estimat.", "QTA/3:  ", "NONLIN. ", "ESTIMAT."},
      .messages = kNonlinearMessages,
      .hooks = {},
      .option_keys = kNonlinearOptionKeys,
      .help_topic = 1,
      .set_up =
          [] {
            connect_data_pass_to_estimation();
            residual_plot_hook() = residual_plots;
          },
      .run_once = run_nonlinear_analysis_once,
      .finish = close_case_store,
  };
  return module;
}

}  // namespace qta
