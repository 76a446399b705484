// State of the key reader's keyboard macros: recording into qtaterm.mac,
// waiting for the Alt+Fn save key, playing a saved macro, typing a comment.
// One global record; conf_qta carries the file name and the playing and
// recording flags from one module program to the next.
#pragma once

#include <cstdint>

#include "platform/fixed_text.h"

namespace qta {

struct KeyboardMacroState {
  std::uint8_t fresh_key = 1;      // 0: the next call hands out the kept scan code
  std::uint8_t status_window = 0;  // a status window was drawn for this call
  std::uint8_t recording = 0;
  std::uint8_t waiting_for_save_key = 0;
  std::uint8_t playing = 0;
  std::uint8_t typing_comment = 0;
  std::uint8_t after_zero = 0;     // last byte played was 0: the next is a scan code
  std::uint8_t last_key_char = 0;
  std::uint8_t last_key_scan = 0;
  FixedText<2> macro_number{"01"};  // "01" to "10" for Alt+F1 to Alt+F10
  std::int16_t variable_window_choice = 0;
  std::int16_t variable_window_height = 0;
  std::int16_t variable_window_top = 0;
  std::int16_t comment_length = 0;
  FixedText<41> macro_file_name;  // the file open on unit 9
};

KeyboardMacroState& keyboard_macro_state();

}  // namespace qta
