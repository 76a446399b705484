// Screen number writers, the busy marker and the error line of the nonlinear screens.
#include "modules/nonlinear/nonlinear_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/video_memory.h"
#include "shell/output/number_fields.h"
#include "shell/output/number_special.h"
#include "shell/output/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

int auto_decimals(float value) {
  float a = value;
  if (special_value_kind(value) == 0 && value < 0.0f) a = std::max(10.0f, -10.0f * value);
  int k = 1;
  if (special_value_kind(value) == 0 && std::isfinite(a) && a != 0.0f) {
    k = std::min(8, static_cast<int>(std::trunc(std::log10(a))) + 1);
  }
  return 8 - k;
}

void show_integer_at(int row, int column, std::int32_t value, int width) {
  set_output_position(row, column);
  std::int16_t count = 0;
  std::int16_t position = 1;
  format_integer_field(value, width, count, position, field_flag::kShowOnScreen);
}

void show_real_at(int row, int column, double value, int width, int decimals) {
  set_output_position(row, column);
  std::int16_t count = 0;
  std::int16_t position = 1;
  format_real_field(value, width, decimals, count, position, field_flag::kShowOnScreen, false, 14);
}

void show_real_auto_decimals_at(int row, int column, float value, int width) {
  set_output_position(row, column);
  std::int16_t count = 0;
  std::int16_t position = 1;
  format_real_field(widen_real4(value), width, auto_decimals(value), count, position, field_flag::kShowOnScreen,
                    false, 7);
}

void show_busy_marker_here() {
  set_text_attribute(set_blink_bit(colour_attribute(6)));
  put_text(4, "... ");
  set_normal_colour();
}

void show_error_and_wait(std::string_view message) {
  static constexpr std::string_view kPress = " Press any key... ";
  const int row = module_screen_rows();
  const int n = std::clamp(static_cast<int>(message.size()), 0, 78);
  open_message_line();
  set_inverse_prompt_colour();
  put_text_at(row, 1, n, message);
  flush_keyboard();
  std::string rest(kPress);
  rest.resize(static_cast<std::size_t>(78 - n), ' ');
  put_text_at(row, n + 1, static_cast<int>(rest.size()), rest);
  set_normal_colour();
  wait_key();
  restore_message_line();
}

}  // namespace qta
