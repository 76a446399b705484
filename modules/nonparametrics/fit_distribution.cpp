// The fitting screen between the module's records.
#include "modules/nonparametrics/fit_distribution.h"

#include "modules/nonparametrics/distribution_fitting_screen.h"
#include "modules/nonparametrics/nonparametrics_records.h"
#include "shell/core/shared_settings.h"

namespace qta {

int fit_distribution(const SheetGraphHook& fit_graph_hook) {
  NonparSettings& n = nonpar_settings();
  DistributionFittingInput input;
  input.analysis_code = n.analysis_code;
  input.graph_hook = fit_graph_hook;
  input.open_data_file = [&n] {
    // The input-file panel keeps the data file open; the fit reads it as it is.
    const SharedSettings& s = shared_settings();
    if (s.word(kInputFileState) != 3) return 1;
    n.file_case_count = s.case_count;
    n.file_case_count_real = static_cast<float>(s.case_count);
    n.file_variable_count = s.variable_count;
    return 0;
  };
  const int result = run_distribution_fitting(input);
  n.analysis_code = input.analysis_code;
  n.valid_case_count = input.valid_case_count;
  n.unweighted_case_count = input.unweighted_case_count;
  return result;
}

}  // namespace qta
