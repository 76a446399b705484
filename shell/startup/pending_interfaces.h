// Routines of the screen toolkit, the report destinations and the later
// shell panels that start-up and the unit layer call. They stand here until
// their own files land; each then moves to its own header.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// Messages and questions on the bottom row.
void show_message(int n);
void sound_beep();
int poll_user_break();
int ask_question(int n);
int ask_on_message_line(int length, std::string_view text, bool through_reader);
int report_work_space_shortage(int flag);
void wait_key_with_prompt(int row, int column, bool through_reader);
void flush_keyboard();
// Mouse driver reset: 1 when a mouse answers.
int reset_mouse();
void set_normal_cursor_shape();

// Report destinations.
void select_report_line_chars();
void open_report_output();
void close_output_file(int unit);

// Command-language batch link.
void read_batch_job_record();

// Keyboard-macro fields that pass through conf_qta.
struct KeyboardMacroState {
  FixedText<41> macro_file_name;
  std::int16_t playing = 0;
  std::int16_t recording = 0;
};
KeyboardMacroState& keyboard_macro_state();

// Mouse timing fields set from the timing digits.
struct MouseSettings {
  std::int16_t double_click_wait = 5000;
  std::int16_t horizontal_sensitivity = 5;
  std::int16_t vertical_sensitivity = 5;
};
MouseSettings& mouse_settings();

// The weighting record: on with a variable, or off.
struct WeightVariableSetting {
  bool on = false;
  std::int16_t variable = 1;
};
WeightVariableSetting& weight_variable_setting();

}  // namespace qta
