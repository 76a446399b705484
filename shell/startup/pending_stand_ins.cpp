// Least stand-ins for routines whose own files have not landed yet: plain
// bottom-row texts and yes/no answers straight from the keyboard.
#include <cstdio>
#include <string>

#include "platform/dos_keyboard.h"
#include "platform/dos_system.h"
#include "platform/video_memory.h"
#include "shell/data/file_names.h"
#include "shell/data/units.h"
#include "shell/output/report_state.h"
#include "shell/startup/pending_interfaces.h"
#include "shell/startup/shared_settings.h"

namespace qta {
namespace {

void bottom_row_text(std::string_view text) {
  set_output_position(screen_rows(), 1);
  fill_cells(80, ' ', 0x70);
  set_text_attribute(0x70);
  put_text(static_cast<int>(std::min<std::size_t>(text.size(), 80)), text);
}

void clear_bottom_row() {
  set_output_position(screen_rows(), 1);
  fill_cells(80, ' ', 0x07);
}

const char* message_text(int n) {
  switch (n) {
    case 3: return " This file is not a standard QTA data file";
    case 4: return " Empty file ";
    case 5: return " Internal read error ";
    case 6: return " Internal write error ";
    case 8: return " Out of DOS work space ";
    case 13: return " Unable to open work file ";
    case 23: return " Insufficient disk space for next file.  Save current file and try again ";
    default: return " Internal QTA error ";
  }
}

const char* question_text(int n) {
  switch (n) {
    case 5: return " Break current action";
    case 6: return " Disk output file full, redirect output to a NEW file";
    case 7: return " Do you want to exit this program";
    case 10: return " Printer is not available, redirect output to a disk file";
    default: return " OK";
  }
}

}  // namespace

void show_message(int n) {
  bottom_row_text(message_text(n));
  wait_keyboard_key();
  clear_bottom_row();
}

void sound_beep() {
  if (sound_factor() > 0) speaker_tone(1720, 1);
}

int poll_user_break() {
  PcKey k = peek_keyboard_key();
  if (k != key::kCtrlBreak && k != key::kCtrlC) return 0;
  wait_keyboard_key();
  return ask_question(5);
}

int ask_question(int n) {
  std::string text = question_text(n);
  text += "? (Y/N)";
  return ask_on_message_line(static_cast<int>(text.size()), text, true);
}

int ask_on_message_line(int length, std::string_view text, bool) {
  bottom_row_text(text.substr(0, static_cast<std::size_t>(length)));
  for (;;) {
    PcKey k = wait_keyboard_key();
    char c = static_cast<char>(k & 0xFF);
    if (c == 'y' || c == 'Y' || c == '\r') {
      clear_bottom_row();
      return 1;
    }
    if (c == 'n' || c == 'N' || c == 27) {
      clear_bottom_row();
      return 0;
    }
  }
}

int report_work_space_shortage(int flag) {
  if (!flag) return 0;
  sound_beep();
  show_message(8);
  return 1;
}

void wait_key_with_prompt(int row, int column, bool) {
  if (column < 80) {
    set_output_position(row, column);
    std::string_view prompt = "press any key to continue";
    put_text(std::min(81 - column, 25), prompt);
  }
  wait_keyboard_key();
}

void flush_keyboard() {
  while (peek_keyboard_key() != key::kNone) wait_keyboard_key();
}

int reset_mouse() { return 0; }

void set_normal_cursor_shape() {
  if (detect_display() == 3) set_cursor_shape(11, 12);
  else set_cursor_shape(6, 7);
}

// The name typed on the bottom row after the prompt; the first key replaces
// the proposed name.
int enter_file_name(std::string_view prompt, int prompt_length, const FixedText<40>& default_name,
                    FixedText<40>& name, std::string_view default_extension) {
  std::string typed(default_name.trimmed());
  if (!default_extension.empty() && default_extension[0] != ' ' && typed.find('.') == std::string::npos)
    typed += "." + std::string(default_extension);
  bool fresh = true;
  for (;;) {
    std::string shown(prompt.substr(0, static_cast<std::size_t>(std::max(prompt_length, 0))));
    bottom_row_text(shown + " " + typed);
    PcKey k = wait_keyboard_key();
    char c = static_cast<char>(k & 0xFF);
    if (c == 27) {
      clear_bottom_row();
      return 1;
    }
    if (c == '\r') {
      FileName candidate(typed);
      if (!typed.empty() && normalise_file_name(candidate) == 0) {
        name = candidate;
        clear_bottom_row();
        return 0;
      }
      sound_beep();
      continue;
    }
    if (c == 8) {
      if (!typed.empty()) typed.pop_back();
    } else if (c >= 32 && c < 127) {
      if (fresh) typed.clear();
      if (typed.size() < 40) typed += c;
    }
    fresh = false;
  }
}

void confirm_overwrite(const FixedText<40>& name, int& answer) {
  std::string text = " " + name.str() + " OVERWRITE? (Y/N) ";
  answer = ask_on_message_line(static_cast<int>(text.size()), text, true);
}

WeightVariableSetting& weight_variable_setting() {
  static WeightVariableSetting w;
  return w;
}

}  // namespace qta
