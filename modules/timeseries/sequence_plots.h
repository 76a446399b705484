// Sequence plots of the loaded series: the printed character plot.
#pragma once

#include <span>

namespace qta {

// Plot columns for a report line width and a case-label width.
struct SequencePlotLayout {
  int left_frame, left_axis, middle_axis, right_axis, right_frame;
};
SequencePlotLayout sequence_plot_layout(int line_width, int case_name_length);

// F5 (print = true) or F7 from the transformations screen.
void print_sequence_plot_from_screen(bool print);
// Key g of the transformations screen.
void graph_series_from_screen();

}  // namespace qta
