// The nonparametrics module: its description, main loop and dispatch.
#include "modules/nonparametrics/nonparametrics_main.h"

#include "modules/nonparametrics/nonpar_test_runs.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/fit_distribution.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "modules/nonparametrics/test_menu.h"
#include "modules/nonparametrics/test_setup_screen.h"
#include "modules/nonparametrics/two_by_two_screen.h"
#include "shell/core/work_files.h"
#include "shell/screen/messages.h"

namespace qta {

// Drives the module from the menu through the setup screen to the chosen test and back, and
// describes the module to the shell. The analysis code in the shared settings selects the path:
// two-by-two tables and distribution fitting go their own way, the others alternate between setup
// screen and run. Return values steer the loops, and 1 means different things at different levels,
// so check the caller before changing one.
int plotted_group_count(std::int16_t code) {
  using namespace analysis_code;
  const TestSetup& s = test_setup();
  switch (code) {
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov:
    case kKruskalWallis:
    case kWilcoxon:
    case kSignTest: return s.first_list_count * s.second_list_count;
    default: return 1;
  }
}

int run_nonparametric_test(std::int16_t code) {
  using namespace analysis_code;
  switch (code) {
    case kCorrelations:
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov:
    case kKruskalWallis:
    case kWilcoxon:
      return run_rank_tests(nonparametrics::hand_block_to_scatterplot, nonparametrics::hand_block_to_means_plot);
    case kFriedman:
    case kCochranQ:
      return run_friedman_cochran(nonparametrics::hand_block_to_means_plot);
    case kSignTest:
      return run_sign_test(nonparametrics::hand_block_to_means_plot);
    case kDescriptive:
    case kObservedExpected:
      return run_descriptive_obs_exp(nonparametrics::hand_block_to_histogram);
    // An unknown code runs nothing and goes back to the setup screen.
    default:
      return 1;
  }
}

int nonpar_main_pass() {
  NonparSettings& s = nonpar_settings();
  if (nonpar_module_menu() == 1) return 1;
  const std::int16_t code = s.analysis_code;
  if (code == analysis_code::kTwoByTwo) {
    run_2x2_tables();
    return 0;
  }
  // The three codes named here are also 10 or more but have setup screens, so they must be kept
  // out of the fitting branch.
  if (code >= 10 && code != analysis_code::kObservedExpected && code != analysis_code::kCochranQ &&
      code != analysis_code::kSignTest)
    return fit_distribution(nonparametrics::hand_block_to_fit_graph) == 1 ? 0 : 1;
  for (;;) {
    if (test_setup_screen() == 1) return 0;
    // The code is read again from the settings, not from the copy above, so a change made on the
    // setup screen takes effect. A result of 1 shows that screen again; another value leaves the
    // module.
    if (run_nonparametric_test(s.analysis_code) != 1) return 1;
  }
}

const ModuleDescription& nonparametrics_module() {
  // Built on the first call and shared afterwards; set_up clears the records, so nothing chosen in
  // an earlier run survives it.
  static const ModuleDescription module{
      .number = kModuleNonparametric,
      .title = "QTA/3:  NONPARAMETRIC STATISTICS",
      .short_title = "[qta/3:  nonparametrics]",
      .name_words = {"qta/3:  ", "nonparam", "statist.", "QTA/3:  ", "NONPARAM", "STATIST."},
      .messages = nonpar_messages(),
      .hooks = {.finish_module_exit = delete_work_files},
      .option_keys = kNonparOptionKeys,
      .help_topic = 1,
      .set_up = [] { reset_nonparametrics_records(); },
      .run_once = nonpar_main_pass,
  };
  return module;
}

}  // namespace qta
