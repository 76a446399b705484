// The runs of the tests that work from the setup's records outside the
// rank-test run: each builds its test's input from the analysis variable
// list, its missing-data codes and the options, and runs the test.
// Each returns 1 (back to the setup screen).
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// Codes 7 and 72; the means of the variables go to the result work array
// for the means plot.
int run_friedman_cochran(const SheetGraphHook& means_hook);
// Code 82; the pairs' means plot layout goes to the result work array.
int run_sign_test(const SheetGraphHook& means_hook);
// Codes 9 and 32.
int run_descriptive_obs_exp(const SheetGraphHook& histogram_hook);

}  // namespace qta
