// Character runs and the busy dots.
#include "shell/screen/screen_runs.h"

#include <string>

#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {

// Writes runs of one character and an alternating busy marker, both leaving the normal colour
// current. A count below 1 changes nothing, not even the colour.
void fill_char_run_at(std::int16_t row, std::int16_t column, std::int16_t count, char character) {
  if (count < 1) return;
  set_normal_colour();
  put_text_at(row, column, count, std::string(static_cast<std::size_t>(count), character));
}

void toggle_busy_dots(std::int16_t& row, std::int16_t& column) {
  // Kept between calls; the first call shows the dots.
  static bool dots_next = true;
  set_prompt_colour();
  put_text_at(row, column, 3, dots_next ? "..." : "   ");
  set_normal_colour();
  dots_next = !dots_next;
}

}  // namespace qta
