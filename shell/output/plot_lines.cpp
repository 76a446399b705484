// Plot frame and scale lines.
#include "shell/output/plot_lines.h"

#include "shell/core/number_fields.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"

namespace qta {

namespace {

// Builds the horizontal rules and the scale line of a plot in the report's work line. A pattern is
// laid down first, then frame and axis characters are set over it at the shared plot columns,
// which must be filled in beforehand. The rule printers also end the report line; the scale line
// is only built, and the caller has to send it out.
struct StyleChars {
  int left;
  int axes;
  int right;
};
// Row style - 1 holds the numbers passed to report_line_char for the left frame, the three axes
// and the right frame.
constexpr std::array<StyleChars, 4> kStyles{{{1, 7, 4}, {2, 9, 5}, {3, 8, 6}, {10, 10, 10}}};

void set_column(int column, char c) {
  // A column outside the work line is skipped, so a plot column of 0 draws nothing.
  if (column >= 1 && column <= kWorkLineColumns) text_work_buffer().at(column) = c;
}

void put_value(float value, int column) {
  OutputField& f = output_field();
  f.width = 8;
  f.decimals = 2;
  f.position = static_cast<std::int16_t>(column);
  f.flags = field_flag::kIntoReportLine;
  put_real4(value);
}

}  // namespace

PlotColumns& plot_columns() {
  static PlotColumns columns;
  return columns;
}

void build_plot_rule_line(std::string_view pattern, int style) {
  TextWorkBuffer& line = text_work_buffer();
  for (int c = 1; c <= kWorkLineColumns; ++c)
    line.at(c) = c <= static_cast<int>(pattern.size()) ? pattern[static_cast<std::size_t>(c - 1)] : ' ';
  // Styles run from 1 to 4; at() throws for others.
  const StyleChars& s = kStyles.at(static_cast<std::size_t>(style - 1));
  const PlotColumns& p = plot_columns();
  set_column(p.left_frame, report_line_char(s.left));
  set_column(p.left_axis, report_line_char(s.axes));
  set_column(p.middle_axis, report_line_char(s.axes));
  set_column(p.right_axis, report_line_char(s.axes));
  set_column(p.right_frame, report_line_char(s.right));
}

namespace {
void build_rule(int style) {
  fill_output_line_with_rule(plot_columns().right_frame);
  // A copy, because the next call rewrites the work line while reading the pattern.
  const std::string pattern(text_work_buffer().line.data(), kWorkLineColumns);
  build_plot_rule_line(pattern, style);
}
}  // namespace

void print_plot_rule_line(int style) {
  build_rule(style);
  end_report_line();
}

void print_plot_mid_line(int style) {
  build_rule(style);
  // Replaces the axis character just set: style 1 puts character 6 there instead of 7.
  set_column(plot_columns().middle_axis, report_line_char(style + 5));
  end_report_line();
}

void build_plot_scale_line(float low, std::string_view name, float high, char symbol) {
  build_plot_rule_line("", kPlotVerticals);
  const PlotColumns& p = plot_columns();
  // With left_axis 10 the low value takes columns 11 to 18 and its symbol column 19; the high
  // value and its symbol mirror this at the right axis.
  put_value(low, p.left_axis + 1);
  for (int k = 0; k < 8; ++k)
    set_column(p.middle_axis - 4 + k, k < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(k)] : ' ');
  put_value(high, p.right_axis - 8);
  set_column(p.left_axis + 9, symbol);
  set_column(p.right_axis - 9, symbol);
}

}  // namespace qta
