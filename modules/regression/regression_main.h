// The multiple regression program as a module description: its number 7,
// titles, messages and option keys, and the chain of screens (start-up
// panel, fixed non-linear set-up, printed run header, correlations,
// Correlation Review) that runs until the user leaves the start-up panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/startup/module_run.h"

namespace qta {

constexpr std::uint16_t kRegressionOptionKeys = 0x37F;

// What run_module (shell/startup/module_run.h) runs for qta_reg.
const ModuleDescription& regression_module();

// One pass of the main loop: 1 when the user left the start-up panel, else 0.
int run_regression_pass();

}  // namespace qta
