// The printed correlogram table: rules, rows with bars and marks in both
// character sets, and the scale line, at the positions the layout fixes.
#include <gtest/gtest.h>

#include <string>

#include "modules/timeseries/correlogram_print.h"
#include "shell/core/report_state.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

CorrelogramTable one_row(double r, double se) {
  CorrelogramTable t;
  t.count = 1;
  t.lags[0] = 1;
  t.coefficients[0] = r;
  t.errors[0] = se;
  return t;
}

char at(const std::string& line, int position) { return line[static_cast<std::size_t>(position - 1)]; }

class CorrelogramPrint : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    report_page_state().printer_char_switch = GetParam() ? 2 : 1;
    select_report_line_chars();
  }
  void TearDown() override {
    report_page_state().printer_char_switch = 2;
    select_report_line_chars();
  }
};

TEST_P(CorrelogramPrint, FrameRulesAndScale) {
  const auto lines = correlogram_print_lines("autocorrelations: ", "R{X(t),X(t-lag)}", one_row(0.5, 0.1), 0, 1, GetParam());
  ASSERT_EQ(lines.size(), 6u);  // top, heading, rule, one row, bottom, scale
  EXPECT_EQ(at(lines[0], 1), report_line_char(line_char::kTopLeft));
  EXPECT_EQ(at(lines[0], 18), report_line_char(line_char::kTopRight));
  EXPECT_EQ(lines[0].substr(20, 18), "autocorrelations: ");
  EXPECT_EQ(lines[1].substr(2, 14), "LAG  CORR  S E");
  EXPECT_EQ(lines[1].substr(20, 16), "R{X(t),X(t-lag)}");
  const std::string& rule = lines[2];
  ASSERT_EQ(rule.size(), 78u);
  EXPECT_EQ(at(rule, 1), report_line_char(line_char::kLeftTee));
  EXPECT_EQ(at(rule, 18), report_line_char(line_char::kCross));
  for (int p = 21; p <= 75; p += 3) EXPECT_EQ(at(rule, p), report_line_char(line_char::kTopTee)) << p;
  EXPECT_EQ(at(rule, 22), report_line_char(line_char::kHorizontal));
  EXPECT_EQ(at(rule, 78), report_line_char(line_char::kTopRight));
  const std::string& bottom = lines[4];
  EXPECT_EQ(at(bottom, 1), report_line_char(line_char::kBottomLeft));
  EXPECT_EQ(at(bottom, 18), report_line_char(line_char::kBottomTee));
  EXPECT_EQ(at(bottom, 48), report_line_char(line_char::kBottomTee));
  EXPECT_EQ(at(bottom, 78), report_line_char(line_char::kBottomRight));
  // Labels from positions 3i + 17, i = 2, 4, .., 18: "0.0" centred on the zero at 48.
  EXPECT_EQ(lines[5].substr(22, 3), "-.8");
  EXPECT_EQ(lines[5].substr(46, 3), "0.0");
  EXPECT_EQ(lines[5].substr(70, 3), "+.8");
}

// r, se -> bar positions and marks: r = 0.5 gives b = 30 half cells, h = 15;
// se = 0.1 gives w = 6, marks at 42 and 54.
TEST_P(CorrelogramPrint, BarsAndMarks) {
  const CorrelogramPrintChars c = correlogram_print_chars(GetParam());
  EXPECT_EQ(c.bar, GetParam() ? '\xB0' : '*');
  EXPECT_EQ(c.end_mark, GetParam() ? '\xB2' : '#');
  EXPECT_EQ(c.mark, GetParam() ? '\xFA' : '+');
  const char vertical = report_line_char(line_char::kVertical);
  {
    const std::string row = correlogram_print_lines("", "", one_row(0.5, 0.1), 0, 1, GetParam())[3];
    EXPECT_EQ(row.substr(2, 3), "  1");
    EXPECT_EQ(row.substr(6, 5), " .500");
    EXPECT_EQ(row.substr(12, 4), ".100");
    EXPECT_EQ(at(row, 1), vertical);
    EXPECT_EQ(at(row, 18), vertical);
    EXPECT_EQ(at(row, 78), vertical);
    EXPECT_EQ(at(row, 48), vertical);
    for (int p = 49; p <= 63; ++p) {
      if (p == 54) continue;
      EXPECT_EQ(at(row, p), c.bar) << p;
    }
    EXPECT_EQ(at(row, 64), ' ');
    EXPECT_EQ(at(row, 54), c.mark);  // inside the bar: the plain mark
    EXPECT_EQ(at(row, 42), c.mark);
  }
  {
    // r = 0.2: b = 12, h = 6, so the bar ends exactly at the mark at 54.
    const std::string row = correlogram_print_lines("", "", one_row(0.2, 0.1), 0, 1, GetParam())[3];
    EXPECT_EQ(at(row, 54), c.end_mark);
    EXPECT_EQ(at(row, 53), c.bar);
    EXPECT_EQ(at(row, 42), c.mark);
  }
  {
    // r = -0.25: b = -15, h = -7: positions 41 .. 47; zero gets the vertical.
    const std::string row = correlogram_print_lines("", "", one_row(-0.25, 0.0), 0, 1, GetParam())[3];
    EXPECT_EQ(row.substr(6, 5), "-.250");
    for (int p = 41; p <= 47; ++p) EXPECT_EQ(at(row, p), c.bar) << p;
    EXPECT_EQ(at(row, 40), ' ');
    EXPECT_EQ(at(row, 48), vertical);
  }
  {
    // |r| below one whole character: the bar character on the zero.
    const std::string row = correlogram_print_lines("", "", one_row(0.01, 0.0), 0, 1, GetParam())[3];
    EXPECT_EQ(at(row, 48), c.bar);
  }
}

INSTANTIATE_TEST_SUITE_P(BothCharacterSets, CorrelogramPrint, ::testing::Values(true, false));

}  // namespace
}  // namespace qta
