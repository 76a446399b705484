// read_key and the keyboard macros.
//
// Each pass of read_key's loop is one "call" of the reader: it draws the
// status window of the macro mode (recording strip, comment window, save
// box, playing window), produces a key byte or consumes a hot key, and
// removes the window. Hot keys that open something or change the macro mode
// are consumed: the reader then goes on with the next key.
//
// Recording writes every byte handed out, plus F1, F9 and F10 when they act
// as hot keys (so that what they opened replays); Ctrl+Home is never
// written. A fresh recording truncates qtaterm.mac, and ending it cuts the
// file at the current position, so that no stale bytes are replayed.
#include "shell/screen/key_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/dos_keyboard.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/core/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/input_context.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/menus.h"
#include "shell/screen/messages.h"
#include "shell/screen/mouse_keys.h"
#include "shell/screen/mouse_settings.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

constexpr std::uint8_t kScanF1 = key_code::scan_code(key_code::kF1);
constexpr std::uint8_t kScanF9 = key_code::scan_code(key_code::kF9);
constexpr std::uint8_t kScanF10 = key_code::scan_code(key_code::kF10);
constexpr std::uint8_t kScanCtrlEnd = key_code::scan_code(key_code::kCtrlEnd);
constexpr std::uint8_t kScanCtrlHome = key_code::scan_code(key_code::kCtrlHome);
constexpr std::uint8_t kScanAltF1 = key_code::scan_code(key_code::kAltF1);
constexpr std::uint8_t kScanAltF10 = key_code::scan_code(key_code::kAltF10);

constexpr std::string_view kRecordingStrip = " RECORDING MACRO; {}-comments; <Ctrl+Home>-finish  ";
constexpr std::string_view kSaveKeyText =
    " Press <Alt> and F1..F10 to save macro   <Ctrl+End> to review macros or <esc>    ";
constexpr std::string_view kCommentTitle = " Comments reading: ";

// The comment typed so far, shown in the comment window.
std::string& comment_text() {
  static std::string text;
  return text;
}

// The kept scan code is the result of a hot key and is not recorded.
bool& unrecorded_scan() {
  static bool flag = false;
  return flag;
}

// A scan code handed out by the keyboard after the macro ran out mid-key.
bool& scan_from_keyboard() {
  static bool pending = false;
  return pending;
}

void put_text_sv(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

std::string two_digits(int n) {
  char b[3];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// The macro number of a playing macro, also when it was resumed from the
// exchange file with only its file name.
std::string playing_number(const KeyboardMacroState& m) {
  std::string_view name = m.macro_file_name.trimmed();
  if (name.size() >= 8 && (name.substr(0, 6) == "qtaAlt" || name.substr(0, 6) == "QTAALT" ||
                           name.substr(0, 6) == "qtaalt"))
    return std::string(name.substr(6, 2));
  return std::string(m.macro_number.view());
}

void draw_status_window(const KeyboardMacroState& m) {
  if (m.typing_comment) {
    open_window(1, 1, 80, 3, 1);
    set_normal_colour();
    put_text_sv(2, 2, kCommentTitle);
    const std::string& c = comment_text();
    const std::size_t shown = std::min<std::size_t>(c.size(), 59);
    set_highlight_colour();
    put_text_at(2, 21, static_cast<int>(shown), std::string_view(c).substr(c.size() - shown));
    set_normal_colour();
    set_cursor_position(21, 2);
  } else if (m.recording) {
    push_screen_area(1, 2, 50, 1);
    set_input_field_colour();
    put_text_at(1, 2, 50, kRecordingStrip);
    set_normal_colour();
  } else if (m.waiting_for_save_key) {
    open_box(1, 1, 42, 4, 1);
    set_box_colour();
    show_two_line_text(80, kSaveKeyText);
    set_normal_colour();
  } else if (m.playing) {
    open_window(1, 1, 28, 3, 1);
    set_input_field_colour();
    put_text_sv(2, 2, " Executing macro AltF" + playing_number(m) + " ");
    set_normal_colour();
  }
}

void hide_cursor() { set_cursor_position(1, module_screen_rows() + 1); }

void message_direct(std::string_view text) {
  show_message_and_wait(static_cast<int>(text.size()), text, false);
}

UnitName unit_name(std::string_view name) { return UnitName(name); }

void delete_recording_file() { delete_file(recording_file_name()); }

// Cuts the macro file at unit 9's position.
void truncate_macro_file() {
  const UnitTable& t = unit_table();
  const DosHandle h = t.handle.at(kMacroUnit - 1);
  if (h != kClosedHandle) write_file_at(h, static_cast<std::uint32_t>(t.position.at(kMacroUnit - 1)), {});
}

void end_playback(KeyboardMacroState& m) {
  m.playing = 0;
  m.after_zero = 0;
  flush_keyboard();
  close_unit(kMacroUnit);
}

// One byte of the playing macro; false at the end of the file or on an error.
bool read_macro_byte(std::uint8_t& byte) {
  std::array<std::byte, 1> b{};
  UnitTable& t = unit_table();
  const std::int32_t saved = t.byte_count;
  t.byte_count = 1;
  const int failed = read_unit_bytes(b, kMacroUnit);
  t.byte_count = saved;
  if (failed) return false;
  byte = std::to_integer<std::uint8_t>(b[0]);
  return true;
}

// Records one byte and advances; a failure drops the recording.
void record_byte(KeyboardMacroState& m, std::uint8_t byte) {
  if (write_macro_byte(byte) != 0) {
    m.recording = 0;
    m.typing_comment = 0;
    show_message_and_wait(static_cast<int>(message_text(6).size()), message_text(6), false);
    close_unit(kMacroUnit);
    delete_recording_file();
    return;
  }
  ++unit_table().position_of(kMacroUnit);
}

void start_recording(KeyboardMacroState& m) {
  io_error_word() = 0;
  create_unit(kMacroUnit, unit_name(recording_file_name()), true);
  if (unit_table().handle_of(kMacroUnit) == kClosedHandle) {
    io_error_word() = 0;
    put_text_sv(25, 1, " File qtaterm.maccan not be opend ");
    sound_beep();
    return;
  }
  m.macro_file_name.assign(recording_file_name());
  m.recording = 1;
}

void stop_recording(KeyboardMacroState& m) {
  truncate_macro_file();
  m.recording = 0;
  m.waiting_for_save_key = 1;
}

void start_playback(KeyboardMacroState& m, int number) {
  const std::string nn = two_digits(number);
  const std::string name = saved_macro_file_name(number, false);
  io_error_word() = 0;
  if (!file_exists(name)) {
    message_direct(" Macro qtaAlt" + nn + ".mac not found ");
    return;
  }
  open_unit(kMacroUnit, unit_name(name));
  if (unit_table().handle_of(kMacroUnit) == kClosedHandle) {
    io_error_word() = 0;
    message_direct(" Macro qtaAlt" + nn + ".mac not found ");
    return;
  }
  m.macro_number.assign(nn);
  m.macro_file_name.assign(name);
  m.playing = 1;
  m.after_zero = 0;
}

// The save-key wait: Esc abandons, Alt+Fk saves as macro k.
void handle_save_key(KeyboardMacroState& m, PcKey k) {
  if ((k & 0xFF) == 27) {
    constexpr std::string_view kAbandon = " Abandon macro? (Y/N)";
    if (ask_on_message_line(static_cast<int>(kAbandon.size()), kAbandon, false)) {
      close_unit(kMacroUnit);
      delete_recording_file();
      m.waiting_for_save_key = 0;
    }
    return;
  }
  const int scan = k >> 8;
  if ((k & 0xFF) != 0 || scan < kScanAltF1 || scan > kScanAltF10) return;
  const int number = scan - kScanAltF1 + 1;
  const std::string nn = two_digits(number);
  const std::string name = saved_macro_file_name(number, false);
  if (file_exists(name)) {
    constexpr std::string_view kOverwrite = " OVERWRITE? (y/n) ";
    if (!ask_on_message_line(static_cast<int>(kOverwrite.size()), kOverwrite, false)) return;
    const std::string previous = saved_macro_file_name(number, true);
    delete_file(previous);
    io_error_word() = 0;
    rename_file(name, previous);
    if (io_error_word() != 0) {
      io_error_word() = 0;
      message_direct(" Macro NOT saved ");
      return;
    }
  }
  close_unit(kMacroUnit);
  io_error_word() = 0;
  rename_file(recording_file_name(), name);
  if (io_error_word() != 0) {
    io_error_word() = 0;
    return;
  }
  m.macro_number.assign(nn);
  m.waiting_for_save_key = 0;
  message_direct(" Macro AltF" + nn + " saved ");
}

// Comment typing: the keys go into the file, never to the screen.
void handle_comment_key(KeyboardMacroState& m, PcKey k) {
  const std::uint8_t c = static_cast<std::uint8_t>(k & 0xFF);
  const bool step_back = c == key_code::kBackspace || k == key::kLeft;
  auto finish = [&](bool write_key, bool write_brace) {
    hide_cursor();
    m.typing_comment = 0;
    if (write_key) record_byte(m, c);
    if (write_brace && m.recording) record_byte(m, '}');
    comment_text().clear();
    m.comment_length = 0;
  };
  if (c == '}') return finish(true, false);
  if (c == key_code::kEnter) return finish(false, true);
  if (step_back) {
    // Nothing to step back over in an empty comment: the brace stays.
    if (m.comment_length <= 0) return;
    --m.comment_length;
    comment_text().pop_back();
    --unit_table().position_of(kMacroUnit);
    write_macro_byte(' ');
    return;
  }
  if (c < 0x20 || c > 0x7A) return;
  record_byte(m, c);
  if (!m.recording) return;
  comment_text().push_back(static_cast<char>(c));
  ++m.comment_length;
  if (m.comment_length >= kMaxCommentLength) finish(false, true);
}

// F10 in a variable field: the variables box; true when a variable was chosen.
bool choose_variable_into_field() {
  InputContext& ic = input_context();
  const int count = shared_settings().variable_count;
  if (count < 1 || ic.variable_names.size() < static_cast<std::size_t>(count) * 8) return false;
  const int rows = std::min(23, (count - 1) / 8 + 1) + 2;
  const int top = module_screen_rows() + 1 - rows;
  open_box(top, 1, 80, rows, 2);
  set_inverse_box_colour();
  put_text_sv(top, 30, "  V A R I A B L E S  ");
  set_normal_colour();
  KeyboardMacroState& m = keyboard_macro_state();
  int choice = m.variable_window_choice > 0 ? m.variable_window_choice : 1;
  m.variable_window_height = static_cast<std::int16_t>(rows);
  m.variable_window_top = static_cast<std::int16_t>(top);
  scroll_list(top, 1, 80, rows, ic.variable_names, 8, count, choice);
  pop_screen_area();
  if (choice < 1) return false;
  m.variable_window_choice = static_cast<std::int16_t>(choice);
  if (ic.edited_text.size() >= 3) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%3d", std::min(choice, 999));
    std::copy_n(digits, 3, ic.edited_text.begin());
  }
  if (ic.variable_control_word != nullptr) *ic.variable_control_word = 4;
  return true;
}

enum class HotKey { kNone, kConsumed, kHandOutZeroZero, kHandOutFF };

// The global hot keys of an extended key.
HotKey handle_hot_key(KeyboardMacroState& m, std::uint8_t scan) {
  const InputContext& ic = input_context();
  if (scan == kScanF1 && !ic.file_name_field.empty()) {
    const int outcome = shell_hooks().browse_directory();
    // Outcome 0: F1 goes on as an ordinary key, recorded as such.
    if (outcome == 0) return HotKey::kNone;
    if (m.recording) {
      record_byte(m, 0);
      record_byte(m, scan);
    }
    return outcome == 1 ? HotKey::kHandOutZeroZero : HotKey::kHandOutFF;
  }
  if (scan == kScanF10 && ic.variable_control_word != nullptr && ic.file_name_field.empty()) {
    if (m.recording) {
      record_byte(m, 0);
      record_byte(m, scan);
    }
    return choose_variable_into_field() ? HotKey::kHandOutZeroZero : HotKey::kConsumed;
  }
  if (scan == kScanF9 && ic.file_name_field.empty() && ic.variable_control_word == nullptr && ic.entry_flags[8] != 0) {
    if (m.recording) {
      record_byte(m, 0);
      record_byte(m, scan);
    }
    shell_hooks().show_utility_panel();
    return HotKey::kConsumed;
  }
  if (scan == kScanCtrlHome && !m.playing) {
    if (m.recording) stop_recording(m);
    else start_recording(m);
    return HotKey::kConsumed;
  }
  if (scan >= kScanAltF1 && scan <= kScanAltF10 && !m.recording && !m.playing) {
    start_playback(m, scan - kScanAltF1 + 1);
    return HotKey::kConsumed;
  }
  return HotKey::kNone;
}

// One pass of the reader. True when `key` was handed out.
bool read_key_pass(std::uint8_t& key) {
  KeyboardMacroState& m = keyboard_macro_state();

  // A kept scan code: the second byte of an extended key.
  if (m.fresh_key == 0) {
    key = m.last_key_scan;
    m.fresh_key = 1;
    if (m.recording && !unrecorded_scan()) record_byte(m, key);
    unrecorded_scan() = false;
    return true;
  }

  PcKey k = 0;
  bool from_macro = false;
  if (m.playing) {
    if (processing_idle_flag() == 1 || shared_settings().word(kMacroInterruptSwitch) != 0) {
      const PcKey peeked = peek_keyboard_key();
      if (peeked == key::kCtrlBreak || peeked == key::kCtrlC) {
        wait_keyboard_key();
        constexpr std::string_view kText = " INTERRUPT macro? (Y/N)";
        if (ask_on_message_line(static_cast<int>(kText.size()), kText, false)) {
          end_playback(m);
          return false;
        }
      }
    }
    std::uint8_t b = 0;
    bool ok = read_macro_byte(b);
    while (ok && b == '{') {
      while ((ok = read_macro_byte(b)) && b != '}') {
      }
      if (ok) ok = read_macro_byte(b);
    }
    if (!ok) {
      end_playback(m);
      return false;
    }
    if (b == 0) {
      m.after_zero = 1;
      std::uint8_t scan = 0;
      if (read_macro_byte(scan)) {
        k = static_cast<PcKey>(scan << 8);
      } else {
        // The macro ends inside an extended key: the scan code comes from the keyboard.
        end_playback(m);
        scan_from_keyboard() = true;
        key = 0;
        m.last_key_char = 0;
        return true;
      }
      m.after_zero = 0;
    } else {
      k = b;
    }
    from_macro = true;
  } else {
    // Scroll Lock steers the grid cursor of the menus.
    shared_settings().scroll_lock = (get_shift_state() & kScrollLockBit) ? 1 : 0;
    if (read_raw_key(k) == 1) {
      key = static_cast<std::uint8_t>(k & 0xFF);
      return true;
    }
    if (scan_from_keyboard()) {
      scan_from_keyboard() = false;
      key = static_cast<std::uint8_t>(k >> 8);
      return true;
    }
  }

  const std::uint8_t c = static_cast<std::uint8_t>(k & 0xFF);
  const std::uint8_t scan = static_cast<std::uint8_t>(k >> 8);
  m.last_key_char = c;
  m.last_key_scan = scan;

  const bool no_mode = !m.recording && !m.playing && !m.waiting_for_save_key && !m.typing_comment;
  if (c == 0 && scan == kScanCtrlEnd && (no_mode || m.waiting_for_save_key)) {
    if (input_context().entry_flag(2) != 0) shell_hooks().show_macro_list();
    else show_message_and_wait(static_cast<int>(message_text(9).size()), message_text(9), false);
    return false;
  }
  if (m.typing_comment && !from_macro) {
    handle_comment_key(m, k);
    return false;
  }
  if (m.waiting_for_save_key && !from_macro) {
    handle_save_key(m, k);
    return false;
  }
  if (c == 0) {
    switch (handle_hot_key(m, scan)) {
      case HotKey::kConsumed: return false;
      case HotKey::kHandOutZeroZero:
        // The hot key itself was recorded; what it produced is not.
        unrecorded_scan() = true;
        m.last_key_scan = 0;
        m.fresh_key = 0;
        key = 0;
        return true;
      case HotKey::kHandOutFF:
        key = 0xFF;
        return true;
      case HotKey::kNone: break;
    }
    key = 0;
    m.fresh_key = 0;
    if (m.recording) record_byte(m, 0);
    return true;
  }
  key = c;
  if (m.recording) {
    record_byte(m, c);
    if (c == '{' && m.recording) {
      m.typing_comment = 1;
      m.comment_length = 0;
      comment_text().clear();
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view recording_file_name() { return "qtaterm.mac"; }

std::string saved_macro_file_name(int number, bool previous_version) {
  return "qtaAlt" + two_digits(number) + (previous_version ? ".~ac" : ".mac");
}

void read_key(std::uint8_t& key) {
  KeyboardMacroState& m = keyboard_macro_state();
  for (;;) {
    if (alert_flag() == 1) {
      alert_flag() = 0;
      shell_hooks().report_batch_error();
    }
    output_terminated() = false;
    m.status_window = (m.typing_comment || m.recording || m.playing || m.waiting_for_save_key) ? 1 : 0;
    const bool drawn = m.status_window != 0;
    if (drawn) draw_status_window(m);
    const bool handed = read_key_pass(key);
    io_error_word() = 0;
    if (drawn) pop_screen_area();
    m.status_window = 0;
    if (handed) return;
  }
}

int read_raw_key(PcKey& key) {
  MouseSettings& ms = mouse_settings();
  for (;;) {
    if (ms.in_use) {
      const bool headless = console().headless();
      for (;;) {
        if (peek_keyboard_key() != key::kNone) break;
        const std::uint32_t before = mouse_event_count();
        const std::uint16_t mk = read_mouse_key();
        if (mk != 0) {
          ms.came_from_mouse = 1;
          key = mk;
          return 0;
        }
        // A script hands its mouse events over in order with its keys.
        if (headless && mouse_event_count() == before) break;
        // Nothing from either until more input comes: wait for it.
        if (!headless) wait_keyboard_input();
      }
    }
    key = wait_keyboard_key();
    ms.came_from_mouse = 0;
    if (key == key::kCtrlBreak || key == key::kCtrlC) {
      if (processing_idle_flag() == 0) return 1;
      shell_hooks().ask_to_interrupt_program();
      continue;
    }
    return 0;
  }
}

void wait_key() {
  std::uint8_t k = 0;
  read_key(k);
  last_key() = k;
  if (k == 0) {
    std::uint8_t scan = 0;
    read_key(scan);
  }
}

int read_key_code(std::uint8_t& key) {
  read_key(key);
  if (key == 0) {
    read_key(key);
    return 1;
  }
  return key == key_code::kEscape ? 2 : 0;
}

void show_two_line_text(int length, std::string_view text) {
  const int first = std::min(length, 40);
  put_text_at(2, 2, first, text);
  if (length > 40 && static_cast<int>(text.size()) > 40) put_text_at(3, 2, length - 40, text.substr(40));
}

int write_macro_byte(std::uint8_t byte) {
  const UnitTable& t = unit_table();
  const DosHandle h = t.handle.at(kMacroUnit - 1);
  if (h == kClosedHandle) return 1;
  const std::array<std::byte, 1> b{std::byte{byte}};
  const std::int32_t n = write_file_at(h, static_cast<std::uint32_t>(t.position.at(kMacroUnit - 1)), b);
  if (n != 1) {
    io_error_word() = 0;
    return 1;
  }
  return 0;
}

int read_unit_bytes(std::span<std::byte> buffer, int unit) {
  if (is_invalid_unit(unit)) return 1;
  UnitTable& t = unit_table();
  const DosHandle h = t.handle_of(unit);
  const std::int32_t count = std::max<std::int32_t>(t.byte_count, 0);
  if (h == kClosedHandle || static_cast<std::size_t>(count) > buffer.size()) return 1;
  const std::int32_t n = read_file_at(h, static_cast<std::uint32_t>(t.position_of(unit)),
                                      buffer.first(static_cast<std::size_t>(count)));
  if (n != count || io_error_word() != 0) {
    io_error_word() = 0;
    return 1;
  }
  t.position_of(unit) += count;
  return 0;
}

void reset_key_reader() {
  close_unit(kMacroUnit);
  keyboard_macro_state() = KeyboardMacroState{};
  comment_text().clear();
  scan_from_keyboard() = false;
  unrecorded_scan() = false;
  last_key() = 0;
}

}  // namespace qta
