// The tables module: its description and its main loop.
#pragma once

#include "shell/startup/module_run.h"

namespace qta {

// The screen-save area takes at most 1,300 paragraphs; with less the module
// does not run.
constexpr std::uint32_t kTablesScreenSaveParagraphs = 1300;

// One pass: the tables defined, counted and shown. 1 leaves the module.
int run_tables_once();

const ModuleDescription& tables_module();

}  // namespace qta
