// The main routine of the nonlinear estimation program: the shell set up,
// the chain of screens run until the user leaves the model screen, and the
// way out with the module's next-action code 8.
#pragma once

#include <cstdint>

namespace qta {

constexpr std::uint16_t kNonlinearOptionKeys = 0x37F;

// Never returns: the program ends through leave_module.
[[noreturn]] void run_nonlinear_module();

// One pass of the main loop after start-up: 1 when the user left the model
// screen, else 0.
int run_nonlinear_analysis_once();

}  // namespace qta
