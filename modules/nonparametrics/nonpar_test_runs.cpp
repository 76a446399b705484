// The test runs fed from the setup's records.
#include "modules/nonparametrics/nonpar_test_runs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/nonparametrics/descriptive_statistics_run.h"
#include "modules/nonparametrics/friedman_cochran_run.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "modules/nonparametrics/observed_expected.h"
#include "modules/nonparametrics/sign_test_run.h"

namespace qta {
namespace {

// Positions first..first+count-1 (0-based) of the analysis variable list.
struct ListPart {
  // Turns the setup's shared records into the input of one test, runs it, and for some tests
  // writes case counts back to the settings. Each run cuts its variables out of the one analysis
  // list by position, so the order and the counts set up beforehand decide which variable plays
  // which part. Means meant for a plot travel through the shared result work array. The three
  // vectors here run in parallel, one entry per variable.
  std::vector<int> variables;
  std::vector<double> missing;
  std::vector<std::string> names;
};

ListPart list_part(int first, int count) {
  const AnalysisVariableList& list = analysis_variable_list();
  const AnalysisMissingCodes& codes = analysis_missing_codes();
  ListPart part;
  // Cut at the end of the list: with 5 variables, first 3 and count 4 give positions 3 and 4 only.
  // The codes and names are read at the same positions, so they must reach as far as the
  // variables.
  const int last = std::min<int>(first + count, static_cast<int>(list.variables.size()));
  for (int k = std::max(first, 0); k < last; ++k) {
    const auto at = static_cast<std::size_t>(k);
    part.variables.push_back(list.variables[at]);
    part.missing.push_back(codes.codes[at]);
    part.names.emplace_back(list.names[at].view());
  }
  return part;
}

bool batch() { return nonpar_settings().processing_mode == kBatchProcessing; }

void keep_for_means_plot(const std::vector<float>& values) {
  ResultWorkArray& work = result_work_array();
  // Copies no more than the array holds; entries beyond the copied values keep what an earlier run
  // left there.
  std::copy_n(values.begin(), std::min(values.size(), work.size()), work.begin());
}

}  // namespace

int run_friedman_cochran(const SheetGraphHook& means_hook) {
  const NonparSettings& s = nonpar_settings();
  const TestOptions& o = test_options();
  ListPart list = list_part(0, s.list_variable_count);
  FriedmanCochranInput in;
  in.analysis_code = s.analysis_code;
  in.variables = std::move(list.variables);
  in.missing_codes = std::move(list.missing);
  in.names = std::move(list.names);
  in.code_zero = o.cochran_code_zero;
  in.code_one = o.cochran_code_one;
  in.batch = batch();
  in.means_hook = means_hook;
  in.on_means = keep_for_means_plot;
  // Picks the overload that takes the filled input, so this is no recursion; the counts below are
  // valid only after it returns.
  const int result = run_friedman_cochran(in);
  nonpar_settings().valid_case_count = in.valid_cases;
  nonpar_settings().unweighted_case_count = in.unweighted_cases;
  return result;
}

int run_sign_test(const SheetGraphHook& means_hook) {
  const TestSetup& setup = test_setup();
  ListPart first = list_part(0, setup.first_list_count);
  // The second list starts where the first ends: counts 3 and 2 give positions 0 to 2 and 3 to 4.
  ListPart second = list_part(setup.first_list_count, setup.second_list_count);
  SignTestInput in;
  in.first = std::move(first.variables);
  in.first_missing = std::move(first.missing);
  in.first_names = std::move(first.names);
  in.second = std::move(second.variables);
  in.second_missing = std::move(second.missing);
  in.second_names = std::move(second.names);
  in.batch = batch();
  in.means_hook = means_hook;
  in.on_means = keep_for_means_plot;
  const int result = run_sign_test(in);
  // The unweighted count is not touched here and keeps its earlier value.
  nonpar_settings().valid_case_count = in.valid_cases;
  return result;
}

int run_descriptive_obs_exp(const SheetGraphHook& histogram_hook) {
  const NonparSettings& s = nonpar_settings();
  if (s.analysis_code == analysis_code::kObservedExpected) {
    ListPart pair = list_part(0, 2);
    // Without both variables nothing is run, and 1 leads back to the setup screen. Position 0 is
    // the observed variable, position 1 the expected one.
    if (pair.variables.size() < 2) return 1;
    ObservedExpectedInput in;
    in.observed = pair.variables[0];
    in.expected = pair.variables[1];
    in.observed_missing = pair.missing[0];
    in.expected_missing = pair.missing[1];
    in.batch = batch();
    return run_observed_expected(in);
  }
  const TestOptions& o = test_options();
  ListPart list = list_part(0, s.list_variable_count);
  DescriptiveInput in;
  in.variables = std::move(list.variables);
  in.missing_codes = std::move(list.missing);
  in.names = std::move(list.names);
  in.lower_percentile = o.lower_percentile;
  in.upper_percentile = o.upper_percentile;
  in.batch = batch();
  in.histogram_hook = histogram_hook;
  return run_descriptive_statistics(in);
}

}  // namespace qta
