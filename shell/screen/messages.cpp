// The routines of the message row over the message, question and hint
// tables of shell/core.
#include "shell/screen/messages.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/io_error.h"
#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"
#include "shell/core/module_hooks.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Shows texts on the message row, waits for a key or a yes/no answer and then restores the row.
// show_message and ask_question look up a numbered text and pass it down to show_message_and_wait
// and ask_on_message_line, which work between open_message_line and restore_message_line. Their
// through_reader flag chooses between the key reader and the keyboard itself. sound_beeps raises
// an alert flag that wait_key_with_prompt later clears and reports.
constexpr std::string_view kPressAnyKey = " Press any key...";
constexpr std::string_view kKeyPrompt = "press any key to continue";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

void show_message(int n) {
  std::string text(message_text(n));
  // Every write failure reaches the user as message 6: it names the file
  // and the cause that the platform recorded.
  if (n == 6) {
    const std::string detail = take_write_failure_text();
    if (!detail.empty()) text += "- " + detail;
  }
  show_message_text(static_cast<int>(text.size()), text);
}

void show_message_text(int length, std::string_view text) { show_message_and_wait(length, text, true); }

void show_message_and_wait(int length, std::string_view text, bool through_reader) {
  const int row = module_screen_rows();
  open_message_line();
  set_inverse_prompt_colour();
  // length may be larger than the text or negative; the cut copes with both.
  std::string_view shown = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, length))));
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  put_text_at(row, 1, std::min(80, static_cast<int>(shown.size())), shown);
  flush_keyboard();
  // The full prompt takes columns 64 to 80, so it is used up to length 61; a longer message gets
  // the short form at column 76, over its own tail. The length passed in decides, not the trimmed
  // text.
  if (length + 2 <= 63) put_text_at(row, 64, static_cast<int>(kPressAnyKey.size()), kPressAnyKey);
  else put_text_at(row, 76, 4, "... ");
  if (through_reader) wait_key();
  else wait_keyboard_key();
  restore_message_line();
  set_normal_colour();
}

int ask_question(int n) {
  std::string text(question_text(n));
  text += "? (Y/N)";
  return ask_yes_no(static_cast<int>(text.size()), text);
}

int ask_yes_no(int length, std::string_view text) { return ask_on_message_line(length, text, true); }

int ask_on_message_line(int length, std::string_view text, bool through_reader) {
  open_message_line();
  set_inverse_prompt_colour();
  put_text_at(module_screen_rows(), 1, std::min(80, length), text);
  int answer = 0;
  if (through_reader) read_yes_no_answer(answer);
  else read_yes_no_direct(answer);
  restore_message_line();
  set_normal_colour();
  return answer;
}

void read_yes_no_answer(int& answer) {
  flush_keyboard();
  for (;;) {
    std::uint8_t k = 0;
    read_key(k);
    // A zero byte announces an extended key whose scan code follows. That second byte must be read
    // away, or a scan code of 0x59 would pass for 'Y'.
    if (k == 0) {
      read_key(k);
      continue;
    }
    char c = lower(static_cast<char>(k));
    if (c == 'y' || c == '\r') {
      answer = 1;
      return;
    }
    if (c == 'n' || c == key_code::kEscape) {
      answer = 0;
      return;
    }
  }
}

void read_yes_no_direct(int& answer) {
  for (;;) {
    int c = wait_keyboard_key() & 0xFF;
    // Folds small letters to capitals: 'y' 0x79 becomes 0x59.
    if (c > 0x60) c -= 0x20;
    if (c == 'Y' || c == '\r') {
      answer = 1;
      return;
    }
    if (c == 'N' || c == key_code::kEscape) {
      answer = 0;
      return;
    }
  }
}

// Returns 0 for yes or Enter, 1 for no and 2 for Esc. Yes is 0 here but 1 in read_yes_no_answer,
// so the results are not interchangeable.
int read_yes_no_escape() {
  set_prompt_colour();
  put_text(7, " (y/n) ");
  for (;;) {
    std::uint8_t k = 0;
    read_key(k);
    if (k == 0) {
      read_key(k);
      continue;
    }
    if (k == 'Y' || k == 'y' || k == '\r') return 0;
    if (k == 'N' || k == 'n') return 1;
    if (k == key_code::kEscape) return 2;
  }
}

int confirm_ok(int row) {
  clear_to_bottom(row);
  set_input_field_colour();
  put_text_at(row, 1, 5, " OK? ");
  const int answer = read_yes_no_escape();
  clear_to_bottom(row);
  set_normal_colour();
  // Esc counts as a refusal, the same as No.
  return answer == 0 ? 0 : 1;
}

void set_option_keys(std::uint16_t mask) {
  std::int16_t& topic = option_key_flags().help_topic;
  // The sign of the help topic is its on/off switch. Starting from the magnitude makes repeated
  // calls harmless to the number: 12 becomes -12 with bit 0 clear and 12 again with it set.
  const std::int16_t magnitude = static_cast<std::int16_t>(topic < 0 ? -topic : topic);
  topic = (mask & 1) ? magnitude : static_cast<std::int16_t>(-magnitude);
  // Bits 1 to 10 each drive one entry flag: mask 0x0202 sets entries 1 and 9 to 129 and the other
  // eight to 0.
  for (int k = 1; k <= 10; ++k) input_context().entry_flag(k) = (mask >> k) & 1 ? 129 : 0;
}

void show_hint_line(int n) {
  const int row = module_screen_rows();
  set_output_position(row, 1);
  fill_cells(80, ' ', inverse_colour_attribute(3));
  set_inverse_prompt_colour();
  std::string hint(hint_text(n));
  // Padding guarantees the 59 characters drawn next, however short the hint.
  hint.resize(60, ' ');
  put_text_at(row, 1, 59, hint);
  set_normal_colour();
}

void wait_key_with_prompt(int row, int column, bool through_reader) {
  // The prompt is cut at the right edge: column 70 leaves 11 of its 25 characters, and from column
  // 80 on it is left out.
  if (column < 80) put_text_at(row, column, std::min(81 - column, 25), kKeyPrompt);
  if (alert_flag() == 1) {
    // Cleared before the report, so one alert is reported once.
    alert_flag() = 0;
    shell_hooks().report_batch_error();
  }
  if (through_reader) wait_key();
  else wait_keyboard_key();
}

void wait_for_key_at(int row, int column) {
  wait_key_with_prompt(row, column, true);
  clear_span_at(row, column, 25);
}

void prompt_any_key_bottom() { wait_for_key_at(module_screen_rows(), 1); }

void sound_beep() {
  const float factor = sound_factor();
  if (factor <= 0.0f) return;
  // The cap keeps the doubled value at 65520 or less; a factor of 0.5 gives 32760.
  const int duration = 2 * static_cast<int>(std::min(32760.0f, 32760.0f * factor));
  for (int divisor : {1720, 880, 440, 220, 1720}) speaker_tone(divisor, duration);
}

void sound_beeps(int n) {
  // The alert is raised even when n is 0 or the sound is off.
  alert_flag() = 1;
  for (int i = 0; i < n; ++i) sound_beep();
}

int report_work_space_shortage(int flag) {
  if (!flag) return 0;
  sound_beep();
  show_message(8);
  return 1;
}

int poll_user_break() {
  const PcKey k = peek_keyboard_key();
  // The key is only peeked at, so any other key stays queued for its reader.
  if (k != key::kCtrlBreak && k != key::kCtrlC) return 0;
  int result = 0;
  KeyboardMacroState& m = keyboard_macro_state();
  if (m.playing) {
    sound_beep();
    constexpr std::string_view kText = " INTERRUPT macro? (Y/N)";
    // The answer is read straight from the keyboard while the macro plays. The break key still
    // waiting there is taken first and passed over, since it is no answer.
    if (ask_on_message_line(static_cast<int>(kText.size()), kText, false)) {
      m.playing = 0;
      m.status_window = 0;
      close_unit(9);
      result = 1;
    }
  } else {
    // Takes the break key out of the queue before the question is asked.
    wait_keyboard_key();
    sound_beep();
    result = ask_question(5);
  }
  // Only a yes ends the progress bar and sets the idle flag; after a no the caller gets 0, as if
  // no key had been pressed.
  if (result == 1) {
    finish_progress_bar();
    processing_idle_flag() = 1;
  }
  return result;
}

}  // namespace qta
