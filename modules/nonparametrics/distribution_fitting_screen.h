// The distribution-fitting screen: the variable, the distribution of the
// group the program was started in, the classes, the parameters and the
// switches of the tests and the graph; Enter prints the header of the fit
// and shows its table. The class layout and the Enter checks it applies are
// in distribution_fit_settings.h.
#pragma once

#include <cstdint>
#include <functional>

#include "modules/nonparametrics/distribution_fit_settings.h"
#include "shell/output/scrollsheet.h"

namespace qta {

// What the program hands to the fitting and gets back.
struct DistributionFittingInput {
  // In: 11..16 continuous, 17..20 discrete; out: the distribution last chosen.
  std::int16_t analysis_code = 11;
  // Opens (again) the current data file: 0 open, anything else ends the fit
  // with 1. Called on entry and after each computation. Empty: the input
  // file panel's open file is used as it is (no file open ends the fit).
  std::function<int()> open_data_file;
  // The graph key of the result sheet; empty: the fitted-distribution graph.
  SheetGraphHook graph_hook;
  // Out: valid values of the last data pass (each weighted copy counted),
  // and the cases that gave them, each counted once.
  std::int32_t valid_case_count = 0;
  double unweighted_case_count = 0;
};

// 1 when the user leaves with Escape or the data file cannot be opened.
int run_distribution_fitting(DistributionFittingInput& input);

}  // namespace qta
