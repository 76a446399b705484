// The printed correlogram table. Positions are 1-based columns of the
// report line; the frame pieces are positions of ReportLineChars.
#include "modules/timeseries/correlogram_print.h"

#include <algorithm>
#include <cstdlib>

#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

namespace {

// Columns 18 and 78 lie 30 columns either side of the zero column 48. The scale labels make that
// 1/30 of a coefficient per column, so -1 falls on the divider and +1 on the right border.
constexpr int kWidth = 78;
constexpr int kDivider = 18;
constexpr int kZero = 48;

// Text that would run past the end of the line is dropped, so a long title leaves every line at 78
// characters. Positions start at 1.
void put(std::string& line, int position, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(position - 1) + i;
    if (at < line.size()) line[at] = text[i];
  }
}

// There is no range check here, unlike the text form: position must lie in 1 .. line.size().
void put(std::string& line, int position, char c) { line[static_cast<std::size_t>(position - 1)] = c; }

}  // namespace

CorrelogramPrintChars correlogram_print_chars(bool box_set) {
  if (box_set) return {'\xB0', '\xB2', '\xFA'};
  return {'*', '#', '+'};
}

std::string correlogram_rule_text(int style) {
  std::string line(kWidth, report_line_char(line_char::kHorizontal));
  const bool top = style == 1;
  put(line, 1, report_line_char(top ? line_char::kLeftTee : line_char::kBottomLeft));
  put(line, kDivider, report_line_char(top ? line_char::kCross : line_char::kBottomTee));
  // Ticks stand every 3 columns, a tenth each on the scale, and one of them falls on the zero
  // column: 21 + 9 * 3 = 48.
  for (int p = 21; p <= 75; p += 3) put(line, p, report_line_char(top ? line_char::kTopTee : line_char::kBottomTee));
  put(line, kWidth, report_line_char(top ? line_char::kTopRight : line_char::kBottomRight));
  return line;
}

std::vector<std::string> correlogram_print_lines(std::string_view title, std::string_view subtitle,
                                                 const CorrelogramTable& table, int from, int count, bool box_set) {
  const char vertical = report_line_char(line_char::kVertical);
  const CorrelogramPrintChars chars = correlogram_print_chars(box_set);
  std::vector<std::string> lines;
  std::string top(kWidth, ' ');
  put(top, 1, report_line_char(line_char::kTopLeft));
  for (int p = 2; p < kDivider; ++p) put(top, p, report_line_char(line_char::kHorizontal));
  put(top, kDivider, report_line_char(line_char::kTopRight));
  put(top, 21, title);
  lines.push_back(top);
  std::string heading(kWidth, ' ');
  put(heading, 1, vertical);
  put(heading, kDivider, vertical);
  put(heading, 3, "LAG  CORR  S E");
  put(heading, 21, subtitle);
  lines.push_back(heading);
  lines.push_back(correlogram_rule_text(1));
  // from + count may not exceed the places of the table's arrays, since the rows are read without
  // a check.
  for (int i = from; i < from + count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    std::string row(kWidth, ' ');
    put(row, 1, vertical);
    put(row, kDivider, vertical);
    put(row, kWidth, vertical);
    put(row, 3, lag_text(table, i));
    put(row, 7, coefficient_text(table.coefficients[at]));
    put(row, 13, error_text(table.errors[at]));
    // The division drops an odd half cell towards zero: 7 half cells give 3 columns, -7 give -3,
    // and 1 or -1 give 0, which is drawn as a single bar character on the axis.
    const int h = bar_half_cells(table.coefficients[at]) / 2;
    if (h == 0) {
      put(row, kZero, chars.bar);
    } else {
      put(row, kZero, vertical);
      if (h > 0)
        for (int p = kZero + 1; p <= kZero + h; ++p) put(row, p, chars.bar);
      else
        for (int p = kZero + h; p <= kZero - 1; ++p) put(row, p, chars.bar);
    }
    // The marks go in after the bar because their form depends on what the bar has left in the
    // row. w may be at most 29, so that the column beyond the mark, 48 + 29 + 1 = 78, is still
    // part of the row.
    const int w = mark_distance(table.errors[at]);
    if (w > 0) {
      for (const int side : {-1, 1}) {
        const int p = kZero + side * w;
        // The end mark is for a bar that stops exactly at the error limit. With w = 5, a bar of 5
        // has column 53 filled and 54 blank and gets end_mark; a bar of 7 runs on through 54 and a
        // bar of 3 stops short, so both get the plain mark.
        const bool filled = row[static_cast<std::size_t>(p - 1)] == chars.bar;
        const bool next_blank = row[static_cast<std::size_t>(p + side - 1)] == ' ';
        put(row, p, filled && next_blank ? chars.end_mark : chars.mark);
      }
    }
    lines.push_back(row);
  }
  lines.push_back(correlogram_rule_text(2));
  static constexpr std::string_view kLabels[] = {"-.8", "-.6", "-.4", "-.2", "0.0", "+.2", "+.4", "+.6", "+.8"};
  std::string scale(kWidth, ' ');
  // A label starts one column before its tick: i = 10 gives column 47, which centres "0.0" on 48,
  // and i = 18 gives 71, which centres "+.8" on 72, 24 columns from zero.
  for (int i = 2, k = 0; i <= 18; i += 2, ++k) put(scale, 3 * i + 17, kLabels[k]);
  lines.push_back(scale);
  return lines;
}

void print_correlogram(std::string_view title, std::string_view subtitle, const CorrelogramTable& table, int from,
                       int count) {
  const ReportPageState& page = report_page_state();
  // The 7 are the two blank lines plus top line, heading, upper rule, bottom rule and scale; a
  // table of 20 rows needs 27 lines.
  if (page.page_length - page.current_line < count + 7) start_report_page();
  const bool box_set = report_line_chars().code_page_in_use != 0;
  auto write = [](std::string_view text) {
    clear_report_line();
    put_text_in_line(1, static_cast<int>(text.size()), text);
    write_report_line();
  };
  write("");
  for (const std::string& line : correlogram_print_lines(title, subtitle, table, from, count, box_set)) write(line);
  write("");
}

}  // namespace qta
