// The module's identity, its hooks, the break-key flag and the shell's hook registry.
#include "shell/core/module_hooks.h"

#include <cstdlib>

#include "platform/dos_system.h"

namespace qta {
namespace {

bool g_trap_armed = false;

}  // namespace

std::int16_t& module_number() {
  static std::int16_t n = 0;
  return n;
}
ModuleHooks& module_hooks() {
  static ModuleHooks h;
  return h;
}
std::int16_t& break_flag_word() {
  static std::int16_t w = 0;
  return w;
}

void install_break_trap(std::int16_t& flag) { install_break_handlers(&flag); }
void remove_break_trap() { remove_break_handlers(); }

void arm_break_trap() {
  install_break_trap(break_flag_word());
  g_trap_armed = true;
}

void disarm_break_trap() {
  remove_break_trap();
  g_trap_armed = false;
}

bool break_trap_armed() { return g_trap_armed; }

ShellHooks& shell_hooks() {
  static ShellHooks h;
  return h;
}

void stop_with_system_error(int n) {
  shell_hooks().fail_with_system_error(n);
  // Only reached when no stop is installed.
  std::abort();
}

}  // namespace qta
