// Sequence plots of the loaded series: the dialog, the printed character
// plot, the display in the scrollsheet, and the series graph.
#pragma once

#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

// Plot columns for a report line width and a case-label width.
struct SequencePlotLayout {
  int left_frame, left_axis, middle_axis, right_axis, right_frame;
};
SequencePlotLayout sequence_plot_layout(int line_width, int case_name_length);

// Rows of a printed block: (page length - 10) rounded down to a multiple of 10.
int sequence_plot_block_rows(int page_length);

// The case name of a data-file case (20 characters): blank outside 1 ..
// number of cases, in a file without case names, or on a read error.
FixedText<20> read_case_name_at(std::int32_t case_number);
// The case name of a series place through the place-to-case record.
FixedText<20> find_case_for_place(int place);
// Whether the open data file carries case names.
bool data_file_has_case_names();

// The series chosen by the dialog: 'X' or 'Y', and 'X', 'Y' or 0 (none).
struct PlotChoice {
  char first = 'X';
  char second = 0;
  int from = 1;
  int to = 1;
};
// 1 when cancelled.
int choose_plot_series_and_range(bool print, PlotChoice& choice);

// F5 (print = true) or F7 from the transformations screen.
void print_sequence_plot_from_screen(bool print);
// Key g of the transformations screen: X (and Y) over their places.
int graph_series_plot();
// Up to 36 labels on the case axis from the case names; 0 without case names.
int label_cases_with_names(int first, int last);

}  // namespace qta
