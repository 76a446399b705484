// The "Processing the data ..." progress bar: a box on the screen-save stack
// with a bar of 50 cells, one percent per step of total / 99.
#pragma once

#include <cstdint>

namespace qta {

struct ProgressBarState {
  std::int32_t total = -1;
  double step = 0.0;
  double running_threshold = 0.0;
  std::int32_t next_threshold = -1;
  std::int32_t current_percent = 0;
  std::int16_t bar_row = 15;
  bool active = false;
};
ProgressBarState& progress_bar_state();

void open_progress_bar(std::int32_t total);
void open_case_progress_bar();
void update_progress_bar(std::int32_t count);
void finish_progress_bar();

}  // namespace qta
