// The framed scrollsheet over columns of 4-byte values, automatic formats.
#include "modules/timeseries/series_sheet.h"

#include <algorithm>
#include <cstdio>

#include "shell/core/shared_settings.h"
#include "shell/output/framed_scrollsheet.h"

namespace qta {

namespace {

std::string fit(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, std::min(text.size(), n)));
  s.resize(n, ' ');
  return s;
}

}  // namespace

FixedText<8> place_label(int place) {
  char text[16];
  std::snprintf(text, sizeof text, "%8d", place);
  return FixedText<8>(std::string_view(text, 8));
}

void view_series_sheet(SeriesSheet& sheet) {
  const int columns = static_cast<int>(sheet.headings.size());
  if (columns == 0 || sheet.rows < 1) return;
  std::string headings;
  for (const FixedText<8>& h : sheet.headings) headings += std::string(h.view());
  headings += std::string(static_cast<std::size_t>(8 * columns), ' ');
  std::string labels;
  for (int r = 0; r < sheet.rows; ++r)
    labels += r < static_cast<int>(sheet.row_labels.size()) ? std::string(sheet.row_labels[static_cast<std::size_t>(r)].view())
                                                           : std::string(place_label(r + 1).view());
  const std::string title = fit(sheet.title1, 62) + fit(sheet.title2, 62) + fit(sheet.title3, 62);
  std::vector<char> texts(static_cast<std::size_t>(sheet.rows * columns * 8), ' ');
  sheet.values.resize(static_cast<std::size_t>(sheet.rows * columns), 0.0f);
  FramedSheetParams p;
  p.matrix = std::as_writable_bytes(std::span<float>(sheet.values));
  p.cell_texts = texts;
  p.column_headings = headings;
  p.row_labels = labels;
  p.title = title;
  p.ld = static_cast<std::int16_t>(sheet.rows);
  p.matrix_columns = static_cast<std::int16_t>(columns);
  p.rows = static_cast<std::int16_t>(sheet.rows);
  p.columns = static_cast<std::int16_t>(columns);
  p.visible_rows = 15;
  p.visible_columns = static_cast<std::int16_t>(std::min(columns, 6));
  p.label_width = 10;
  p.column_width = 10;
  p.title_width = static_cast<std::int16_t>(std::max({sheet.title1.size(), sheet.title2.size(), sheet.title3.size(),
                                                      std::size_t{8}}));
  p.title_width = std::min<std::int16_t>(p.title_width, 62);
  const std::int16_t destination = shared_settings().word(kOutputDestination);
  p.output_destination = &destination;
  p.flags = framed_flag::kNoGraphKey;
  view_framed_scrollsheet(p);
}

}  // namespace qta
