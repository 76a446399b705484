// Plot frame and scale lines for the layout A 9, B 20, M 44, R 68, F 79.
#include <gtest/gtest.h>

#include <string>

#include "shell/core/report_state.h"
#include "shell/output/plot_lines.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

std::string work_line(int n) { return std::string(text_work_buffer().line.data(), static_cast<std::size_t>(n)); }

class PlotLines : public ::testing::Test {
 protected:
  void SetUp() override {
    plot_columns() = PlotColumns{9, 20, 44, 68, 79};
    report_page_state().printer_char_switch = 1;  // plain characters
    select_report_line_chars();
  }
  // The line characters are shared state, so switch 2 and a new selection put the box set back
  // after the plain one.
  void TearDown() override {
    report_page_state().printer_char_switch = 2;
    select_report_line_chars();
  }
};

// A line of n characters with the given characters at the plot's columns.
std::string expected(char fill, char left, char axes, char right) {
  std::string s(79, fill);
  // Plot columns count from 1 and the string from 0, so 9, 20, 44, 68 and 79 become 8, 19, 43, 67
  // and 78.
  s[8] = left;
  s[19] = s[43] = s[67] = axes;
  s[78] = right;
  return s;
}

TEST_F(PlotLines, RuleStylesInThePlainSet) {
  fill_output_line_with_rule(79);
  // Copied out first, because build_plot_rule_line writes its result into the same work buffer.
  const std::string rule = work_line(79);
  for (int style : {1, 2, 3}) {
    build_plot_rule_line(rule, style);
    EXPECT_EQ(work_line(79), expected('-', '+', '+', '+')) << style;
  }
  build_plot_rule_line("", kPlotVerticals);
  EXPECT_EQ(work_line(79), expected(' ', '|', '|', '|'));
}

TEST_F(PlotLines, BoxSetPicksTheStyleCharacters) {
  // The switch has to be set before the selection, which reads it.
  report_page_state().printer_char_switch = 2;
  select_report_line_chars();
  build_plot_rule_line(std::string(79, '\xC4'), kPlotTopLine);
  EXPECT_EQ(work_line(79), expected('\xC4', '\xDA', '\xC2', '\xBF'));
  build_plot_rule_line(std::string(79, '\xC4'), kPlotBottomLine);
  EXPECT_EQ(work_line(79), expected('\xC4', '\xC0', '\xC1', '\xD9'));
  build_plot_rule_line(std::string(79, '\xC4'), kPlotMiddleRule);
  EXPECT_EQ(work_line(79), expected('\xC4', '\xC3', '\xC5', '\xB4'));
}

TEST_F(PlotLines, ScaleLinePositions) {
  build_plot_scale_line(-1.5f, "SERIES_A", 12.25f, '*');
  // Each number field is 8 wide and lies against an axis: indexes 20 to 27 right of column 20, and
  // 59 to 66 left of column 68, with the marks at 28 and 58 on their inner sides. The name at 39
  // to 46 covers the axis at index 43.
  std::string e = expected(' ', '|', '|', '|');
  e.replace(20, 8, "   -1.50");
  e.replace(39, 8, "SERIES_A");
  e.replace(59, 8, "   12.25");
  e[28] = '*';
  e[58] = '*';
  EXPECT_EQ(work_line(79), e);
}

}  // namespace
}  // namespace qta
