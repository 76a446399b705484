// The nonlinear estimation program as a module description: its number 8,
// titles, messages and option keys, and the chain of screens that runs
// until the user leaves the model screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/startup/module_run.h"

namespace qta {

constexpr std::uint16_t kNonlinearOptionKeys = 0x37F;

// What run_module (shell/startup/module_run.h) runs for qta_nln.
const ModuleDescription& nonlinear_module();

// One pass of the main loop after start-up: 1 when the user left the model
// screen, else 0.
int run_nonlinear_analysis_once();

}  // namespace qta
