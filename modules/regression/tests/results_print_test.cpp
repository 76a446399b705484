// The printed results blocks, line by line in the disk report file, with
// the layout written out from the block's columns.
#include "modules/regression/results_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/regression/regression_records.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "tests/report_lines.h"

namespace qta {
namespace {

using test::at_columns;

// Prints regression results to a report file through the real report unit, then reads the file
// back and checks its lines. SetUp routes output to unit 6, opened as report.d, and names the
// dependent variable; each test sets up its case and prints; lines_from closes the unit and
// returns the lines from a given title on. Printing therefore has to be finished before lines_from
// is called.
class ResultsPrintTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_regression_records();
    SharedSettings& s = shared_settings();
    // The last test shows that a value of 1 in either of these two settings suppresses the block,
    // so both are set to 2 for the printing tests.
    s.word(kOutputDestination) = 2;
    s.word(kReportStyle) = 2;
    report_page_state() = ReportPageState{};
    report_page_state().printer_char_switch = 0;
    report_page_state().output_unit = 6;
    select_report_line_chars();
    // The unit number must equal output_unit above, and the file must be open before anything is
    // printed.
    create_unit(6, UnitName("report.d"));
    clear_report_line();
    // names counts from 0, so index 2 belongs to variable 3, the number the tests pass as the
    // dependent.
    regression_matrix_block().names[2] = "EMPLOYED";
    regression_settings().valid_cases = 16;
  }
  std::vector<std::string> lines_from(const std::string& first) {
    close_unit(6);
    const std::string bytes = dir.read("report.d");
    // An empty result means the title was not found. The search is case-sensitive, and text after
    // the last line end is not returned.
    std::vector<std::string> lines;
    std::size_t start = bytes.find(first);
    if (start == std::string::npos) return lines;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(bytes.substr(start, at - start));
    return lines;
  }
};

TEST_F(ResultsPrintTest, FailedEquation) {
  print_failed_regression(1, 3, "minimum tolerance less than 1.0E-25, matrix ill conditioned ");
  const std::vector<std::string> lines = lines_from("Multiple Regression Results:");
  const std::string stars(60, '*');
  const std::vector<std::string> expected{"Multiple Regression Results:",
                                          "",
                                          at_columns({{1, "Dependent Variable:  "}, {21, "EMPLOYED"}}),
                                          "",
                                          "",
                                          "",
                                          at_columns({{10, stars}}),
                                          at_columns({{10, "minimum tolerance less than 1.0E-25, matrix ill conditioned"}}),
                                          at_columns({{10, stars}}),
                                          "",
                                          "",
                                          ""};
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    std::string got = lines[k];
    // Trailing blanks are cut before comparing. On a line of blanks only, the search gives npos,
    // and npos + 1 wraps to 0, so the whole line is erased.
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, expected[k]) << k;
  }
}

TEST_F(ResultsPrintTest, StepwiseEquationThroughTheOrigin) {
  regression_settings().method = kMethodForward;
  regression_definition().intercept = kThroughOrigin;
  regression_run_state().equation_size = 2;
  // The reset must come before the two values are stored, or it would wipe them; the fields not
  // set afterwards, F among them, stay not computed.
  reset_printed_summary();
  auto& f = regression_definition().summary;
  f[kSumMultipleR] = 0.5;
  f[kSumRSquare] = 0.25;
  // The step argument is one more than the count printed: 8 gives "no. of steps:  7".
  print_regression_results(8, 3, 2);
  const std::vector<std::string> lines = lines_from("MULTIPLE REGRESSION RESULTS:");
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[2].substr(0, 45), "Forward stepwise regression, no. of steps:  7");
  EXPECT_EQ(lines[5], at_columns({{1, "Dependent Variable:  "}, {21, "EMPLOYED"}}));
  EXPECT_EQ(lines[6], at_columns({{1, "Multiple R:"}, {22, ".500000000"}}));
  EXPECT_EQ(lines[7], at_columns({{1, "Multiple R-Square:"}, {22, ".250000000"}}));
  EXPECT_EQ(lines[9], at_columns({{1, "Number of cases:"}, {26, "16"}}));
  EXPECT_EQ(lines[12], at_columns({{1, "Intercept:"}, {16, "forced to 0 (origin)"}}));
  EXPECT_EQ(lines[13], "no other F to enter exceeds specified limit");
  // The F line of a not-computed F shows the mark, not a stale value.
  EXPECT_EQ(lines[10].substr(0, 4), "F ( ");
  EXPECT_EQ(lines[10].find("1082"), std::string::npos);
}

TEST_F(ResultsPrintTest, NothingToTheScreenOrInBrief) {
  // Each setting is tried alone: first style 1 with the file as destination, then destination 1
  // with style 2.
  shared_settings().word(kReportStyle) = 1;
  print_failed_regression(1, 3, "x");
  shared_settings().word(kOutputDestination) = 1;
  shared_settings().word(kReportStyle) = 2;
  print_regression_results(1, 3, 0);
  EXPECT_TRUE(lines_from("egression").empty());
}

}  // namespace
}  // namespace qta
