// The statistics line of the transformations screen at the widths its
// fields reach: every value whole within the report's 79 columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/timeseries/transformations_screen.h"

namespace qta {
namespace {

double number_after(const std::string& line, const std::string& label) {
  return std::stod(line.substr(line.find(label) + label.size()));
}

TEST(SeriesStatisticsText, EveryValueWholeAtTheLongestRanges) {
  struct Case {
    const char* name;
    int first, last;
    float mean, sd;
    double relative;  // the rounding the digits shown allow
  };
  const std::vector<Case> cases{
      {"X", 1, 5, 3.0f, 0.0f, 0.0},                                 // short: fields of 11
      {"PASSENG", 14, 144, 0.0002908799f, 0.04567296f, 5e-4},       // the line that lost a digit
      {"LONGNAME", 100, 1100, -123.4567f, 98.76543f, 5e-4},
      {"LONGNAME", 1000, 4320, -1.234567e-5f, 4.567891e-5f, 5e-3},  // negative small mean
      {"LONGNAME", 1000, 4320, -0.0001234567f, 0.04567891f, 5e-3},
      {"LONGNAME", 1000, 4320, -4316679.0f, 1915462.8f, 5e-3},      // both in exponent form
      {"LONGNAME", 1000, 4320, -3.0e38f, 3.0e38f, 5e-3},            // the 4-byte extremes
      {"LONGNAME", 1000, 4320, -1.0e-30f, 1.0e-30f, 5e-3},
  };
  for (const Case& c : cases) {
    const std::string line = series_statistics_text('Y', c.name, c.first, c.last, c.mean, c.sd);
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 79u);
    char head[80];
    std::snprintf(head, sizeof head, "Y: %-8s;  N. of cases = %4d (%d-%d) mean =", c.name, c.last - c.first + 1,
                  c.first, c.last);
    EXPECT_EQ(line.rfind(head, 0), 0u);
    EXPECT_NE(line.find("; std.dev.="), std::string::npos);
    EXPECT_NEAR(number_after(line, "mean ="), c.mean, std::fabs(c.mean) * c.relative);
    EXPECT_NEAR(number_after(line, "std.dev.="), c.sd, std::fabs(c.sd) * c.relative);
  }
  // Where the line has room the fields keep their width of 11.
  EXPECT_EQ(series_statistics_text('X', "X", 2, 30, 31.0f, 16.733f),
            "X: X       ;  N. of cases =   29 (2-30) mean =         31; std.dev.=      16.73");
}

}  // namespace
}  // namespace qta
