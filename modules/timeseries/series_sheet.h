// Columns of 4-byte values in the framed scrollsheet: the displays of the
// sequence plot, the Fourier results and the impulse response.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"

namespace qta {

struct SeriesSheet {
  std::string title1, title2, title3;       // up to 62 characters each
  std::vector<FixedText<8>> headings;       // one per column
  std::vector<FixedText<8>> row_labels;     // one per row
  std::vector<float> values;                // column-major, rows per column
  int rows = 0;
};

// The row label of a place: its number right-aligned in 8.
FixedText<8> place_label(int place);

// Shows the sheet until Escape.
void view_series_sheet(SeriesSheet& sheet);

}  // namespace qta
