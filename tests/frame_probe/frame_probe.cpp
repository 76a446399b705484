// A module built on the bare frame, for headless tests of start-up, exit
// and the utilities every module offers. Keys come through the key reader,
// so F9, Ctrl+End and the macros work; Esc leaves with the module number
// (argument 1, default 8), 's' stops with system error 1, 't' sends itself
// SIGTERM, 'f' opens the file-view prompt.
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"
#include "shell/startup/utility_panel.h"

int main(int argc, char** argv) {
  using namespace qta;
  module_number() = static_cast<std::int16_t>(argc > 1 ? std::atoi(argv[1]) : kModuleNonlinear);
  set_screen_save_area(allocate_dos_block(16640 / 16), 16640);
  module_startup();
  set_option_keys(0x37F);
  set_output_position(1, 1);
  fill_cells(kScreenColumns * screen_rows(), ' ', colour_settings().colour(1));
  set_text_attribute(colour_settings().colour(1));
  set_output_position(1, 2);
  put_text(11, "frame probe");
  for (;;) {
    std::uint8_t k = 0;
    const int kind = read_key_code(k);
    if (kind == 2) leave_module(module_number());
    if (kind != 0) continue;
    if (k == 's') fail_with_system_error(1);
    if (k == 't') std::raise(SIGTERM);
    if (k == 'f') view_file_prompt();
  }
}
