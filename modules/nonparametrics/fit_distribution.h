// Distribution fitting as the module's main loop runs it, for analysis codes
// 11 to 20: the fitting screen between the module's records.
#pragma once

#include "shell/output/scrollsheet.h"

namespace qta {

// Takes the open file's case and variable counts into NonparSettings each time
// the screen opens the file, runs the fitting screen with the graph hook of the
// fit table, and gives back the distribution last chosen as AnalysisCode and
// the case counts of the last data pass. 1: back to the module menu.
int fit_distribution(const SheetGraphHook& fit_graph_hook);

}  // namespace qta
