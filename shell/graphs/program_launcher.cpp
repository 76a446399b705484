// The program launcher.
#include "shell/graphs/program_launcher.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/child_process.h"
#include "platform/io_error.h"
#include "platform/memory_arena.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/module_hooks.h"

namespace qta {
namespace {

// Finds installed programs by their host names, runs them as child processes and waits for them.
// Both run_program forms go through run_with, which turns the break trap off while the child runs
// and records why a start failed. view_file_by_type picks a viewer by extension and uses the same
// path, while run_view_program and run_dos_command_text spawn directly and record no start error.
// The recorded error is shared state that a later successful start does not clear.
int g_start_error = 0;

// The run-time error number of a failed start, from the DOS error word.
int start_error_number(std::int16_t dos_error) {
  switch (dos_error) {
    case kDosOutOfMemory: return 12;
    case 10: return 7;  // environment too big
    case 11: return 8;  // not an executable
    // Other words end up here too, including the 0 that run_with stores before the start.
    default: return 2;
  }
}

int run_with(std::string_view program, const std::vector<std::string>& arguments) {
  std::string path;
  if (!find_program_on_path(program, path)) return 1;
  disarm_break_trap();
  // Cleared first, so that an error left by earlier file work is not taken for the reason of a
  // failed start.
  io_error_word() = 0;
  const int result = spawn_and_wait(path, arguments);
  // The trap is armed again before the result is looked at, so a failed start restores it too.
  arm_break_trap();
  if (result == -1) g_start_error = start_error_number(io_error_word());
  return result;
}

}  // namespace

std::string program_host_name(std::string_view program) {
  std::string n(program);
  while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  // This works only because the padding was stripped and the case lowered above: "VIEW.EXE  "
  // becomes "view". A name that is just ".exe" is kept.
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".exe") == 0) n.resize(n.size() - 4);
  return n;
}

int has_free_dos_memory(std::int32_t threshold) {
  // The block size counts 16-byte units and is widened before multiplying to avoid overflow. 10000
  // units are 160000 bytes, which is not enough for a threshold of 160000, as the test is strict.
  return static_cast<std::int64_t>(get_largest_free_block()) * 16 > threshold ? 1 : 0;
}

int find_program_on_path(std::string_view name, std::string& found) {
  std::string path = find_installed_program(program_host_name(name));
  // found is left untouched when there is no such program.
  if (path.empty()) return 0;
  found = path;
  return 1;
}

void set_swap_directory() {}

int run_program(std::string_view program, std::string_view argument) {
  return run_with(program, {std::string(argument)});
}

int run_program(std::string_view program, std::string_view argument1, std::string_view argument2) {
  return run_with(program, {std::string(argument1), std::string(argument2)});
}

int last_start_error() { return g_start_error; }

void run_view_program() {
  std::string path;
  if (!find_program_on_path(kGraphicsViewer, path)) {
    show_graphics_error("view.exe not found");
    return;
  }
  disarm_break_trap();
  spawn_and_wait(path, {std::string(kGraphicsViewerMarker)});
  arm_break_trap();
}

void start_graphics_module(int) {
  // Saving and popping at once leaves the screen as it was with a copy in the stack's storage.
  // Nothing may be saved between the pop and the depth change, or that copy would be overwritten.
  save_whole_screen();
  pop_screen_area();
  // The copy just restored stays on the stack for the pop below.
  ++screen_save_stack().depth;
  set_box_colour();
  draw_box(15, 20, 22, 3, 1);
  put_text_at(16, 21, 20, " Loading Plotweaver ");
  set_normal_colour();
  run_view_program();
  // Restores the kept copy, which removes the loading box and whatever the viewer left on the
  // screen.
  pop_screen_area();
}

int run_dos_command_text(std::span<const char> record) {
  if (record.empty()) return -1;
  // The length byte is signed, so a value above 127 turns negative and gives an empty command. A
  // length of 10 gives 6 characters, and at most 80 are taken.
  const int length = static_cast<std::int8_t>(record[0]);
  const int count = std::clamp(length - 4, 0, std::min(80, static_cast<int>(record.size()) - 4));
  std::string command(record.data() + 4, static_cast<std::size_t>(std::max(count, 0)));
  const char* interpreter = std::getenv("COMSPEC");
  if (!interpreter || !*interpreter) interpreter = std::getenv("SHELL");
  if (!interpreter || !*interpreter) interpreter = "/bin/sh";
  // What the command printed is for the user to read before the screen comes back.
  return spawn_and_wait(interpreter, {"-c", command}, ChildOutput::kKeptUntilKey);
}

int trimmed_length(std::span<const char> text, int length) {
  int n = std::min(length, static_cast<int>(text.size()));
  while (n > 0 && (text[static_cast<std::size_t>(n - 1)] == ' ' || text[static_cast<std::size_t>(n - 1)] == '\0')) --n;
  return n;
}

std::string upper_extension(std::string_view name) {
  // The directory part is cut off first so that a dot in it is not taken for the extension:
  // "A.B\FILE" gives an empty result, and "x.old.qta" gives "QTA".
  auto cut = name.find_last_of("\\/:");
  std::string_view base = cut == std::string_view::npos ? name : name.substr(cut + 1);
  auto dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(base.substr(dot + 1));
  while (!ext.empty() && (ext.back() == ' ' || ext.back() == '\0')) ext.pop_back();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

int view_file_by_type(std::string_view name) {
  // Only the first 41 characters of the name are used, less trailing blanks and zero bytes.
  std::string file(name.substr(0, static_cast<std::size_t>(trimmed_length(name, static_cast<int>(std::min<std::size_t>(name.size(), 41))))));
  const std::string ext = upper_extension(file);
  std::string_view program = ext == "QTA" ? kDataFileViewer : ext == "SEL" ? kSelectionFileViewer : kTextFileViewer;
  return run_program(program, file);
}

void show_graphics_error(std::string_view text) {
  std::string message = " QTA:PLOTWEAVER ERROR: ";
  // The prefix is 23 characters, so the whole message is at most 79.
  message += text.substr(0, 56);
  sound_beeps(1);
  show_message_text(static_cast<int>(message.size()), message);
}

}  // namespace qta
