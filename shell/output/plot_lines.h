// Frame and scale lines of a printed character-mode plot whose rows are
// cases and whose columns are value positions between a left and a right
// axis. Used by the sequence plots of the time-series and diagrams programs.
//
// Columns are 1-based columns of the report work line. The line characters
// are positions of ReportLineChars (box set or plain substitutes).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qta {

// Styles: 1 top frame line, 2 middle rule, 3 bottom frame line, 4 plain verticals.
constexpr int kPlotTopLine = 1;
constexpr int kPlotMiddleRule = 2;
constexpr int kPlotBottomLine = 3;
constexpr int kPlotVerticals = 4;

// The five columns of the plot that prints.
struct PlotColumns {
  std::int16_t left_frame = 9;
  std::int16_t left_axis = 20;
  std::int16_t middle_axis = 44;
  std::int16_t right_axis = 68;
  std::int16_t right_frame = 79;  // also the length of a rule
};
PlotColumns& plot_columns();

// Copies the pattern into the work line and puts the style's characters at
// the frame and axis columns.
void build_plot_rule_line(std::string_view pattern, int style);
// The rule over columns 1 .. right frame with the style's characters; written.
void print_plot_rule_line(int style);
// As print_plot_rule_line, with character style + 5 at the middle axis.
void print_plot_mid_line(int style);
// Verticals (style 4) on a blank line; low and high (8 wide, 2 decimals)
// inside the axes, the name from 4 columns left of the middle axis, the
// symbol 9 columns inside each axis. Left in the work line.
void build_plot_scale_line(float low, std::string_view name, float high, char symbol);

}  // namespace qta
