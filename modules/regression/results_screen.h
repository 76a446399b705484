// The results screen of one estimated equation: the summary at fixed
// places (rows 1-22, 80 columns), the weights of the equation, the menu of
// result tables and the significance level; printing of the block once.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// 0 Enter, 2 Escape. Step is the driver's step counter (the screen shows
// step - 1 and uses R-square[step - 1]).
int regression_results(int step, int dependent_position, int stop_reason, const SheetGraphHook& hook_1,
                       const SheetGraphHook& hook_2);

}  // namespace qta
