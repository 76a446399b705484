// The screen "Defining Multiple Regression": the variable lists, method,
// intercept, tolerance, F limits, steps, display and printing modes,
// residual analysis and ridge regression of one run.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// 0 estimate, 1 back to the start-up panel. The hooks go to the review.
int define_regression(const SheetGraphHook& scatterplot_hook, const SheetGraphHook& histogram_hook);

}  // namespace qta
