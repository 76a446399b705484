// Screen number writers, the busy marker and the error line of the nonlinear screens.
#include "modules/nonlinear/nonlinear_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/video_memory.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/output/module_utilities.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/flush_keyboard.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

// Passes a number or an error message on to the shell's screen writers; the number writer takes no
// row or column, so the output position has to be set before it is called.
void show_real_auto_decimals_at(int row, int column, float value, int width) {
  set_output_position(row, column);
  // Starts at 1 on each call, so nothing carries over from an earlier number.
  std::int16_t position = 1;
  put_real_auto_decimals(value, width, position, field_flag::kShowOnScreen);
}

void show_error_and_wait(std::string_view message) {
  show_error_wait_key(static_cast<int>(message.size()), message);
}

}  // namespace qta
