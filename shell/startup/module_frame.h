// The frame around every module: start-up, the way out with a next-action
// code, the break-key trap, the critical-error box, the system-error stop,
// recovery from a failed report write. The module's number and hooks and the
// break flag are records of shell/core/module_hooks.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/core/module_hooks.h"

namespace qta {

struct SavedSystemState {
  std::int16_t break_state = 0;
  std::int16_t cursor_start = 0;
  std::int16_t cursor_end = 0;
  std::uint8_t monochrome = 0;
};
SavedSystemState& saved_system_state();

int module_startup();
void module_exit();
[[noreturn]] void leave_module(int code);
[[noreturn]] void fail_with_system_error(int n);
int recover_output_failure(int unit);
void ask_to_interrupt_program();

void install_critical_error_handler();
// The box for a disk or device error: 1 retry, 3 fail. Drive 0 = A, -1 for
// another device named by `device`; code 0..12.
int critical_error_handler(int drive, std::string_view device, int code);

void measure_machine_speed(float divisor, float& factor);

}  // namespace qta
