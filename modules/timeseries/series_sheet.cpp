// Columns of 4-byte values shown as a framed result sheet, automatic formats.
#include "modules/timeseries/series_sheet.h"

#include <algorithm>
#include <cstdio>

#include "shell/output/framed_scrollsheet.h"
#include "shell/output/result_sheet.h"

namespace qta {

// Turns columns of values into a result sheet and shows it with at most six columns in view. The
// caller fills a sheet description; the display routine completes its values, derives labels and
// widths, and hands the result on. Place labels stand in where the caller gave too few row labels.
FixedText<8> place_label(int place) {
  char text[16];
  std::snprintf(text, sizeof text, "%8d", place);
  return FixedText<8>(std::string_view(text, 8));
}

void view_series_sheet(SeriesSheet& sheet) {
  const int columns = static_cast<int>(sheet.headings.size());
  if (columns == 0 || sheet.rows < 1) return;
  // The display reads rows * columns values, so a short array is padded with zeros and a long one
  // is cut. This changes the caller's sheet.
  sheet.values.resize(static_cast<std::size_t>(sheet.rows * columns), 0.0f);
  ResultSheet r;
  r.values4 = sheet.values;
  r.ld = sheet.rows;
  r.rows = sheet.rows;
  r.columns = columns;
  for (int k = 0; k < sheet.rows; ++k)
    r.row_labels.emplace_back(k < static_cast<int>(sheet.row_labels.size())
                                  ? sheet.row_labels[static_cast<std::size_t>(k)].view()
                                  : place_label(k + 1).view());
  for (const FixedText<8>& h : sheet.headings) r.heading_1.emplace_back(h.view());
  r.title = {sheet.title1, sheet.title2, sheet.title3};
  r.framed = true;
  r.framed_flags = framed_flag::kNoGraphKey;
  r.visible_rows = 15;
  r.visible_columns = std::min(columns, 6);
  // The width follows the longest title but stays within 8 to 62.
  r.title_width = static_cast<int>(std::min<std::size_t>(
      std::max({sheet.title1.size(), sheet.title2.size(), sheet.title3.size(), std::size_t{8}}), 62));
  show_result_sheet(r);
}

}  // namespace qta
