// Whole runs of the nonparametrics program's tests beyond the two-group
// tests, headless: each test from the menu through its setup to its table,
// a second run from the setup screen, and wrong input refused.
#include <gtest/gtest.h>

#include <cstdlib>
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
using test::find_dump;
using test::print_dumps;
using test::run_program;

// Every text on the dump; the screens are printed when one is missing.
void expect_texts(const RunResult& r, std::size_t dump, const std::vector<std::string>& texts) {
  ASSERT_GT(r.dumps.size(), dump);
  bool all = true;
  for (const std::string& t : texts) {
    const bool there = r.dumps[dump].contains(t);
    EXPECT_TRUE(there) << t;
    all = all && there;
  }
  if (!all || std::getenv("QTA_SHOW_DUMPS") != nullptr) print_dumps(r);
}

// Related variables over five cases: A, B, C ranked within the cases as
// (1 2 3), (1 3 2), (1 2 3), (2 1 3) and (1 2 3)... ; Q1..Q3 dichotomies;
// V and W ten untied pairs, five with W < V, and one tie; D1 (1 1 2 2) and
// D2 (1 2 3 4) for the modes; O and E observed and expected counts.
test::RawFixture tests_fixture() {
  test::RawFixture f;
  f.names = {"A", "B", "C", "Q1", "Q2", "Q3", "V", "W", "D1", "D2", "O", "E"};
  const float m = -9999.0f;
  f.rows = {
      {1, 2, 3, 1, 1, 0, 1, 2, 1, 1, 10, 20},   {1, 3, 2, 1, 0, 0, 2, 3, 1, 2, 20, 20},
      {1, 2, 3, 1, 1, 1, 3, 4, 2, 3, 30, 20},   {2, 1, 3, 1, 0, 0, 4, 5, 2, 4, m, m},
      {m, 1, 1, 0, 1, 0, 5, 6, m, m, m, m},     {m, m, m, m, m, m, 6, 5, m, m, m, m},
      {m, m, m, m, m, m, 7, 6, m, m, m, m},     {m, m, m, m, m, m, 8, 7, m, m, m, m},
      {m, m, m, m, m, m, 9, 8, m, m, m, m},     {m, m, m, m, m, m, 10, 9, m, m, m, m},
      {m, m, m, m, m, m, 11, 11, m, m, m, m},
  };
  return f;
}

struct RunCase {
  const char* what;
  std::string keys;                 // after the file is opened
  std::vector<std::string> texts;   // on the first dump
};

// The keys on fix.qta holding the fixture, once it is chosen, then the way out.
RunResult run_on(const test::RawFixture& fixture, const std::string& keys) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(fixture));
  return run_program("qta_non", dir, "<F1>fix.qta<Enter>" + keys + "<Esc><Esc><Esc><Esc><Esc><Esc>");
}

void run_cases(const test::RawFixture& fixture, const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = run_on(fixture, c.keys);
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    expect_texts(r, 0, c.texts);
  }
}

// Values worked out by hand: Friedman rank sums 5, 8, 11 over N = 4 and
// k = 3: chi-square 12 / 48 x 210 - 48 = 4.5, W = 4.5 / 8; Cochran's Q with
// column sums 4, 3, 1 and row sums 2, 1, 3, 1, 1: Q = 2 (3 x 26 - 64) / (24
// - 16) = 3.5; the sign test of n = 10 with 5 below: z = -0.5 / sqrt(2.5);
// chi-square of O against E: 100 / 20 + 0 + 100 / 20 = 10 on 2 df.
TEST(QtaNonTestsRun, EachTestFromTheMenuToItsTable) {
  run_cases(tests_fixture(), {
      {"Friedman", "fv1-3<Enter><Enter><dump>", {"Friedman Anova", "4.5000000", ".5625000", "11.00000"}},
      {"Friedman again from its setup", "fv1-3<Enter><Enter><Esc>v1-3<Enter><Enter><dump>", {"4.5000000"}},
      {"Cochran", "qv4-6<Enter><Enter><dump>", {"Cochran", "3.50000"}},
      {"the sign test", "iv7<Enter>8<Enter><Enter><dump>", {"Sign Test", "-.316228", "50.0000"}},
      {"descriptive statistics", "dv9-10<Enter><Enter><dump>", {"multiple", "no mode ", "1.500000", "2.500000"}},
      {"observed versus expected", "vv11<Enter>12<Enter><Enter><dump>", {"Chi-Square = 10.00000", ".006738"}},
      {"an observed variable beyond the file", "vv13<Enter><dump>", {" TOO  LARGE "}},
      {"Friedman with one variable", "fv1<Enter><dump>", {" select at least 2 VARIABLES FOR FRIEDMAN ANOVA "}},
      {"a sign test of a variable with itself", "iv7<Enter>8<Enter><Enter><Esc>v7<Enter>7<Enter><dump>",
       {" Duplicate variables in list 2"}},
  });
}

// Rank tests: Y by G in three groups of two; P1 - P2 = 1, -2, 3, 4, -5 and
// one tie; X = 1, 2, 3 with Z = 1, 3, 2 (the other cases missing).
test::RawFixture rank_fixture() {
  test::RawFixture f;
  f.names = {"G", "Y", "P1", "P2", "X", "Z"};
  const float m = -9999.0f;
  f.rows = {{1, 1, 2, 1, 1, 1}, {1, 2, 1, 3, 2, 3}, {2, 3, 4, 1, 3, 2},
            {2, 4, 5, 1, m, m}, {3, 5, 1, 6, m, m}, {3, 6, 3, 3, m, m}};
  return f;
}

RunResult run_rank(const std::string& keys) { return run_on(rank_fixture(), keys); }

// Rank sums 3, 7 and 11 over N = 6: H = 12 / 42 x 89.5 - 21 = 4.571429; the
// median 3.5 splits the groups 2:0, 1:1, 0:2 against 1:1 expected, so
// chi-square = 4 on 2 df.
TEST(QtaNonTestsRun, KruskalWallisShowsBothTablesThenTheSetupAgain) {
  RunResult r = run_rank("kv1<Enter>2<Enter>c1-3<Enter><dump><Enter><dump><Esc><dump><Esc><dump>"
                         "<Enter><dump><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  expect_texts(r, 0, {"1 2 3", "   <cr> - execute    "});
  expect_texts(r, 1, {"Kruskal-Wallis ANOVA by Ranks", "Dependent: Y", "Independent: G", "4.571429",
                      "3.00000", "11.00000"});
  expect_texts(r, 2, {"Median Test, Overall Median = 3.500000", "4.000000", "    Total:  observed"});
  expect_texts(r, 3, {"QTA/3: Kruskal-Wallis", "   <cr> - execute    "});
  // The codes stay for a second run.
  expect_texts(r, 4, {"4.571429"});
}

// Batch processing prints both tables of every dependent variable and
// comes back to the setup screen without a key.
TEST(QtaNonTestsRun, KruskalWallisInBatchPrintsEveryTableWithoutStopping) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(rank_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_non"));
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>kv1<Enter>2-3<Enter>c1-3<Enter>x<dump><Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  expect_texts(r, 0, {"batch processing of variable list and printing all"});
  expect_texts(r, 1, {"QTA/3: Kruskal-Wallis", "   <cr> - execute    "});
  const std::string report = dir.read("report.txt");
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (std::size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Kruskal-Wallis ANOVA by Ranks"), 2);
  EXPECT_EQ(count("Median Test, Overall Median ="), 2);
  EXPECT_NE(report.find("4.571429"), std::string::npos);
  if (count("Median Test") != 2) std::cout << report;
}

TEST(QtaNonTestsRun, KruskalWallisCodeEntryRefusals) {
  const std::vector<RunCase> cases{
      {"a reversed range", "kv1<Enter>2<Enter>c5-3<Enter><dump>", {"b<a IN: a-b"}},
      {"one code", "kv1<Enter>2<Enter>c1<Enter><dump>", {"  MORE?"}},
      {"codes before variables", "kc<dump>", {" First select variables."}},
  };
  run_cases(rank_fixture(), cases);
}

// d = 1, -2, 3, 4, -5: T = 7, Z = (7 - 7.5) / sqrt(13.75); the tie counts
// among the valid pairs. tau of (1 2 3, 1 3 2) = 1/3 with Z = (1/3) /
// sqrt(22/54); Spearman R = 1 - 6 x 2 / 24 = 0.5 with t = 0.5 / sqrt(0.75).
TEST(QtaNonTestsRun, WilcoxonAndCorrelationTables) {
  const std::vector<RunCase> cases{
      {"Wilcoxon", "xv3<Enter>4<Enter><Enter><dump>",
       {"Wilcoxon Matched Pairs Test", "P1       & P2", "6", "7.000000", ".134840"}},
      {"the same variable in both lists", "xv3<Enter>3<Enter><dump>", {" Duplicate variables in list 2"}},
      {"Spearman", "rv5<Enter>6<Enter><Enter><dump>",
       {"Spearman Rank Order Correlations", "MD pairwise deleted", "X        & Z", ".500000", ".577350"}},
      {"Kendall", "rrv5<Enter>6<Enter><Enter><dump>", {"Kendall Tau Correlations", ".333333", ".522233"}},
      {"the square matrix", "rccv5-6<Enter><Enter><dump>", {"Spearman", "1.000000", ".500000"}},
  };
  run_cases(rank_fixture(), cases);
}

TEST(QtaNonTestsRun, TheBreakKeyDuringKendallGoesBackToTheSetupScreen) {
  RunResult r = run_rank("rrv5<Enter>6<Enter><Enter><Ctrl-Break>y<dump>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  expect_texts(r, 0, {"QTA/3: Nonparametric Correlations", "   <cr> - execute    "});
  EXPECT_EQ(find_dump(r, "Kendall Tau Correlations"), nullptr);
}

// (10, 0, 0, 10): chi-square N = 20; a zero row cannot be computed.
TEST(QtaNonTestsRun, TwoByTwoTablesNeedNoFileAndGoBackToTheMenu) {
  TempDir dir;
  RunResult r = run_program("qta_non", dir, "t10<Enter>0<Enter>0<Enter>10<Enter><dump>y0<Enter>0<Enter>3<Enter>4<Enter><dump>n<dump><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  expect_texts(r, 0, {"X\xC2\xB2 (N=    20) =  20.000000", "V\xC2\xB2 (N=    20) =  19.000000", "Phi\xC2\xB2 =    1.0000000"});
  expect_texts(r, 1, {"The specified table contains one column or one row of zeros"});
  expect_texts(r, 2, {"NONPARAMETRIC STATS"});
}

// The wait notice of the list screen goes once the candidates are sorted:
// it is not left standing while the lists are typed.
TEST(QtaNonTestsRun, TheListEntryShowsNoWaitNoticeWhileTyping) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(rank_fixture()));
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>rv<dump>5<Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const test::ScreenDump& d = r.dumps[k];
    EXPECT_FALSE(d.contains("WAIT: Please wait")) << d.row(12);
    EXPECT_TRUE(d.contains("c - Compute:")) << d.row(11);
  }
}

// Letters in a cell with a data file open: the refusal stands on its own
// beside the cells, and the bottom line names no F10, which chooses no
// variable in a cell.
TEST(QtaNonTestsRun, TwoByTwoRefusalOfLettersLeavesTheHintLineWhole) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(rank_fixture()));
  RunResult r = run_program("qta_non", dir, "<F1>fix.qta<Enter>tabc<Enter><dump><Esc>n<Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  expect_texts(r, 0, {" CORRECT IT "});
  EXPECT_NE(r.dumps[0].row(4).find(" CORRECT IT "), std::string::npos) << r.dumps[0].row(4);
  EXPECT_FALSE(r.dumps[0].contains("F10")) << r.dumps[0].row(25);
}

}  // namespace
}  // namespace qta
