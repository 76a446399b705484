// The program launcher over the platform's child programs.
#include "shell/graphs/program_launcher.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/child_process.h"
#include "platform/dos_keyboard.h"
#include "platform/io_error.h"
#include "platform/memory_arena.h"
#include "platform/video_memory.h"
#include "shell/startup/module_frame.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {
namespace {

int g_start_error = 0;

int run_with(std::string_view program, const std::vector<std::string>& arguments) {
  std::string path;
  if (find_program_on_path(program, path) == 0) return 1;
  disarm_break_trap();
  io_error_word() = 0;
  int rc = spawn_and_wait(path, arguments);
  arm_break_trap();
  if (rc == -1) g_start_error = io_error_word() == kDosOutOfMemory ? 12 : 2;
  return rc;
}

}  // namespace

int has_free_dos_memory(std::int32_t threshold) {
  return static_cast<std::int64_t>(get_largest_free_block()) * kParagraphBytes > threshold ? 1 : 0;
}

std::string program_host_name(std::string_view program) {
  std::string name(program);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

int find_program_on_path(std::string_view name, std::string& found) {
  found = find_installed_program(program_host_name(name));
  return found.empty() ? 0 : 1;
}

int run_program(std::string_view program, std::string_view argument) {
  return run_with(program, {std::string(argument)});
}

int run_program(std::string_view program, std::string_view argument1, std::string_view argument2) {
  return run_with(program, {std::string(argument1), std::string(argument2)});
}

int last_start_error() { return g_start_error; }

void show_graphics_error(std::string_view text) {
  std::string line = " QTA:PLOTWEAVER ERROR: ";
  line += text.substr(0, 56);
  line += " Press any key... ";
  sound_beep();
  const int row = screen_rows();
  set_output_position(row, 1);
  fill_cells(kScreenColumns, ' ', colour_settings().colour(2));
  set_text_attribute(colour_settings().colour(2));
  set_output_position(row, 1);
  put_text(static_cast<int>(std::min<std::size_t>(line.size(), kScreenColumns)), line);
  wait_keyboard_key();
  set_output_position(row, 1);
  fill_cells(kScreenColumns, ' ', colour_settings().colour(1));
}

}  // namespace qta
