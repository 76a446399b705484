// The progress bar. It closes as soon as the count reaches the total (at
// once for a total of 0 or less), and an update of a closed bar does
// nothing, so that no window under it is popped by mistake.
#include "shell/screen/progress_bar.h"

#include <algorithm>

#include "platform/video_memory.h"
#include "shell/screen/input_context.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Turns a running count into a bar inside a box on the screen-save stack. Opening draws the box
// and sets the first threshold, updates redraw the bar for the thresholds passed, and the update
// that reaches the total pops the box. One shared state record links the calls, and windows opened
// over the bar must be closed before the last update.
constexpr int kBarColumn = 15;

void close_bar() {
  ProgressBarState& s = progress_bar_state();
  pop_screen_area();
  processing_idle_flag() = 1;
  s.active = false;
  s.total = -1;
  s.next_threshold = -1;
  s.current_percent = 0;
}

}  // namespace

ProgressBarState& progress_bar_state() {
  static ProgressBarState state;
  return state;
}

void open_progress_bar(std::int32_t total) {
  ProgressBarState& s = progress_bar_state();
  const int word = shared_settings().progress_row;
  // The box starts two rows above the bar, so row 3 is the lowest value that keeps it on the
  // screen.
  const int row = word >= 3 && word <= 20 ? word : 15;
  s.bar_row = static_cast<std::int16_t>(row);
  open_box(row - 2, 13, 54, 4, 1);
  set_box_colour();
  put_text_at(row - 1, kBarColumn, 23, "Processing the data ...");
  set_output_position(row, kBarColumn);
  fill_cells(50, '\xB0', colour_attribute(2));
  set_normal_colour();
  s.total = total;
  s.step = total / 99.0;
  s.running_threshold = s.step;
  s.next_threshold = static_cast<std::int32_t>(s.step);
  s.current_percent = 1;
  s.active = true;
  processing_idle_flag() = 0;
}

void open_case_progress_bar() { open_progress_bar(shared_settings().case_count); }

void update_progress_bar(std::int32_t count) {
  ProgressBarState& s = progress_bar_state();
  if (!s.active) return;
  // With a total of 990 the step is 10: a first count of 25 passes 10 and 20, draws 1 and then 2
  // percent, and leaves 30 as the next threshold.
  while (count >= s.next_threshold) {
    const int p = std::min(100, s.current_percent);
    set_output_position(s.bar_row, kBarColumn);
    fill_cells(p / 2, '\xDB', colour_attribute(2));
    // A cell stands for two percent, so 5 percent is two full cells and a half block in the third.
    if (p % 2 == 1) {
      set_output_position(s.bar_row, kBarColumn + p / 2);
      fill_cells(1, '\xDD', colour_attribute(2));
    }
    if (count >= s.total) {
      close_bar();
      return;
    }
    s.running_threshold += s.step;
    ++s.current_percent;
    // The cap keeps rounding from putting a threshold beyond the total, where the closing test
    // would not be reached.
    s.next_threshold = std::min(s.total, static_cast<std::int32_t>(s.running_threshold));
  }
}

void finish_progress_bar() {
  if (progress_bar_state().active) update_progress_bar(progress_bar_state().total);
}

}  // namespace qta
