// The printed model summary in the disk report file: what each model type
// prints, the recoding note, the breakpoint, the statement wrap, and nothing
// with the output off or the BRIEF style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nonlinear/model_summary.h"
#include "modules/nonlinear/nonlinear_model.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/data/data_file_header.h"
#include "shell/core/units.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Runs print_model_summary against a real report file and checks the text left in it. Each test
// sets a few fields of the shared model and run settings, prints, and then calls report_lines,
// which closes unit 6 and splits the file into lines. Because unit 6 stays closed after that call,
// a second print in the same test must create it again first. SetUp resets the nonlinear settings,
// so a test names only the values it depends on.
class ModelSummaryTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    reset_nonlinear_settings();
    report_page_state() = ReportPageState{};
    output_terminated() = false;
    SharedSettings& s = shared_settings();
    // Text is expected only with both words at 2; the last test sets each of them to 1 in turn and
    // expects an empty file.
    s.word(kOutputDestination) = 2;
    s.word(kReportStyle) = 2;
    create_unit(6, UnitName("report.txt"));
    // Must follow the reset of the page state above, which would otherwise overwrite the unit
    // number.
    report_page_state().output_unit = 6;
  }
  void TearDown() override {
    close_unit(6);
    DataFileTest::TearDown();
  }
  // The report's lines, CR LF cut.
  std::vector<std::string> report_lines() {
    close_unit(6);
    const std::string text = dir.read("report.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      // A last line without CR LF runs to the end of the text; start then passes the size and the
      // loop ends.
      if (end == std::string::npos) end = text.size();
      // Only trailing blanks are cut below. Leading blanks stay, so the expected strings also
      // check the column where a text begins.
      std::string line = text.substr(start, end - start);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      start = end + 2;
    }
    return lines;
  }
  // Compares whole lines, not parts of them, and says nothing about their order.
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
};

TEST_F(ModelSummaryTest, LogitCodesAreRecodedOnlyWhenTheyAreNotZeroAndOne) {
  for (const bool recoded : {false, true}) {
    SCOPED_TRACE(recoded);
    // SetUp or the previous pass left the unit in use, so each pass starts with its own report.
    close_unit(6);
    create_unit(6, UnitName("report.txt"));
    NonlinearModelSettings& m = nonlinear_model_settings();
    NonlinearRunSettings& r = nonlinear_run_settings();
    m.model_type = kModelLogit;
    m.input_contents = kInputCodesAndCounts;
    r.loss_type = kLossMaximumLikelihood;
    r.first_code = recoded ? 1.0f : 0.0f;
    r.second_code = recoded ? 2.0f : 1.0f;
    print_model_summary();
    const auto lines = report_lines();
    EXPECT_TRUE(has(lines, "Logistic regression (logit)"));
    EXPECT_TRUE(has(lines, "Loss function: maximum likelihood"));
    EXPECT_TRUE(has(lines, std::string("Codes for dependendent variable: ") + (recoded ? "     1" : "     0")));
    // The label before the first code is 33 characters long, so the second code, also 6 wide,
    // stands right under the first.
    EXPECT_TRUE(has(lines, std::string(33, ' ') + (recoded ? "     2" : "     1")));
    EXPECT_EQ(has(lines, "These codes were recoded to 0 and 1, respectively"), recoded);
    EXPECT_TRUE(has(lines, "Input file contains:  codes and counts"));
    EXPECT_TRUE(has(lines, "Variable containing counts:"));
  }
}

TEST_F(ModelSummaryTest, CodesShowTheirValueLabels) {
  test::RawFixture f;
  f.names = {"DOSE", "DIED"};
  f.rows = {{1, 0}, {2, 1}};
  // The key 2 is the 1-based number of DIED, the same number given as dependent_variable below.
  f.value_labels[2] = {{0.0f, "ALIVE"}, {1.0f, "DEAD"}};
  const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("dose.qta"), "dose.qta", f);
  ASSERT_EQ(opened.result, kHeaderAccepted);
  shared_settings().word(kInputFileState) = 3;
  // The codes and the input contents are not set here, so the 0, the 1 and "no counts" expected
  // below rest on the reset values.
  nonlinear_model_settings().model_type = kModelProbit;
  nonlinear_run_settings().dependent_variable = 2;
  print_model_summary();
  const auto lines = report_lines();
  EXPECT_TRUE(has(lines, "Codes for dependendent variable:      0 ALIVE"));
  EXPECT_TRUE(has(lines, std::string(33, ' ') + "     1 DEAD"));
  EXPECT_TRUE(has(lines, "Input file contains:  codes and no counts"));
  EXPECT_FALSE(has(lines, "Variable containing counts:"));
}

TEST_F(ModelSummaryTest, PiecewiseShowsTheBreakpointOrThatItIsEstimated) {
  NonlinearRunSettings& r = nonlinear_run_settings();
  nonlinear_model_settings().model_type = kModelPiecewiseLinear;
  print_model_summary();
  auto lines = report_lines();
  EXPECT_TRUE(has(lines, "Piecewise linear regression with breakpoint"));
  EXPECT_TRUE(has(lines, "Breakpoint:  estimated by program"));
  EXPECT_TRUE(has(lines, "Loss function: least squares"));

  // report_lines closed the unit, so the second print needs a new one.
  create_unit(6, UnitName("report.txt"));
  r.breakpoint = 2.5f;
  print_model_summary();
  lines = report_lines();
  // 8 wide from column 14, with as many decimals as fit.
  EXPECT_TRUE(has(lines, "Breakpoint:  2.500000"));
}

TEST_F(ModelSummaryTest, LongUserStatementContinuesOnTheNextLine) {
  NonlinearRunSettings& r = nonlinear_run_settings();
  nonlinear_model_settings().model_type = kModelUser;
  // The cut goes by character count, not by operator: the first 41 characters end in "+B5" and the
  // remaining 15 begin with "*V1**5".
  const std::string statement = "V2=B0+B1*V1+B2*V1**2+B3*V1**3+B4*V1**4+B5*V1**5+B6*V1**6";  // 56 characters
  r.model_statement = FixedText<152>(statement);
  r.loss_statement = FixedText<152>("( PRED - OBS ) ** 2");
  print_model_summary();
  const auto lines = report_lines();
  // 41 characters fit from column 39 to the line width 79; the rest from column 11.
  EXPECT_TRUE(has(lines, "Fitting user defined general function:" + statement.substr(0, 41)));
  EXPECT_TRUE(has(lines, std::string(10, ' ') + statement.substr(41)));
  // The label takes 34 characters and the statement 19, so these 53 fit on one line and nothing
  // wraps.
  EXPECT_TRUE(has(lines, "User defined loss function: LOSS =( PRED - OBS ) ** 2"));
}

TEST_F(ModelSummaryTest, NothingWithTheOutputOffOrTheBriefStyle) {
  // Each pair turns off one setting and leaves the other at 2, so each must silence the summary by
  // itself.
  for (const auto& [destination, style] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}) {
    close_unit(6);
    create_unit(6, UnitName("report.txt"));
    shared_settings().word(kOutputDestination) = static_cast<std::int16_t>(destination);
    shared_settings().word(kReportStyle) = static_cast<std::int16_t>(style);
    print_model_summary();
    close_unit(6);
    // The file must exist but hold no bytes, so even a blank line would fail.
    EXPECT_EQ(dir.read("report.txt"), "") << destination << " " << style;
  }
}

}  // namespace
}  // namespace qta
