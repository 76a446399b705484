// Whole runs of the nonlinear estimation program, headless: a fixture data
// file chosen on F1, a model set up, the data pass up to the estimation
// screen, the printed model summary in the report file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::FixtureValue;
using test::RunResult;
using test::TempDir;
using test::conf_field;
using test::find_dump;
using test::print_dumps;
using test::run_program;

// Concentration and rate of an enzyme reaction, with a weight column: the
// fourth case is missing its rate and the fifth counts twice.
test::RawFixture enzyme_fixture() {
  test::RawFixture f;
  f.names = {"CONC", "RATE", "W"};
  f.rows = {{0.02, 76.0, 1.0},  {0.06, 97.0, 1.0},  {0.11, 123.0, 1.0},
            {0.22, -9999.0, 1.0}, {0.56, 191.0, 2.0}, {1.10, 207.0, 1.0}};
  return f;
}

TEST(QtaNlnRun, LeavingTheModelScreenAtOnceEndsWithNextActionEight) {
  TempDir dir;
  RunResult r = run_program("qta_nln", dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_NE(r.dumps[0].row(19).find(" define DATA FILE (F1)"), std::string::npos) << r.dumps[0].row(19);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "8");
}

TEST(QtaNlnRun, UserModelReachesEstimationWithTheWeightedCaseCountAndPrintsTheSummary) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_nln"));
  const std::string keys =
      "<F1>enzyme.qta<Enter><F2>3<Enter>"  // the file, weighted by W
      "mm"                                 // logit -> probit -> user-specified
      "f" "V2=VM*V1/(K+V1)<Enter>y" "<Enter><Enter>y"  // the model; the empty loss becomes least squares
      "<dump><Enter><dump><Esc><dump><Enter><Esc><Esc>";  // a second run prints the summary again
  RunResult r = run_program("qta_nln", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* estimation = find_dump(r, "Number of valid cases:");
  ASSERT_NE(estimation, nullptr);
  // Five complete cases, the one of weight 2 stored twice.
  EXPECT_NE(estimation->row(13).find("Number of valid cases: 6      (before weighting: 5)"), std::string::npos)
      << estimation->row(13);

  const std::string report = dir.read("report.txt");
  const std::string heading = "INDEPENDENT VARIABLE  LIST and missing data values:\r\n";
  const auto first = report.find(heading);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(report.find(heading, first + 1), std::string::npos);
  EXPECT_NE(report.find("Dependent Variable: RATE"), std::string::npos);
  EXPECT_NE(report.find("missing data casewise deleted\r\n"), std::string::npos);
  // The statements stand from columns 39 and 35, right after their labels.
  EXPECT_NE(report.find("\r\nFitting user defined general function:V2=VM*V1/(K+V1)\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nUser defined loss function: LOSS =( PRED - OBS ) ** 2\r\n"), std::string::npos);
  // The compact variable list: the model's variable and the dependent.
  EXPECT_NE(report.find("\xB3   1 CONC     (  -9999.) \xB3   2 RATE     (  -9999.) \xB3\r\n"), std::string::npos);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The text after an option's label on the model screen ("" when the option
// is not shown).
std::string option_value(const test::ScreenDump& d, const std::string& label) {
  for (int row = 11; row <= 18; ++row) {
    const std::string text = d.row(row);
    const auto at = text.find(label);
    if (at == std::string::npos) continue;
    std::string value = text.substr(at + label.size());
    const auto b = value.find_first_not_of(' ');
    const auto e = value.find_last_not_of(' ');
    return b == std::string::npos ? "" : value.substr(b, e - b + 1);
  }
  return "";
}

TEST(QtaNlnRun, ABreakDuringTheDataPassReturnsToTheModelScreen) {
  TempDir dir;
  dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture()));
  RunResult r = run_program("qta_nln", dir, "<F1>enzyme.qta<Enter>mmf" "V2=VM*V1/(K+V1)<Enter>y<Enter><Enter>y"
                                            "<Enter><Ctrl-c><dump>y<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0].contains(" Break current action")) << r.dumps[0].row(25);
  EXPECT_EQ(r.dumps[1].text(1, 3, 30), "QTA/3:  NONLINEAR ESTIMATION");
  EXPECT_EQ(r.dumps[1].text(1, 60, 78), "MODEL SPECIFICATION");
  EXPECT_EQ(find_dump(r, "Number of valid cases:"), nullptr);
}

class QtaNlnModelScreen : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("enzyme.qta", test::raw_file_bytes(enzyme_fixture())); }
  // The run's dumps after opening the fixture file.
  RunResult run(const std::string& keys) {
    last = run_program("qta_nln", dir, "<F1>enzyme.qta<Enter>" + keys + "<Esc>");
    EXPECT_EQ(last.exit_code, 211) << last.error_output;
    return last;
  }
  void TearDown() override {
    if (HasFailure()) print_dumps(last);
  }
  TempDir dir;
  RunResult last;
};

// The model screen follows the panel at once: its status line after an open,
// and the whole screen with its prompt after F1 dropped the file and the new
// name was refused or the entry cancelled.
TEST_F(QtaNlnModelScreen, StatusLineFollowsTheFileAtOnceAndTheScreenStaysDrawn) {
  RunResult r = run("<dump>v1<Enter>p2<Enter>"
                    "<F1><Ctrl-BS>nosuch<Enter><dump><Enter><dump>"  // not found, then the refusal's key
                    "<F1><Esc><dump>");                             // the name entry cancelled
  ASSERT_EQ(r.dumps.size(), 5u);  // and the exit screen
  // Right after the open, while the panel still runs.
  EXPECT_EQ(r.dumps[0].row(19).find("define DATA FILE"), std::string::npos) << r.dumps[0].row(19);
  EXPECT_NE(r.dumps[0].row(19).find("define VARS., CODES (options v, p, o)"), std::string::npos) << r.dumps[0].row(19);
  EXPECT_TRUE(r.dumps[1].contains("was not found on specified disk."));
  for (std::size_t k = 2; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const test::ScreenDump& d = r.dumps[k];
    EXPECT_EQ(d.text(1, 60, 78), "MODEL SPECIFICATION");
    EXPECT_EQ(option_value(d, "v - select independent Variables:"), "NONE");
    EXPECT_EQ(option_value(d, "p - select dePendent variable:"), "NONE");
    EXPECT_NE(d.row(19).find("define DATA FILE"), std::string::npos) << d.row(19);
  }
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// A data area cut short opens with the cases it holds; the data pass then
// reads them all and ends without a read error.
TEST(QtaNlnRunShortFile, FileShorterThanItsHeaderSaysSoAndItsCasesAreRead) {
  TempDir dir;
  std::string bytes = test::raw_file_bytes(enzyme_fixture());
  bytes.replace(8, 4, test::le32(1048576));
  dir.write("enzyme.qta", bytes);
  RunResult r = run_program("qta_nln", dir, "<F1>enzyme.qta<Enter><dump><Enter>mmf" "V2=VM*V1/(K+V1)<Enter>y<Enter><Enter>y"
                                            "<Enter><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(25).find(" File cut short: 6 of 1048576 cases present"), std::string::npos)
      << r.dumps[0].row(25);
  EXPECT_NE(r.dumps[1].row(13).find("Number of valid cases: 5"), std::string::npos) << r.dumps[1].row(13);
  for (const auto& d : r.dumps) EXPECT_FALSE(d.contains(" Internal read error "));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST_F(QtaNlnModelScreen, MethodCyclesTheModelTypesWithTheirOptions) {
  RunResult r = run("<dump>m<dump>m<dump>m<dump>m<dump>m<dump>");
  ASSERT_EQ(r.dumps.size(), 7u);  // and the exit screen
  const std::vector<std::pair<std::string, std::string>> expected{
      {"logistic regression (logit)", "o - select cOdes:"},
      {"probit regression", "i - Input file contains:"},
      {"user-specified regression function", "f - Function to be estimated & loss function:"},
      {"exponential growth (y=c+exp(b0+b1*x1+b2*x2 ....))", "v - select independent Variables:"},
      {"piecewise linear regression with breakpoint", "b - Breakpoint:"},
      {"logistic regression (logit)", "o - select cOdes:"},
  };
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(option_value(r.dumps[k], "m - Method:"), expected[k].first);
    EXPECT_TRUE(r.dumps[k].contains(expected[k].second));
  }
  EXPECT_FALSE(r.dumps[2].contains("l - Loss function:"));
  EXPECT_FALSE(r.dumps[3].contains("b - Breakpoint:"));
  EXPECT_EQ(option_value(r.dumps[4], "b - Breakpoint:"), "estimated by program");
}

TEST(QtaNlnModelScreenLists, PiecewiseTakesAtMost23IndependentVariables) {
  TempDir dir;
  test::RawFixture f;
  for (int j = 1; j <= 25; ++j) f.names.push_back("X" + std::to_string(j));
  f.rows = {std::vector<FixtureValue>(25, 1.0), std::vector<FixtureValue>(25, 2.0)};
  dir.write("wide.qta", test::raw_file_bytes(f));
  // To exponential growth, 24 variables, then piecewise linear; 23 are kept.
  RunResult r = run_program("qta_nln", dir, "<F1>wide.qta<Enter>mmmv1-24<Enter><dump>m<dump>v1-23<Enter>mmmmm<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(option_value(r.dumps[0], "v - select independent Variables:"), "24 variables");
  EXPECT_EQ(option_value(r.dumps[1], "v - select independent Variables:"), "NONE");
  EXPECT_EQ(option_value(r.dumps[2], "v - select independent Variables:"), "NONE") << "through exponential growth";
}

TEST_F(QtaNlnModelScreen, LossOfTheGrowthModelStaysLeastSquares) {
  RunResult r = run("l<dump>mmml<dump>x<dump>");
  ASSERT_EQ(r.dumps.size(), 4u);  // and the exit screen
  EXPECT_EQ(option_value(r.dumps[0], "l - Loss function:"), "maximum likelihood");
  EXPECT_NE(r.dumps[1].row(25).find(" Only least squares available for this model."), std::string::npos);
  EXPECT_EQ(option_value(r.dumps[2], "l - Loss function:"), "least squares");
}

TEST_F(QtaNlnModelScreen, CodesWithinPlusMinus999AndDistinct) {
  RunResult r = run("o<dump>x" "p2<Enter>" "o999<Enter>-999<Enter><dump>"
                    "o1000<Enter><dump><Ctrl-BS>5<Enter>5<Enter><dump>x<Esc><dump>");
  ASSERT_EQ(r.dumps.size(), 6u);  // and the exit screen
  EXPECT_NE(r.dumps[0].row(25).find(" First select variables."), std::string::npos);
  EXPECT_EQ(option_value(r.dumps[1], "o - select cOdes:"), "999, -999");
  EXPECT_TRUE(r.dumps[2].contains(" max=999   "));
  EXPECT_NE(r.dumps[3].row(25).find(" Duplicate code; this code already used."), std::string::npos);
  EXPECT_EQ(option_value(r.dumps[4], "o - select cOdes:"), "0, 1") << "Esc resets the codes";
}

TEST_F(QtaNlnModelScreen, BreakpointAboveOneE15IsRefused) {
  RunResult r = run("mmmm" "b1E16<Enter><dump><Enter><dump>" "b2.5<Enter><dump>" "b<dump>");
  ASSERT_EQ(r.dumps.size(), 5u);  // and the exit screen
  EXPECT_NE(r.dumps[0].row(25).find(" Not a valid value."), std::string::npos);
  EXPECT_EQ(option_value(r.dumps[1], "b - Breakpoint:"), "estimated by program");
  EXPECT_EQ(option_value(r.dumps[2], "b - Breakpoint:"), "2.5");
  EXPECT_EQ(option_value(r.dumps[3], "b - Breakpoint:"), "estimated by program");
}

TEST_F(QtaNlnModelScreen, CountVariableAndDependentExcludeEachOther) {
  RunResult r = run("i" "p2<Enter>" "c2<Enter><dump>x<Esc>" "p" "c3<Enter>" "p3<Enter><dump>x<Esc>"
                    "v1<Enter>p2<Enter><dump>");
  ASSERT_EQ(r.dumps.size(), 4u);  // and the exit screen
  EXPECT_NE(r.dumps[0].row(25).find(" Already selected as dependent variable."), std::string::npos);
  EXPECT_NE(r.dumps[1].row(25).find(" This variable already selected as containing counts."), std::string::npos);
  EXPECT_EQ(option_value(r.dumps[2], "c - select variable containing Counts:"), "W");
  EXPECT_NE(r.dumps[2].row(19).find(" <cr> - continue to next menu "), std::string::npos);
}

TEST_F(QtaNlnModelScreen, StatusLineNamesWhatIsMissing) {
  RunResult r = test::run_headless(test::built_program("qta_nln"), {}, dir,
                                   "<dump><F1>enzyme.qta<Enter>v1<Enter><dump>p2<Enter><dump>mm<dump><Esc>");
  ASSERT_EQ(r.dumps.size(), 5u);  // and the exit screen
  const std::vector<std::string> expected{" define DATA FILE (F1)", "define VARS., CODES (options v, p, o)",
                                          " <cr> - continue to next menu ", "define FUNCTION (option f)"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NE(r.dumps[k].row(19).find(expected[k]), std::string::npos) << k << ": " << r.dumps[k].row(19);
  }
}

TEST_F(QtaNlnModelScreen, FormulaEditorShowsTheCompileErrorAtTheFault) {
  RunResult r = run("mmf" "V2=B*V9<Enter><dump>" "<F1><dump><F1>" "<End><BS>1<Enter><dump>y<dump><Esc><dump>");
  ASSERT_EQ(r.dumps.size(), 6u);  // and the exit screen
  const test::ScreenDump& error = r.dumps[0];
  EXPECT_EQ(error.text(25, 1, 40), " A non-existent variable was referenced ");
  EXPECT_EQ(error.text(15, 2, 25), "Enter specific function:");
  // The fault: the token V9, which ends at statement position 7.
  EXPECT_EQ(error.cursor_row, 17);
  EXPECT_EQ(error.cursor_column, 3 + 7 - 1);
  EXPECT_TRUE(r.dumps[1].contains(" F1 - Close syntax window "));
  EXPECT_TRUE(r.dumps[1].contains("Functions:   abs arcsin cos exp log log2 log10 sign sin sinh sqrt tan"));
  EXPECT_EQ(r.dumps[2].text(25, 1, 5), " OK? ");
  EXPECT_EQ(r.dumps[3].text(20, 2, 21), "Enter loss function:");
  // Esc in the loss statement: the function is as it was, undefined.
  EXPECT_EQ(option_value(r.dumps[4], "f - Function to be estimated & loss function:"), "UNDEFINED");
}

TEST_F(QtaNlnModelScreen, EscInTheEditorKeepsTheFunctionThatWasDefined) {
  RunResult r = run("mmf" "V2=A*V1/(B+V1)<Enter>y<Enter><Enter>y<dump>"
                    "f<End> +<Enter><dump><Esc><dump>" "f<dump><Esc>");
  ASSERT_EQ(r.dumps.size(), 5u);  // and the exit screen
  EXPECT_EQ(option_value(r.dumps[0], "f - Function to be estimated & loss function:"), "USER DEFINED");
  EXPECT_EQ(r.dumps[1].text(25, 1, 29), " Error in expression (empty?)");
  EXPECT_EQ(option_value(r.dumps[2], "f - Function to be estimated & loss function:"), "USER DEFINED");
  EXPECT_EQ(r.dumps[3].text(17, 3, 16), "V2=A*V1/(B+V1)");
  EXPECT_EQ(r.dumps[3].text(17, 17, 20), "    ");
  EXPECT_EQ(r.dumps[3].text(22, 3, 25), "L = ( PRED - OBS ) ** 2");
}

void copy_example(const TempDir& dir, const std::string& name) {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  dir.write(name, bytes.str());
}

TEST(QtaNlnExamples, CodesAreTypedAsTheirValueLabels) {
  TempDir dir;
  copy_example(dir, "PUROMYC.QTA");
  RunResult r = run_program("qta_nln", dir, "<F1>puromyc<Enter>v1<Enter>p3<Enter>o\"treated\"<Enter>\"untreat.\"<Enter><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(option_value(r.dumps[0], "o - select cOdes:"), "1, 2");
}

TEST(QtaNlnExamples, TheEnzymeExampleRunsUpToEstimation) {
  TempDir dir;
  copy_example(dir, "PUROMYC.QTA");
  RunResult r = run_program("qta_nln", dir, "<F1>puromyc<Enter><dump>mmf" "V2=VM*V1/(K+V1)<Enter>y<Enter><Enter>y" "<Enter><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(2).find("23c * 3v/N"), std::string::npos) << r.dumps[0].row(2);
  EXPECT_NE(r.dumps[0].row(7).find("Puromycin: enzyme reaction rate"), std::string::npos) << r.dumps[0].row(7);
  EXPECT_NE(r.dumps[1].row(13).find("Number of valid cases: 23"), std::string::npos) << r.dumps[1].row(13);
}

}  // namespace
}  // namespace qta
