// Whole runs of the nonparametrics program, headless: started from the main
// menu, the way out, the menu's refusal without a file, the setup screens'
// refusals, the Mann-Whitney road from the menu to the sheet and back, and
// the printed test header.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::conf_field;
using test::find_dump;
using test::print_dumps;
using test::run_program;

// Two groups of three: Y by G, X a third variable.
test::RawFixture groups() {
  test::RawFixture f;
  f.names = {"G", "Y", "X"};
  f.rows = {{1, 1, 4}, {1, 2, 2}, {1, 3, 7}, {2, 4, 1}, {2, 5, 9}, {2, 6, 3}};
  f.value_labels[1] = {{1.0f, "LOW"}, {2.0f, "HIGH"}};
  return f;
}

TEST(QtaNonRun, EscapeLeavesWithNextActionFour) {
  TempDir dir;
  RunResult r = run_program("qta_non", dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  const test::ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(4, 32, 50), "NONPARAMETRIC STATS");
  EXPECT_EQ(d.text(4, 58, 77), "DISTRIBUTION FITTING");
  EXPECT_EQ(d.text(5, 5, 50), "t - 2x2 Tables X²/V²/Φ², McNemar, Fisher exact");
  EXPECT_EQ(d.text(17, 58, 70), "z - ...others");
  EXPECT_EQ(d.text(12, 70, 77), "discrete");
  EXPECT_NE(find_dump(r, " define FILES (or 2x2 tables) "), nullptr);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "4");
}

TEST(QtaNonRun, QtaStartsTheProgram) {
  TempDir dir;
  RunResult r = test::run_headless(test::built_program("qta"), {}, dir, "<Down><Down><Enter><dump><Esc><dump><Esc>");
  const test::ScreenDump* d = find_dump(r, "NONPARAMETRIC STATS");
  if (d == nullptr) print_dumps(r);
  EXPECT_NE(d, nullptr);
  EXPECT_NE(find_dump(r, "qta_non ended normally"), nullptr);
}

TEST(QtaNonRun, ATestNeedsAnInputFileTheNoteDoesNot) {
  TempDir dir;
  RunResult r = run_program("qta_non", dir, "m<dump> z<dump> <Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(25, 1, 24), "first DEFINE INPUT files");
  EXPECT_TRUE(r.dumps[1].contains("QTA/3: SURVIVAL ANALYSIS modules"));
}

TEST(QtaNonRun, TheArrowKeysMoveOverTheItems) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  // Up leaves the panel for the items; Down five times reaches the sixth
  // item, Right and Left come back to it; Enter picks it.
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter><Up><Down><Down><Down><Down><Down><Right><Left><dump><Enter><dump>"
                                            "<Esc><Up><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                                            "<Down><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_TRUE(r.dumps[1].contains("QTA/3: Mann-Whitney U test"));
  // Down below the last item gives the keys back to the panel.
  EXPECT_TRUE(r.dumps[2].contains("NONPARAMETRIC STATS"));
  if (!r.dumps[1].contains("QTA/3: Mann-Whitney U test")) print_dumps(r);
}

TEST(QtaNonRun, SetupRefusalsAndOptions) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> texts;  // all on the dump
  };
  const std::vector<Case> cases{
      {"a group code of 101", "mv1<Enter>2<Enter>c101<Enter><dump>", {"min=-100, max=100"}},
      {"group codes 100 and -100", "mv1<Enter>2<Enter>c100<Enter>-100<Enter><dump>",
       {"Code for group 1: 100", "Code for group 2: -100", "   <cr> - execute    "}},
      {"the same code twice", "mv1<Enter>2<Enter>c1<Enter>1<Enter><dump>", {"Cannot select the same code twice "}},
      {"codes before variables", "sc<dump>", {" First select variables."}},
      {"codes with their value labels", "wv1<Enter>2<Enter>c1<Enter>2<Enter><dump>",
       {"Code for group 1: 1-LOW", "Code for group 2: 2-HIGH"}},
      {"Friedman with one variable", "fv2<Enter><dump>", {" select at least 2 VARIABLES FOR FRIEDMAN ANOVA "}},
      {"Friedman with two variables", "fv2-3<Enter><dump>", {"Y        X", "   <cr> - execute    "}},
      {"Cochran with one variable", "qv2<Enter><dump>", {" select at least 2 VARIABLES FOR COCHRAN Q TEST "}},
      {"equal Cochran codes", "qc1<Enter>1<Enter><dump>", {" Select two DIFFERENT codes "}},
      {"a percentile of 0", "dp0<Enter><dump>", {" min>0, max<100 "}},
      {"a percentile of 100", "dp0.5<Enter>100<Enter><dump>", {" min>0, max<100 "}},
      {"percentiles 0.5 and 99", "dp0.5<Enter>99<Enter><dump>", {" .5000000", "99.000000"}},
      {"layout 2 keeps the lists", "rv1<Enter>2<Enter>c<dump>", {"Matrix of two lists", "vars. in list 1:  G"}},
      {"layout 3 drops them", "rv1<Enter>2<Enter>cc<dump>", {"Square matrix", "NONE"}},
      {"layout 1 again", "rv1<Enter>2<Enter>ccc<dump>",
       {"Detailed report with significance tests", "vars. in list 1:  NONE", "vars. in list 2:  NONE"}},
      {"the correlation kinds", "rrr<dump>", {"Gamma       "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("fix.qta", test::raw_file_bytes(groups()));
    RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>" + c.keys + " <Esc><Esc><Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_FALSE(r.dumps.empty());
    bool all = true;
    for (const std::string& t : c.texts) {
      const bool there = r.dumps.front().contains(t);
      EXPECT_TRUE(there) << t;
      all = all && there;
    }
    if (!all) {
      for (int row = 1; row <= 25; ++row) std::cout << r.dumps.front().row(row) << "\n";
    }
  }
}

TEST(QtaNonRun, MannWhitneyFromTheMenuToTheSheetAndBack) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>mv1<Enter>2-3<Enter>c1<Enter>2<Enter><Enter><dump><Esc><dump>"
                                            "<Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 3u);
  const test::ScreenDump& sheet = r.dumps[0];
  EXPECT_TRUE(sheet.contains("Mann-Whitney U Test"));
  EXPECT_TRUE(sheet.contains("By variable G"));
  EXPECT_TRUE(sheet.contains("Group 1:   1-LOW"));
  EXPECT_TRUE(sheet.contains("Rank Sum"));
  // Y: ranks 1..3 against 4..6: U 0, Z = -4.5 / sqrt(63 / 12) = -1.96396.
  EXPECT_TRUE(sheet.contains("-1.96396"));
  EXPECT_TRUE(sheet.contains("LOW     "));
  // X: ranks 4, 2, 5 against 1, 6, 3: rank sums 11 and 10, U 4.
  EXPECT_TRUE(sheet.contains("11.00000"));
  EXPECT_TRUE(r.dumps[1].contains("QTA/3: Mann-Whitney U test"));
  EXPECT_TRUE(r.dumps[1].contains("   <cr> - execute    "));
  // A second run keeps the variables and codes.
  EXPECT_TRUE(r.dumps[2].contains("-1.96396"));
  if (!sheet.contains("-1.96396")) print_dumps(r);
}

TEST(QtaNonRun, TheTestHeaderInADiskReport) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  test::send_output_to_disk(dir, test::built_program("qta_non"));
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>sv1<Enter>2<Enter>c1<Enter>2<Enter><Enter><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("data file:"), std::string::npos);
  EXPECT_NE(report.find("VARIABLE  LIST and missing data values:"), std::string::npos);
  EXPECT_NE(report.find("fix.qta"), std::string::npos);
  if (report.find("VARIABLE  LIST") == std::string::npos) std::cout << report;
}

// The number texts of a line: the runs of digits, points and signs.
std::vector<std::string> numbers_in(const std::string& line) {
  std::vector<std::string> out;
  std::string run;
  for (char c : line + " ") {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E') {
      run += c;
    } else {
      if (run.find_first_of("0123456789") != std::string::npos) out.push_back(run);
      run.clear();
    }
  }
  return out;
}

TEST(QtaNonRun, ThePrintedTwoByTwoBlockKeepsEveryDigitOfTheScreen) {
  struct Case {
    std::string cells;
    std::vector<std::string> expected;  // worked out by hand, as printed
  };
  // 20 10 / 5 15: X² = 50 (300 - 50)² / (30 20 25 25) = 8.333333, V² = 49/50 of it,
  // McNemar (|20 - 15| - 1)² / 35 = 16/35 and (|10 - 5| - 1)² / 15 = 16/15.
  // 45 3 / 4 12: X² = 64 (540 - 12)² / (48 16 49 15) = 31.608164, McNemar
  // A/D 32² / 57 = 17.964912 with p = 2.256E-5, B/C (1 - 1)² / 7 = 0.
  const std::vector<Case> cases{
      {"20<Enter>10<Enter>5<Enter>15<Enter>", {"8.3333330", "8.1666670", ".1666667", ".4571429", "1.0666667"}},
      {"45<Enter>3<Enter>4<Enter>12<Enter>", {"31.608164", "31.114286", ".4938776", "17.964912", ".00002256"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    TempDir dir;
    test::send_output_to_disk(dir, test::built_program("qta_non"));
    RunResult r = run_program("qta_non", dir, "t" + c.cells + "<dump>pn<Esc>");
    ASSERT_EQ(r.exit_code, 211) << r.error_output;
    ASSERT_FALSE(r.dumps.empty());
    const test::ScreenDump& screen = r.dumps.front();
    const std::vector<std::string> lines = test::report_lines(dir.read("report.txt"));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
    // No data file, so no data-file line in the report header.
    EXPECT_EQ(test::line_index(lines, "data file:"), std::string::npos);
    EXPECT_NE(test::line_index(lines, "QTA/3:  2 x 2 TABLES"), std::string::npos);
    // Screen rows 15 to 20 against the statistics lines of the report, in order.
    const char* labels[6] = {"Chi-Square (N =", "V-Square (N =", "Phi-Square =", "Fisher Exact Probability:",
                             "McNemar Chi-Square (A/D) =", "Chi-Square (B/C) ="};
    std::string printed;
    for (int k = 0; k < 6; ++k) {
      const std::size_t at = test::line_index(lines, labels[k]);
      ASSERT_NE(at, std::string::npos) << labels[k];
      const std::string line = lines[at].substr(lines[at].find(labels[k]));
      printed += line + "\n";
      const std::string row = screen.text(15 + k, 2, 79);
      EXPECT_EQ(numbers_in(line), numbers_in(row)) << line << "\n" << row;
    }
    for (const std::string& e : c.expected) EXPECT_NE(printed.find(e), std::string::npos) << e << "\n" << printed;
    // No value runs into the label after it.
    EXPECT_EQ(printed.find("p <p"), std::string::npos);
    for (const char* label : {"0p <", "1p <", "2p <", "3p <", "4p <", "5p <", "6p <", "7p <", "8p <", "9p <"})
      EXPECT_EQ(printed.find(label), std::string::npos) << printed;
  }
}

// The settings file still names the data file of the run before, but it is
// gone: the 2 x 2 report made without it has no data-file line.
TEST(QtaNonRun, TwoByTwoReportAfterTheNamedFileIsGone) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  test::send_output_to_disk(dir, test::built_program("qta_non"));
  ASSERT_EQ(run_program("qta_non", dir, "<F1>fix.qta<Enter><Esc>").exit_code, 211);
  ASSERT_NE(dir.read("conf_qta").find("fix.qta"), std::string::npos);
  std::remove(dir.file("fix.qta").c_str());
  dir.write("report.txt", "");
  RunResult r = run_program("qta_non", dir, "<Enter>t20<Enter>10<Enter>5<Enter>15<Enter>pn<Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = test::report_lines(dir.read("report.txt"));
  EXPECT_NE(test::line_index(lines, "QTA/3:  2 x 2 TABLES"), std::string::npos);
  EXPECT_EQ(test::line_index(lines, "data file:"), std::string::npos);
  EXPECT_EQ(test::line_index(lines, "cases with"), std::string::npos);
  if (::testing::Test::HasFailure()) {
    std::cout << dir.read("report.txt");
    print_dumps(r);
  }
}

}  // namespace
}  // namespace qta
