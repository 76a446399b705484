// The frame around every module: start-up, the way out with a next-action
// code, the break-key trap, the critical-error box, the system-error stop,
// recovery from a failed report write, and the hooks the shell calls back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// Module numbers: also the next-action code of a normal end.
constexpr std::int16_t kModuleNonparametric = 4;
constexpr std::int16_t kModuleTables = 5;
constexpr std::int16_t kModuleDiagrams = 6;
constexpr std::int16_t kModuleRegression = 7;
constexpr std::int16_t kModuleNonlinear = 8;
constexpr std::int16_t kModuleTimeSeries = 9;
// Next-action codes other than the module's own number.
constexpr std::int16_t kNextActionMainMenu = 0;
constexpr std::int16_t kNextActionBatchError = 1;
// Every module ends with this DOS return code.
constexpr int kModuleReturnCode = 211;

std::int16_t& module_number();

struct ModuleHooks {
  void (*run_print_end_hook)() = [] {};
  void (*finish_module_exit)() = [] {};
  int (*write_module_file_body)(int unit) = [](int) { return 0; };
  int (*read_module_file_body)(int unit) = [](int) { return 0; };
  void (*note_temporary_input_file)(const FixedText<40>& name) = [](const FixedText<40>&) {};
};
ModuleHooks& module_hooks();

struct SavedSystemState {
  std::int16_t break_state = 0;
  std::int16_t cursor_start = 0;
  std::int16_t cursor_end = 0;
  std::uint8_t monochrome = 0;
};
SavedSystemState& saved_system_state();

// Set to 1 by the break-key handlers.
std::int16_t& break_flag_word();

int module_startup();
void module_exit();
[[noreturn]] void leave_module(int code);
[[noreturn]] void fail_with_system_error(int n);
int recover_output_failure(int unit);
void ask_to_interrupt_program();

void install_break_trap(std::int16_t& flag);
void remove_break_trap();
void arm_break_trap();
void disarm_break_trap();
bool break_trap_armed();

void install_critical_error_handler();
// The box for a disk or device error: 1 retry, 3 fail. Drive 0 = A, -1 for
// another device named by `device`; code 0..12.
int critical_error_handler(int drive, std::string_view device, int code);

void measure_machine_speed(float divisor, float& factor);

}  // namespace qta
