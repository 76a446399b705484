// Pieces of the regression screens.
#include "modules/regression/regression_screen_parts.h"

#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {

// The right-hand title ends in column 78 whatever its length: 30 characters start at 79 - 30 = 49.
// It must not exceed 78 characters, or the start column falls below 1.
void draw_regression_frame(std::string_view screen_title) {
  clear_rows(1, module_screen_rows());
  const SharedSettings& s = shared_settings();
  set_highlight_colour();
  put_text_at(1, 3, s.module_title_length, s.module_title.view());
  const int length = static_cast<int>(screen_title.size());
  put_text_at(1, 79 - length, length, screen_title);
  set_normal_colour();
  draw_rule_line(2);
}

// Sets no colour itself, so the rule appears in whatever colour the caller left active.
void draw_rule_line(int row) {
  const FrameStyle& f = frame_style(1);
  draw_horizontal_line(f[kLeftJunction], f[kHorizontal], f[kRightJunction], row, 1, 80);
}

void draw_item(int row, int column, std::string_view text, bool current) {
  if (current) set_input_field_colour();
  else set_normal_colour();
  put_text_at(row, column, static_cast<int>(text.size()), text);
  // The first character is written a second time over the finished text. A current item skips this
  // and stays in one colour.
  if (!current && !text.empty()) {
    set_prompt_colour();
    put_text_at(row, column, 1, text.substr(0, 1));
  }
  set_normal_colour();
}

}  // namespace qta
