// A module built on the bare frame, for headless tests of start-up and exit:
// Esc leaves with the module number (argument 1, default 8), a break key asks
// the interrupt question, 's' stops with system error 1, 't' sends itself
// SIGTERM.
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/video_memory.h"
#include "shell/startup/module_frame.h"
#include "shell/startup/shared_settings.h"

int main(int argc, char** argv) {
  using namespace qta;
  module_number() = static_cast<std::int16_t>(argc > 1 ? std::atoi(argv[1]) : kModuleNonlinear);
  module_startup();
  set_output_position(1, 1);
  fill_cells(kScreenColumns * screen_rows(), ' ', colour_settings().colour(1));
  set_text_attribute(colour_settings().colour(1));
  set_output_position(1, 2);
  put_text(11, "frame probe");
  for (;;) {
    PcKey k = wait_keyboard_key();
    if (k == key::kEscape) leave_module(module_number());
    if (k == key::kCtrlC || k == key::kCtrlBreak) ask_to_interrupt_program();
    if ((k & 0xFF) == 's') fail_with_system_error(1);
    if ((k & 0xFF) == 't') std::raise(SIGTERM);
  }
}
