// The nonparametrics module: its description, main loop and dispatch.
#include "modules/nonparametrics/nonparametrics_main.h"

#include <algorithm>

#include "modules/nonparametrics/fit_distribution.h"
#include "modules/nonparametrics/fitted_distribution_graph.h"
#include "modules/nonparametrics/nonparametrics_messages.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "modules/nonparametrics/result_graphs.h"
#include "modules/nonparametrics/test_menu.h"
#include "modules/nonparametrics/test_setup_screen.h"
#include "shell/core/work_files.h"
#include "shell/screen/messages.h"

namespace qta {

namespace {

// What the result graphs need of the records of the test that made the table.
MeansPlotSetup result_graph_setup() {
  const NonparSettings& n = nonpar_settings();
  const TestSetup& t = test_setup();
  const AnalysisVariableList& list = analysis_variable_list();
  MeansPlotSetup g;
  g.analysis_code = n.analysis_code;
  g.first_list_count = t.first_list_count;
  g.second_list_count = t.second_list_count;
  g.rows_per_plane = static_cast<std::int16_t>(plotted_group_count(n.analysis_code));
  g.group_code_count = t.group_code_count;
  g.group_codes = t.group_codes;
  const auto count = static_cast<std::size_t>(std::clamp<int>(n.list_variable_count, 0, 2 * kMaxListEntries));
  g.variables.assign(list.variables.begin(), list.variables.begin() + static_cast<std::ptrdiff_t>(count));
  g.names.assign(list.names.begin(), list.names.begin() + static_cast<std::ptrdiff_t>(count));
  return g;
}

std::span<const double> list_missing_codes() {
  const auto count = static_cast<std::size_t>(std::clamp<int>(nonpar_settings().list_variable_count, 0,
                                                              2 * kMaxListEntries));
  return std::span<const double>(analysis_missing_codes().codes).first(count);
}

}  // namespace

void hand_block_to_fit_graph(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t&, std::int16_t&,
                             std::int16_t&, std::int16_t&) {
  fitted_distribution_graph();
}

void hand_block_to_scatterplot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row,
                               std::int16_t& column, std::int16_t&, std::int16_t&) {
  result_scatterplot(row, column, test_options().correlation_layout, result_graph_setup(), list_missing_codes());
}

void hand_block_to_histogram(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row, std::int16_t&,
                             std::int16_t&, std::int16_t&) {
  result_histogram(row, result_graph_setup(), list_missing_codes());
}

void hand_block_to_means_plot(std::span<std::byte>, std::int16_t&, std::int16_t&, std::int16_t& row, std::int16_t&,
                              std::int16_t&, std::int16_t&) {
  means_sd_plot(row, result_work_array(), result_graph_setup());
}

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
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov:
      return run_rank_tests(hand_block_to_scatterplot, hand_block_to_means_plot);
    case kCorrelations:   // run_rank_tests, with the rank correlations
    case kKruskalWallis:  // run_rank_tests, with Kruskal-Wallis and the median test
    case kWilcoxon:       // run_rank_tests, with the matched pairs test
    case kFriedman:       // run_friedman_cochran
    case kCochranQ:       // run_friedman_cochran
    case kSignTest:       // run_sign_test
    case kDescriptive:    // run_descriptive_obs_exp
    case kObservedExpected:
    default:
      return 1;
  }
}

int nonpar_main_pass() {
  NonparSettings& s = nonpar_settings();
  if (nonpar_module_menu() == 1) return 1;
  const std::int16_t code = s.analysis_code;
  if (code == analysis_code::kTwoByTwo) return 0;  // run_2x2_tables
  if (code >= 10 && code != analysis_code::kObservedExpected && code != analysis_code::kCochranQ &&
      code != analysis_code::kSignTest)
    return fit_distribution(hand_block_to_fit_graph) == 1 ? 0 : 1;
  for (;;) {
    if (test_setup_screen() == 1) return 0;
    if (run_nonparametric_test(s.analysis_code) != 1) return 1;
  }
}

const ModuleDescription& nonparametrics_module() {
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
