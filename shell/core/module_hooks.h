// The module's identity and hooks, the break-key flag, and the hook registry
// through which a lower layer of the shell reaches a higher one.
//
// Each library links only the layers below it. Where a lower layer must call
// up (a hot key opens the utility panel, a unit error is shown as a message,
// the scrollsheet's graph key draws a graph), it calls a hook of
// `shell_hooks()`. `install_shell_hooks()` (shell/startup/shell_hooks.h) sets
// every hook at start-up; until then each holds a quiet default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/core/sheet_block.h"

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

// What the shell calls back in the module.
struct ModuleHooks {
  void (*run_print_end_hook)() = [] {};
  void (*finish_module_exit)() = [] {};
  int (*write_module_file_body)(int unit) = [](int) { return 0; };
  int (*read_module_file_body)(int unit) = [](int) { return 0; };
  void (*note_temporary_input_file)(const FixedText<40>& name) = [](const FixedText<40>&) {};
};
ModuleHooks& module_hooks();

// Set to 1 by the break-key handlers.
std::int16_t& break_flag_word();

// The break-key handlers over a flag word; armed = installed over break_flag_word().
void install_break_trap(std::int16_t& flag);
void remove_break_trap();
void arm_break_trap();
void disarm_break_trap();
bool break_trap_armed();

// The calls of lower layers into higher ones.
struct ShellHooks {
  // Hot keys of the key reader, the line editor and the report-file dialog.
  void (*show_utility_panel)() = [] {};
  int (*browse_directory)() = [] { return 2; };
  void (*show_macro_list)() = [] {};
  void (*ask_to_interrupt_program)() = [] {};
  void (*report_batch_error)() = [] {};
  // The message row, for the units' errors.
  void (*show_message)(int n) = [](int) {};
  void (*sound_beep)() = [] {};
  int (*poll_user_break)() = [] { return 0; };
  int (*report_work_space_shortage)(int flag) = [](int flag) { return flag; };
  // The report output, for the output writer of the units and the data-file writer.
  int (*recover_output_failure)(int unit) = [](int) { return 1; };
  void (*close_output_file)(int unit) = [](int) {};
  void (*report_saved_file)(std::string_view description, int description_length, const FixedText<40>& name,
                            std::span<const std::byte> header_text) =
      [](std::string_view, int, const FixedText<40>&, std::span<const std::byte>) {};
  // The system-error stop; it does not return.
  void (*fail_with_system_error)(int n) = [](int) {};
  // The scrollsheet's graph key: gblook over the sheet's arrays.
  bool (*graph_from_sheet)(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block) =
      [](std::int16_t, std::int16_t, const SheetBlock&) { return false; };
  // The framed scrollsheet's graph key, its block with the framed flags.
  bool (*graph_from_framed_sheet)(std::int16_t orientation, std::int16_t graph_type, const SheetBlock& block) =
      [](std::int16_t, std::int16_t, const SheetBlock&) { return false; };
};
ShellHooks& shell_hooks();

// The system-error stop through its hook, for layers below start-up.
[[noreturn]] void stop_with_system_error(int n);

}  // namespace qta
