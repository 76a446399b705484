// Module start-up and termination.
#include "shell/startup/module_frame.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/console.h"
#include "platform/dos_clock.h"
#include "platform/dos_files.h"
#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/io_error.h"
#include "platform/pc_keys.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/startup/conf_exchange.h"
#include "shell/startup/shell_hooks.h"
#include "shell/output/report_destination.h"
#include "shell/screen/cursor_shapes.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/messages.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/mouse_settings.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// A single-line frame filled with blanks, in the current attribute.
void draw_plain_box(int row, int column, int width, int height, std::uint8_t attribute) {
  // The blanks go down before the frame so that each cell of the box already holds the attribute
  // when the edge characters are laid over it.
  for (int r = 0; r < height; ++r) {
    set_output_position(row + r, column);
    fill_cells(width, ' ', attribute);
  }
  set_text_attribute(attribute);
  for (int r = 0; r < height; ++r) {
    // Only the first and last rows get the horizontal run between their corners; with width 30 it
    // is 28 characters from column + 1. The rows between get a bar at each end and keep their
    // blanks.
    bool edge = r == 0 || r == height - 1;
    set_output_position(row + r, column);
    put_char(static_cast<char>(r == 0 ? 0xDA : r == height - 1 ? 0xC0 : 0xB3));
    if (edge) {
      set_output_position(row + r, column + 1);
      fill_chars_keep_colour(width - 2, static_cast<char>(0xC4));
    }
    set_output_position(row + r, column + width - 1);
    put_char(static_cast<char>(r == 0 ? 0xBF : r == height - 1 ? 0xD9 : 0xB3));
  }
}

// Set by a terminate request so that the exit path does not stop to wait for a key.
bool g_terminating = false;

void on_terminate_request() {
  // The flag has to be set first: leave_module does not return, and the module_exit it runs may
  // reach tell_settings_not_saved, which tests it.
  g_terminating = true;
  leave_module(kNextActionMainMenu);
}

// A conf_qta that could not be written at all (a read-only directory) is
// not left unsaid: the next program would start from the old settings.
void tell_settings_not_saved() {
  const std::string detail = take_write_failure_text();
  if (detail.empty() || g_terminating) return;
  const std::string text = " Settings could not be saved - " + detail;
  sound_beep();
  show_message_and_wait(static_cast<int>(text.size()), text, false);
}

}  // namespace

// One record for the whole process: module_startup fills it and module_exit restores from it. Its
// zeros before the first start-up mean that no cursor shape has been taken yet.
SavedSystemState& saved_system_state() {
  static SavedSystemState s;
  return s;
}

int critical_error_handler(int drive, std::string_view device, int code) {
  constexpr int kRow = 11, kColumn = 24, kWidth = 26, kHeight = 4;
  // Two bytes for each of the 26 x 4 cells under the box, character then attribute. This is the
  // order of video memory, so the restore below is a plain copy.
  std::array<std::uint8_t, 2 * kWidth * kHeight> saved{};
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) {
      saved[2 * (r * kWidth + c)] = cell_char(kRow + r, kColumn + c);
      saved[2 * (r * kWidth + c) + 1] = cell_attribute(kRow + r, kColumn + c);
    }
  // The text must stay 24 characters long to fit between the side bars. Characters 1-8 take the
  // device and character 21 the code as one hex digit: drive 2 with code 2 gives " Disc C:  I/O
  // error (2) ".
  std::string line = " devicexx I/O error ( ) ";
  std::string dev = drive >= 0 ? std::string("Disc x: ") : std::string(device.substr(0, 8));
  if (drive >= 0) dev[5] = static_cast<char>('A' + drive);
  dev.resize(8, ' ');
  line.replace(1, 8, dev);
  line[21] = "0123456789ABCDEF"[code & 0x0F];
  if (code == 12) line = "Access denied-try again?";
  const std::string bar(24, static_cast<char>(0xCD));
  const std::string rows[kHeight] = {
      std::string(1, static_cast<char>(0xC9)) + bar + static_cast<char>(0xBB),
      static_cast<char>(0xBA) + line + static_cast<char>(0xBA),
      static_cast<char>(0xBA) + std::string(" Answer:   Retry   Fail ") + static_cast<char>(0xBA),
      std::string(1, static_cast<char>(0xC8)) + bar + static_cast<char>(0xBC),
  };
  std::uint8_t attribute = display_output_state().attribute;
  set_text_attribute(0x70);
  for (int r = 0; r < kHeight; ++r) {
    set_output_position(kRow + r, kColumn);
    put_text(kWidth, rows[r]);
  }
  set_text_attribute(attribute);
  int answer = 0;
  while (answer == 0) {
    PcKey k = wait_keyboard_key();
    // The high byte is the scan code, so R and F are known by key position, whatever the shift
    // state. Other keys are ignored and the loop goes on until one of the two is pressed.
    if ((k >> 8) == 0x13) answer = 1;       // R
    else if ((k >> 8) == 0x21) answer = 3;  // F
  }
  auto video = video_memory();
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) {
      // Rows and columns count from 1 but video memory from 0: with 80 columns the box's first
      // cell, row 11 column 24, lies at (10 * 80 + 23) * 2 = 1646.
      int cell = ((kRow + r - 1) * kScreenColumns + kColumn + c - 1) * 2;
      video[cell] = saved[2 * (r * kWidth + c)];
      video[cell + 1] = saved[2 * (r * kWidth + c) + 1];
    }
  return answer;
}

void install_critical_error_handler() { set_critical_error_hook(critical_error_handler); }

void measure_machine_speed(float divisor, float& factor) {
  float first = read_clock_seconds(divisor);
  busy_wait_delay();
  float second = read_clock_seconds(divisor);
  // Equal readings (a fast machine, or a fixed clock) would divide by zero.
  float elapsed = second - first;
  factor = elapsed > 0.0f ? std::max(1.0f, 2.45f / elapsed) : 1.0f;
}

// Returns the result of read_exchange_file, which run_module passes to after_startup. The hooks go
// in first so that the steps after them can already reach the upper layers.
int module_startup() {
  install_shell_hooks();
  SavedSystemState& saved = saved_system_state();
  // The console claims its display first (colour, monochrome, long screens)
  // and installs its own handlers before the break trap goes in.
  console();
  install_termination_signals();
  set_terminate_request_handler(on_terminate_request);
  const bool mono = detect_display() == 3;
  saved.monochrome = mono ? 1 : 0;
  colour_settings().attribute = mono ? kMonochromeColours : kColourDisplayColours;
  set_normal_cursor();
  // The row count goes into both bytes of the word: 25 + 25 * 256 = 6425.
  shared_settings().word(kScreenRowsWord) = 25 | (25 << 8);
  // Parks the cursor one row below the screen, row 26 of 25, where it does not show.
  set_cursor_position(1, current_screen_rows() + 1);
  saved.break_state = get_break_state();
  // A shape is taken only while the record is still zero, so a second start-up in the same process
  // keeps the first one.
  if (saved.cursor_start == 0 && saved.cursor_end == 0) {
    int column, row;
    int start, end;
    get_cursor(column, row, start, end);
    saved.cursor_start = static_cast<std::int16_t>(start);
    saved.cursor_end = static_cast<std::int16_t>(end);
  }
  // The old state was saved above, before this change, and module_exit sets it back.
  set_break_state(0);
  install_critical_error_handler();
  flush_keyboard();
  measure_machine_speed(100.0f, sound_factor());
  MouseSettings& mouse = mouse_settings();
  mouse.in_use = reset_mouse() == 0 ? 1 : 0;
  if (mouse.in_use) {
    set_mouse_text_cursor();
    mouse.second_flag = 0;
  }
  io_error_word() = 0;
  return read_exchange_file();
}

void module_exit() {
  // The settings are written before the units are closed, because the exchange file goes through
  // unit 8.
  if (write_exchange_file() != 0) tell_settings_not_saved();
  for (int unit = 1; unit <= kUnitCount; ++unit) close_unit(unit);
  const SavedSystemState& saved = saved_system_state();
  set_break_state(saved.break_state);
  set_cursor_shape(saved.cursor_start, saved.cursor_end);
  free_all_data_blocks();
  free_screen_save_block();
  // The module's hook runs last, when units, data blocks and the screen-save block are already
  // released, so it must not use them.
  module_hooks().finish_module_exit();
}

void leave_module(int code) {
  SharedSettings& s = shared_settings();
  // The code has to be stored before module_exit, which writes the settings to conf_qta for the
  // next program. The keep-screen request is likewise read and reset first.
  s.word(kNextActionCode) = static_cast<std::int16_t>(code);
  const std::int16_t keep_screen = s.word(kKeepScreen);
  s.word(kKeepScreen) = 0;
  module_exit();
  if (keep_screen == 0) {
    set_output_position(1, 1);
    fill_cells(kScreenColumns * screen_rows(), ' ', 0x07);
    set_cursor_position(1, 1);
  }
  remove_break_trap();
  // The process return code is the same for each way out; what comes next is told by the
  // next-action code in conf_qta.
  exit_program(kModuleReturnCode);
}

void fail_with_system_error(int n) {
  draw_plain_box(1, 1, 30, 4, colour_settings().colour(5));
  set_output_position(2, 3);
  put_text(22, " QTA: system error no ");
  // The clamp keeps the number to five characters. The text fills columns 3-24, so the number ends
  // at column 29 at the latest, just inside the frame's right edge in column 30.
  std::string number = std::to_string(std::clamp(n, -9999, 99999));
  put_text(static_cast<int>(number.size()), number);
  sound_beep();
  // The key is awaited here because leave_module may clear the screen and the box with it.
  wait_key_with_prompt(3, 3, true);
  set_text_attribute(colour_settings().colour(1));
  leave_module(kNextActionMainMenu);
}

// Returns 0 when the report output is open again and 1 when the caller has to do without it. Unit
// 6 is closed before the question and keeps its destination; another unit is switched to
// destination 2 on a yes.
int recover_output_failure(int unit) {
  SharedSettings& s = shared_settings();
  if (s.word(kOutputDestination) == 1) return 1;
  int yes;
  if (unit == 6) {
    close_unit(6);
    yes = ask_question(6);
  } else {
    yes = ask_question(10);
    if (yes) s.word(kOutputDestination) = 2;
  }
  if (yes) {
    open_report_output();
    // Destination 1 after the opening means that there is still no output to go on with.
    return s.word(kOutputDestination) == 1 ? 1 : 0;
  }
  // A yes here ends the module, so the destination is set before the call that does not return. A
  // no closes the unit and lets the module go on.
  if (ask_question(7)) {
    s.word(kOutputDestination) = 1;
    leave_module(kNextActionMainMenu);
  }
  close_output_file(unit);
  return 1;
}

void ask_to_interrupt_program() {
  sound_beep();
  static constexpr std::string_view kText = " INTERRUPT the program and return to QTA main menu? (Y/N)";
  // On a yes control does not come back; on a no the caller simply continues.
  if (ask_on_message_line(static_cast<int>(kText.size()), kText, false)) leave_module(kNextActionMainMenu);
}

}  // namespace qta
