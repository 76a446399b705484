// Whole regression runs, headless, from the start-up panel through the
// definition dialog and the estimation to the results screen and the
// printed block: Longley's data (EMPLOYED on the six others, published
// coefficients: intercept -3482258.63, R-square 0.995479, F 330.285) and
// a small fixture for the dialog's values and a stepwise run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"
#include "tests/report_lines.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::example_bytes;
using test::find_dump;
using test::report_lines;
using test::run_program;

// Longley, with EMPLOYED in thousands: every B of the published fit / 1000.
constexpr const char* kLongleyToResults = "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>1-6<Enter><Enter>";

TEST(QtaRegEstimation, LongleyStandardRegressionScreenAndReport) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_program("qta_reg", dir, std::string(kLongleyToResults) + "<dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* d = find_dump(r, "Multiple Regression Results");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->row(4).find("Dep. Var. : EMPLOYED"), std::string::npos) << d->row(4);
  EXPECT_NE(d->row(5).find("R²:  .99547900"), std::string::npos) << d->row(5);
  EXPECT_NE(d->row(4).find("F =  330.285"), std::string::npos) << d->row(4);
  EXPECT_NE(d->row(5).find("df =  6,       9"), std::string::npos) << d->row(5);
  EXPECT_NE(d->row(8).find("Intercept: -3482.258635"), std::string::npos) << d->row(8);
  EXPECT_NE(d->row(8).find("Std.Error:  890.420"), std::string::npos) << d->row(8);
  EXPECT_NE(d->row(10).find("UNEMPLOY"), std::string::npos);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("Variables were entered in one block"), std::string::npos);
  EXPECT_NE(report.find(".99547900"), std::string::npos);
  EXPECT_NE(report.find("-3482.2586"), std::string::npos);
}

// The row of the sheet's double rule under its title box; the label
// heading stands in the two rows below it.
int label_heading_rule(const test::ScreenDump& d) {
  for (int row = 1; row <= 25; ++row)
    if (d.text(row, 1, 1) == "\u2560") return row;
  return 0;
}

// The F-limit loop was worked apart in exact arithmetic: GNP (R-square
// 0.9673738, F 415.1026), UNEMPLOY (0.9806546, 8.9247), ARMED (0.9850996,
// 3.5797); YEAR, the next best, has a tolerance below 0.01.
TEST(QtaRegEstimation, LongleyForwardStepwiseStopsOnTolerance) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  RunResult r = run_program("qta_reg", dir, "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>mv7<Enter>1-6<Enter><Enter>"
                                            "<dump><Enter><dump>s<dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 3u);
  const test::ScreenDump& frame = r.dumps[0];
  EXPECT_NE(frame.row(3).find("Forward Stepwise Regression; dependent variable:  EMPLOYED"), std::string::npos);
  EXPECT_NE(frame.row(7).find(" 1(E)GNP         2(E)UNEMPLOY    3(E)ARMED"), std::string::npos) << frame.row(7);
  EXPECT_NE(frame.row(23).find("Minimum tolerance less than specified limit; select lower minimum tolerance."),
            std::string::npos);
  const test::ScreenDump& results = r.dumps[1];
  EXPECT_NE(results.row(2).find("Multiple Regression Results (Step  3)"), std::string::npos) << results.row(2);
  EXPECT_NE(results.row(5).find(".98509957"), std::string::npos);
  for (const char* name : {"GNP", "UNEMPLOY", "ARMED"}) EXPECT_NE(results.row(10).find(name), std::string::npos);
  const test::ScreenDump& summary = r.dumps[2];
  auto row_with = [&](const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (summary.row(row).find(text) != std::string::npos) return summary.row(row);
    return std::string();
  };
  EXPECT_FALSE(row_with("Summary of Stepwise Regression").empty());
  EXPECT_NE(row_with("GNP ").find("415.1026"), std::string::npos);
  EXPECT_NE(row_with("GNP ").find(".967374"), std::string::npos);
  EXPECT_NE(row_with("UNEMPLOY").find("8.9247"), std::string::npos);
  EXPECT_NE(row_with("ARMED").find(".985100"), std::string::npos);
  // The label heading: blank over "variable".
  const int rule = label_heading_rule(summary);
  EXPECT_EQ(summary.text(rule + 1, 3, 10), "        ") << summary.row(rule + 1);
  EXPECT_EQ(summary.text(rule + 2, 3, 10), "variable") << summary.row(rule + 2);
}

// The kept equation GNP, UNEMPLOY; then GNP, UNEMPLOY, ARMED: the change
// is ARMED's F to enter, 3.5797 (the nested fits worked apart), R-square
// 0.9806546 before and 0.9850996 after.
TEST(QtaRegEstimation, LongleySingleStepComparisonWithTheKeptEquation) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  RunResult r = run_program("qta_reg", dir, "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>2 3<Enter><Enter><Enter><Enter>y"
                                            "v7<Enter>2-4<Enter><Enter>s<dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* d = find_dump(r, "1 variable(s) entered in");
  ASSERT_NE(d, nullptr);
  bool before = false, after = false;
  for (int row = 1; row <= 25; ++row) {
    before = before || d->row(row).find(".980655") != std::string::npos;
    after = after || (d->row(row).find("ARMED") != std::string::npos && d->row(row).find("3.5797") != std::string::npos &&
                      d->row(row).find(".985100") != std::string::npos);
  }
  EXPECT_TRUE(before);
  // The label heading names the variables entered in the step.
  const int rule = label_heading_rule(*d);
  EXPECT_EQ(d->text(rule + 1, 3, 10), "Variabls") << d->row(rule + 1);
  EXPECT_EQ(d->text(rule + 2, 3, 10), "Entered:") << d->row(rule + 2);
  EXPECT_TRUE(after);
}

// Redundancy of EMPLOYED on DEFLATOR, GNP, UNEMPLOY: the tolerances worked
// apart, UNEMPLOY 0.6073891 (on DEFLATOR, GNP) and ARMED 0.3994768 (on the
// three); the rule row between the two groups.
TEST(QtaRegEstimation, LongleyRedundancyTable) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  RunResult r = run_program("qta_reg", dir, "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>1-3<Enter><Enter>"
                                            "u<dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* d = find_dump(r, "Redundancy of Independent Variables");
  ASSERT_NE(d, nullptr);
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(d->row(row));
  auto row_of = [&](const std::string& label) {
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (rows[k].find(label) != std::string::npos) return static_cast<int>(k);
    return -1;
  };
  const int unemploy = row_of("UNEMPLOY"), rule = row_of("────────║"), armed = row_of("ARMED");
  ASSERT_GE(unemploy, 0);
  EXPECT_EQ(rule, unemploy + 1);
  EXPECT_EQ(armed, rule + 1);
  EXPECT_NE(rows[static_cast<std::size_t>(unemploy)].find(".607389"), std::string::npos);
  EXPECT_NE(rows[static_cast<std::size_t>(unemploy)].find(".392611"), std::string::npos);
  EXPECT_NE(rows[static_cast<std::size_t>(armed)].find(".399477"), std::string::npos);
  EXPECT_NE(rows[static_cast<std::size_t>(armed)].find(".600523"), std::string::npos);
}

// A fixture of four variables for the dialog's values.
test::RawFixture four_measures() {
  test::RawFixture f;
  f.names = {"A", "B", "C", "Y"};
  f.missing = {-9999.0, -9999.0, -9999.0, -9999.0};
  f.rows = {{1, 2, 1, 3}, {2, 1, 0, 4}, {3, 5, 1, 8}, {4, 3, 0, 9}, {5, 6, 1, 12}, {6, 4, 0, 12}, {7, 8, 1, 16}};
  return f;
}

// Typing the F limits keeps "F to remove:" on its row: while F to enter is
// typed, after it, when it is refused, and while F to remove is typed.
TEST(QtaRegEstimation, TheFRowKeepsItsLabelsWhileTheLimitsAreTyped) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  RunResult r = run_program("qta_reg", dir,
                            "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>mf<dump>abc<Enter><dump><BS><BS><BS>4<Enter><dump>"
                            "2<dump><Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r.dumps[k].text(11, 42, 53), "F to remove:") << r.dumps[k].row(11);
    EXPECT_NE(r.dumps[k].row(11).find("f - F to enter:"), std::string::npos) << r.dumps[k].row(11);
  }
  EXPECT_EQ(r.dumps[1].text(11, 64, 75), " CORRECT IT ") << r.dumps[1].row(11);
  EXPECT_EQ(r.dumps[4].text(11, 55, 62), "   2.000") << r.dumps[4].row(11);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(QtaRegEstimation, DefinitionDialogValues) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  // Backward 12 / 3, standard, forward (its own pair), backward again; then
  // forward 4 / 4 is refused and reverts; tolerance 1E-12 and 0.9; steps
  // 101; lambda 1 refused, Esc leaves ridge off.
  RunResult r = run_program("qta_reg", dir,
                                       "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter><dump>"
                                       "mmf12<Enter>3<Enter>mm<dump>m<dump>"
                                       "mmf4<Enter>4<Enter><Enter><dump>"
                                       "t1E-12<Enter><Enter><dump>t0.9<Enter><Enter><dump>"
                                       "n101<Enter><Enter><dump>"
                                       "r1<Enter><Enter><Esc><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 8u);
  auto has = [&](std::size_t dump, int row, const std::string& text) {
    return r.dumps[dump].row(row).find(text) != std::string::npos;
  };
  // Screen output: no residual analysis and no printing item; steps n - 1.
  EXPECT_TRUE(has(0, 1, "Defining Multiple Regression"));
  EXPECT_TRUE(has(0, 6, "independent: NONE"));
  EXPECT_TRUE(has(0, 7, "dependent:   NONE"));
  for (int row = 5; row <= 20; ++row) {
    EXPECT_FALSE(has(0, row, "reSidual")) << row;
    EXPECT_FALSE(has(0, row, "printing:")) << row;
  }
  EXPECT_TRUE(has(1, 8, "forward stepwise"));
  EXPECT_TRUE(has(1, 11, "1.000")) << r.dumps[1].row(11);
  EXPECT_TRUE(has(1, 12, "Number of steps:     3"));
  EXPECT_TRUE(has(2, 8, "backward stepwise"));
  EXPECT_TRUE(has(2, 11, "12.000"));
  EXPECT_TRUE(has(2, 11, "3.000"));
  EXPECT_TRUE(has(3, 8, "forward stepwise"));
  EXPECT_TRUE(has(3, 11, "1.000"));
  EXPECT_TRUE(has(3, 11, "0.000"));
  EXPECT_TRUE(has(4, 10, "1.00E-25"));
  EXPECT_TRUE(has(5, 10, "1.00E-02"));
  EXPECT_TRUE(has(6, 12, "Number of steps:     3"));
  EXPECT_TRUE(has(7, 16, "Ridge regression:    NO"));
}

// A, its copy D, and Y = A + B exactly.
test::RawFixture collinear_measures() {
  test::RawFixture f;
  f.names = {"A", "B", "D", "Y"};
  f.missing = {-9999.0, -9999.0, -9999.0, -9999.0};
  f.rows = {{1, 2, 1, 3}, {2, 1, 2, 3}, {3, 5, 3, 8}, {4, 3, 4, 7}, {5, 6, 5, 11}, {6, 4, 6, 10}, {7, 8, 7, 15}};
  return f;
}

TEST(QtaRegEstimation, FailedEquationsAreShownAndPrinted) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(collinear_measures()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  // Y on A and its copy D; then Y on A and B, an exact fit.
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>"
                                            "v4<Enter>1 3<Enter><Enter><dump><Enter>"
                                            "v4<Enter>1-2<Enter><Enter><dump><Enter><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(23).find(" Minimum tolerance less than 1.0E-25, matrix ill conditioned."),
            std::string::npos);
  EXPECT_NE(r.dumps[0].row(24).find(" Select fewer independent variables."), std::string::npos);
  EXPECT_NE(r.dumps[0].row(25).find("Press any key to continue"), std::string::npos);
  // An exact fit on the correlation scale still leaves a residual above 1E-25.
  EXPECT_NE(r.dumps[1].row(5).find(": 1.00000000"), std::string::npos);
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  const std::string stars(60, '*');
  std::vector<std::string> texts;
  for (std::size_t k = 1; k + 1 < lines.size(); ++k)
    if (lines[k - 1].find(stars) != std::string::npos && lines[k + 1].find(stars) != std::string::npos)
      texts.push_back(lines[k].substr(9));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "minimum tolerance less than 1.0E-25, matrix ill conditioned");
}

TEST(QtaRegEstimation, VariableListsOfTheDialog) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  // 3-1 is refused; Esc leaves both lists empty; F10 shows the candidates;
  // then B on all others ("*" = 1-4: B inside the range is skipped).
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>"
                                            "v3-1<Enter><dump><Enter><Esc><dump>"
                                            "v<F10><dump><Esc>2<Enter>*<Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_NE(r.dumps[0].row(16).find("DEPENDENT VARIABLE LIST:"), std::string::npos);
  EXPECT_NE(r.dumps[0].row(19).find("INDEPENDENT VAR. LIST:"), std::string::npos);
  EXPECT_NE(r.dumps[0].row(25).find(" Invalid specification of list"), std::string::npos);
  EXPECT_NE(r.dumps[1].row(6).find("independent: NONE"), std::string::npos);
  EXPECT_NE(r.dumps[1].row(7).find("dependent:   NONE"), std::string::npos);
  bool window = false, listed = false;
  for (int row = 1; row <= 25; ++row) {
    window = window || r.dumps[2].row(row).find("F10 - COMPRESS/spread") != std::string::npos;
    listed = listed || r.dumps[2].row(row).find("  1 A          2 B          3 C          4 Y") != std::string::npos;
  }
  EXPECT_TRUE(window);
  EXPECT_TRUE(listed);
  EXPECT_NE(r.dumps[3].row(6).find("independent: 3  A C Y"), std::string::npos) << r.dumps[3].row(6);
  EXPECT_NE(r.dumps[3].row(7).find("dependent:   1  B"), std::string::npos);
}

// The printed blocks of Y on A and B: with intercept, through the origin and
// ridge (lambda the 4-byte 0.1), every value worked apart in 30-digit
// arithmetic on the normal equations (ridge: r'(R + lambda I)^-1 r and the
// least-squares formulas on the ridged matrix), each line from the block's
// columns.
TEST(QtaRegEstimation, PrintedBlocksOfStandardOriginAndRidgeEquations) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>"
                                            "v4<Enter>1-2<Enter><Enter><Enter><Enter>y"
                                            "iv4<Enter>1-2<Enter><Enter><Enter><Enter>y"
                                            "ir0.1<Enter>v4<Enter>1-2<Enter><Enter><Enter><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  using test::at_columns;
  auto block = [](const std::string& heading, const std::vector<std::string>& summary) {
    std::vector<std::string> b{heading, "", "Variables were entered in one block", "", "", at_columns({{1, "Dependent Variable:"}, {21, "Y"}})};
    b.insert(b.end(), summary.begin(), summary.end());
    b.insert(b.end(), {"", ""});
    for (std::string& line : b) line.erase(line.find_last_not_of(' ') + 1);
    return b;
  };
  const std::vector<std::vector<std::string>> expected{
      block("MULTIPLE REGRESSION RESULTS:",
            {at_columns({{1, "Multiple R:"}, {22, ".998349881"}}),
             at_columns({{1, "Multiple R-Square:"}, {22, ".996702485"}}),
             at_columns({{1, "Adjusted R-Square:"}, {22, ".995053727"}}),
             at_columns({{1, "Number of cases:"}, {27, "7"}}),
             at_columns({{1, "F ( 2,       4)  = 604.5172"}, {39, "p < "}, {43, ".000011"}}),
             at_columns({{1, "Standard Error of Estimate:"}, {31, ".325925001"}}),
             at_columns({{1, "Intercept:"}, {16, ".387057387"}, {28, "Std.Error: .2804345"}, {49, "t(    4) = 1.3802"},
                         {68, "p < .239643"}})}),
      block("MULTIPLE REGRESSION RESULTS:",
            {at_columns({{1, "Multiple R:"}, {22, ".999560640"}}),
             at_columns({{1, "Multiple R-Square:"}, {22, ".999121474"}}),
             at_columns({{1, "Adjusted R-Square:"}, {22, ".998770063"}}),
             at_columns({{1, "Number of cases:"}, {27, "7"}}),
             at_columns({{1, "F ( 2,       5)  = 2843.175"}, {39, "p < "}, {43, ".000000"}}),
             at_columns({{1, "Standard Error of Estimate:"}, {31, ".354194221"}}),
             at_columns({{1, "Intercept:"}, {16, "forced to 0 (origin)"}})}),
      block("RIDGE REGRESSION RESULTS (lambda=.100000):",
            {at_columns({{1, "Multiple R:"}, {22, ".968848185"}}),
             at_columns({{1, "Multiple R-Square:"}, {22, ".938666805"}}),
             at_columns({{1, "Adjusted R-Square:"}, {22, ".908000207"}}),
             at_columns({{1, "Number of cases:"}, {27, "7"}}),
             at_columns({{1, "F ( 2,       4)  = 30.60877"}, {39, "p < "}, {43, ".003762"}}),
             at_columns({{1, "Standard Error of Estimate:"}, {30, "1.405633333"}}),
             at_columns({{1, "Intercept:"}, {16, ".886404990"}, {28, "Std.Error: 1.181755"}, {49, "t(    4) = .75007"},
                         {68, "p < .494919"}})})};
  std::size_t at = 0;
  for (const auto& want : expected) {
    while (at < lines.size() && lines[at] != want[0]) ++at;
    ASSERT_LE(at + want.size(), lines.size()) << want[0];
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lines[at + k], want[k]) << want[0] << " line " << k;
    at += want.size();
  }
}

// Forward with F to enter 40 and F to remove 0: A alone (Y = 9.142857 -
// 2.107143 A over 7 cases: SSR 3481/28 of 128.857143, so R-square
// .964800443, F 17405/127 = 137.0472, p = P(|t5| > 11.707) = .000080; B0
// 5/7 with SE sqrt(MSE (1/7 + 16/28)) = .8049591, p .415525). B's F to
// enter, (R2(A,B) - R2(A)) / ((1 - R2(A,B)) / 4) = 38.698, misses 40, so the
// run stops at step 2 with reason 2 and prints one step.
TEST(QtaRegEstimation, PrintedBlockOfAForwardStepwiseEquation) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  // The summary frame waits for Enter before the results screen prints.
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>mf40<Enter>0<Enter>"
                                            "v4<Enter>1-2<Enter><Enter><Enter><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  using test::at_columns;
  std::vector<std::string> want{
      "MULTIPLE REGRESSION RESULTS:",
      "",
      "Forward stepwise regression, no. of steps:  1",
      "",
      "",
      at_columns({{1, "Dependent Variable:"}, {21, "Y"}}),
      at_columns({{1, "Multiple R:"}, {22, ".982242558"}}),
      at_columns({{1, "Multiple R-Square:"}, {22, ".964800443"}}),
      at_columns({{1, "Adjusted R-Square:"}, {22, ".957760532"}}),
      at_columns({{1, "Number of cases:"}, {27, "7"}}),
      at_columns({{1, "F ( 1,       5)  = 137.0472"}, {39, "p < "}, {43, ".000080"}}),
      at_columns({{1, "Standard Error of Estimate:"}, {31, ".952440474"}}),
      at_columns({{1, "Intercept:"}, {16, ".714285714"}, {28, "Std.Error: .8049591"}, {49, "t(    5) = .88736"},
                  {68, "p < .415525"}}),
      "no other F to enter exceeds specified limit",
      "",
      ""};
  for (std::string& line : want) line.erase(line.find_last_not_of(' ') + 1);
  const auto at = std::find(lines.begin(), lines.end(), want[0]);
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, static_cast<std::ptrdiff_t>(want.size()));
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(at[static_cast<std::ptrdiff_t>(k)], want[k]) << "line " << k;
}

// Y and then C on A: C is uncorrelated with A (R-square 0), so its F, p,
// adjusted R-square, SEE and intercept row are not computed; its block must
// show the mark, never the values left over from Y's equation.
TEST(QtaRegEstimation, SecondDependentWithoutFPrintsTheMark) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(four_measures()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-4<Enter><Enter><Enter>v4 3<Enter>1<Enter><Enter><Enter><Enter>y"
                                            "<Enter><Enter>y<Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  std::vector<std::string> f_lines, intercepts;
  for (const std::string& line : lines) {
    if (line.rfind("F ( 1,", 0) == 0) f_lines.push_back(line);
    if (line.rfind("Intercept:", 0) == 0) intercepts.push_back(line);
  }
  ASSERT_EQ(f_lines.size(), 2u);
  ASSERT_EQ(intercepts.size(), 2u);
  EXPECT_NE(f_lines[0].find("137.0472"), std::string::npos) << f_lines[0];
  using test::at_columns;
  auto trimmed = [](std::string line) { return line.erase(line.find_last_not_of(' ') + 1); };
  EXPECT_EQ(f_lines[1], trimmed(at_columns({{1, "F ( 1,        )  ="}, {23, "--"}, {39, "p <"}, {45, "--"}})));
  EXPECT_EQ(intercepts[1].find(".714285714"), std::string::npos) << intercepts[1];
  EXPECT_EQ(intercepts[1].find(".88736"), std::string::npos) << intercepts[1];
  const auto adjusted = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const std::string& l) { return l.rfind("Adjusted R-Square:", 0) == 0; });
  ASSERT_NE(adjusted, lines.rend());
  EXPECT_NE(adjusted->find("--"), std::string::npos) << *adjusted;
}

}  // namespace
}  // namespace qta
namespace qta { namespace {
TEST(QtaRegEstimation, ScratchResults) {
  TempDir dir;
  dir.write("LONGLEY.QTA", example_bytes("LONGLEY.QTA"));
  RunResult r = run_program("qta_reg", dir, "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>1-6<Enter><Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  print_dumps(r);
}
}}
