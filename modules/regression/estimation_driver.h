// The estimation screen: for every dependent the work matrix, the entry of
// the independents (all at once or step by step) with its progress, the
// stop messages, the results screen and the printed blocks.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// Always 1 (back to the definition dialog).
int estimate_regression(const SheetGraphHook& hook_1, const SheetGraphHook& hook_2);

}  // namespace qta
