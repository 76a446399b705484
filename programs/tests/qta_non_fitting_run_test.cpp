// Whole runs of the nonparametrics program, headless, through its graph
// hooks: a distribution fit from the module menu on a bundled data file, its
// table and the graph handed to the graph program, back to the menu; and the
// graph key of a Mann-Whitney table drawing the means plot of the row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::example_bytes;
using test::find_dump;
using test::print_dumps;
using test::run_program_with_graphs;

std::size_t index_of(const RunResult& r, const test::ScreenDump* d) {
  return d == nullptr ? r.dumps.size() : static_cast<std::size_t>(d - r.dumps.data());
}

// The numbers after `label` on the first row of the dump that holds it.
std::vector<double> numbers_after(const test::ScreenDump& d, const std::string& label) {
  for (int row = 1; row <= 25; ++row) {
    const std::string text = d.row(row);
    const std::size_t at = text.find(label);
    if (at == std::string::npos) continue;
    std::string rest = text.substr(at + label.size());
    for (std::size_t bar = rest.find("\u2551"); bar != std::string::npos; bar = rest.find("\u2551"))
      rest.replace(bar, 3, " ");
    for (char& c : rest)
      if (c == ',' || c == '=') c = ' ';
    std::vector<double> out;
    std::istringstream in(rest);
    for (std::string word; in >> word;) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end != word.c_str() && *end == '\0') out.push_back(v);
    }
    return out;
  }
  return {};
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// TEMP of the New York air quality data (153 days, 56 to 97 degrees): the
// normal fit's defaults, its table and its graph. The expected numbers were
// worked out apart from the program in 8-byte reals: mean 77.882353,
// variance 89.591331; classes of width 2 from 50 to 102 (26), a value on a
// boundary counted below it; E = 153 (Phi(b) - Phi(b - 2)), the first class
// from below, the last the rest; classes expected below 3 pooled forward, the
// last with the nearest earlier kept class: chi-square 18.933178 on
// 26 - 2 - 1 - 8 = 15 df, P(chi-square(15) > 18.933178) = .216778.
TEST(QtaNonFitting, NormalFitFromTheMenuToTheGraphAndBack) {
  TempDir dir;
  dir.write("AIRQUAL.QTA", example_bytes("AIRQUAL.QTA"));
  RunResult r = run_program_with_graphs("qta_non", dir, "<F1>AIRQUAL.QTA<Enter>nv4<Enter><dump><Enter><dump><PgDn><dump><PgUp>g<dump><Esc>"
                                                        "<dump><Esc><dump><Esc><dump><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* setup = find_dump(r, "   <cr> - execute    ");
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->contains("v - select Variable:                 TEMP"));
  EXPECT_TRUE(setup->contains("a - no. of cAtegories:               26"));
  EXPECT_EQ(numbers_after(*setup, "l - Lower limit:"), std::vector<double>{50.0});
  EXPECT_EQ(numbers_after(*setup, "u - Upper limit:"), std::vector<double>{102.0});
  const std::vector<double> mean = numbers_after(*setup, "m - mean:");
  const std::vector<double> variance = numbers_after(*setup, "r - vaRiance:");
  ASSERT_EQ(mean.size(), 1u);
  ASSERT_EQ(variance.size(), 1u);
  EXPECT_NEAR(mean[0], 77.882353, 1e-4);
  EXPECT_NEAR(variance[0], 89.591331, 1e-3);

  const test::ScreenDump* sheet = find_dump(r, "Chi-Square:");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->contains("Variable TEMP    ; distribution: Normal"));
  const std::vector<double> chi = numbers_after(*sheet, "Chi-Square:");
  ASSERT_EQ(chi.size(), 3u);
  EXPECT_NEAR(chi[0], 18.933178, 1e-3);
  EXPECT_EQ(chi[1], 15.0);
  EXPECT_NEAR(chi[2], 0.216778, 0.004 * 0.216778);  // the F(chi-square / df; df, 32000) route
  struct Row {
    std::string label;
    double observed, expected;
  };
  const test::ScreenDump* next_page = find_dump(r, "       82\u2551");
  ASSERT_NE(next_page, nullptr);
  for (const Row& row : {Row{"\xE2\x89\xA4     52", 0, 0.47800}, Row{"       58", 5, 1.13941},
                         Row{"       76", 13, 12.29220}, Row{"       82", 20, 12.19609}}) {
    const std::vector<double> v = numbers_after(row.label == "       82" ? *next_page : *sheet, row.label);
    ASSERT_GE(v.size(), 5u) << row.label;
    EXPECT_EQ(v[0], row.observed) << row.label;
    EXPECT_NEAR(v[4], row.expected, 1e-4 * row.expected + 2e-5) << row.label;
  }

  // g: the record went to the graph program in memory; the bars stand 0.4 w
  // left of their classes' upper limits with the observed counts.
  EXPECT_FALSE(dir.exists("LASTPLOT.QPL"));
  const std::string svg = dir.read("graph0001.svg");
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find("TEMP    ; distribution: Normal"), std::string::npos);
  EXPECT_NE(svg.find("Expected Normal"), std::string::npos);
  EXPECT_NE(svg.find("Category (upper limits)"), std::string::npos);
  EXPECT_NE(svg.find("<title>57.2, 5</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>81.2, 20</title>"), std::string::npos);
  EXPECT_EQ(count_of(svg, "fill-opacity"), 26u);

  // After the graph: the sheet, the fitting screen with its settings, the menu.
  const test::ScreenDump* graph = find_dump(r, " o Expected Normal");
  ASSERT_NE(graph, nullptr);
  const test::ScreenDump* again = find_dump(r, "Chi-Square:", index_of(r, graph) + 1);
  ASSERT_NE(again, nullptr);
  const test::ScreenDump* screen = find_dump(r, "QTA/3:  Fitting Distributions", index_of(r, again) + 1);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->contains("v - select Variable:                 TEMP"));
  EXPECT_TRUE(screen->contains("   <cr> - execute    "));
  EXPECT_NE(find_dump(r, "select a TEST STATISTIC", index_of(r, screen) + 1), nullptr);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The curve of the graph is named for the distribution fitted.
TEST(QtaNonFitting, TheGraphNamesTheFittedDistribution) {
  struct Case {
    std::string letter, title, legend;
  };
  for (const Case& c : {Case{"l", "distribution: Lognormal", "Expected Lognormal"},
                        Case{"p", "distribution: Poisson", "Expected Poisson"}}) {
    SCOPED_TRACE(c.legend);
    TempDir dir;
    dir.write("AIRQUAL.QTA", example_bytes("AIRQUAL.QTA"));
    RunResult r = run_program_with_graphs("qta_non", dir, "<F1>AIRQUAL.QTA<Enter>" + c.letter + "v4<Enter><Enter>g<Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    const std::string svg = dir.read("graph0001.svg");
    EXPECT_NE(svg.find(c.title), std::string::npos);
    EXPECT_NE(svg.find(c.legend), std::string::npos);
    EXPECT_EQ(svg.find("Expected Normal"), std::string::npos);
  }
}

// The fitting screen's help is page 9 of the program's help file.
TEST(QtaNonFitting, HelpOnTheFittingScreenIsItsPage) {
  TempDir dir;
  dir.write("AIRQUAL.QTA", example_bytes("AIRQUAL.QTA"));
  RunResult r = run_program_with_graphs("qta_non", dir, "<F1>AIRQUAL.QTA<Enter>n<F9><F9><dump><Esc><Esc><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(1, 1, 33), "HELP 9  NON  DISTRIBUTION FITTING");
  EXPECT_TRUE(r.dumps[0].contains("Esc returns to the menu."));
  EXPECT_TRUE(r.dumps[1].contains("QTA/3:  Fitting Distributions"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The fitting screen's message row holds one refusal at a time: the
// field's " CORRECT IT " after the screen's own "min>2, max<=50" stands
// alone on the row, and the row is blank once the edit returns.
TEST(QtaNonFitting, TheMessageRowHoldsOneRefusalAtATime) {
  TempDir dir;
  dir.write("AIRQUAL.QTA", example_bytes("AIRQUAL.QTA"));
  RunResult r = run_program_with_graphs("qta_non", dir,
                                        "<F1>AIRQUAL.QTA<Enter>nv4<Enter>a2<Enter><dump>abc<Enter><dump><Esc><dump>"
                                        "l99999999<Enter><dump>x<Enter><dump><Esc><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 6u);
  const auto message_row = [&](std::size_t k) {
    std::string row = r.dumps[k].row(24);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  };
  EXPECT_EQ(message_row(0), "min>2, max<=50");
  EXPECT_EQ(message_row(1), "  CORRECT IT");
  EXPECT_EQ(message_row(2), "");
  EXPECT_EQ(message_row(3), "  too large, max 9999999.");
  EXPECT_EQ(message_row(4), "  CORRECT IT");
  EXPECT_EQ(message_row(5), "");
  // The categories came back from the data after Esc.
  EXPECT_TRUE(r.dumps[2].contains("a - no. of cAtegories:               26"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// Two groups of three: Y by G, X a third variable.
test::RawFixture groups() {
  test::RawFixture f;
  f.names = {"G", "Y", "X"};
  f.rows = {{1, 1, 4}, {1, 2, 2}, {1, 3, 7}, {2, 4, 1}, {2, 5, 9}, {2, 6, 3}};
  f.value_labels[1] = {{1.0f, "LOW"}, {2.0f, "HIGH"}};
  return f;
}

// The graph key of the Mann-Whitney table (the row in the graph dialog)
// draws the means plot of the cursor row's variable: each group's mean,
// mean -+ 2 sd and mean -+ 2 sd / sqrt(n), the groups named by their labels.
// Y: 1, 2, 3 (mean 2, sd 1) and 4, 5, 6 (mean 5); X: 4, 2, 7 and 1, 9, 3
// (both means 13/3, sd sqrt(19/3) = 2.516611 and sqrt(52/3) = 4.163332).
TEST(QtaNonFitting, TheMannWhitneyGraphKeyDrawsTheMeansPlotOfTheRow) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  RunResult r = run_program_with_graphs("qta_non", dir, "<F1>fix.qta<Enter>mv1<Enter>2-3<Enter>c1<Enter>2<Enter><Enter>g<dump><Enter><Esc>"
                                                        "<Down>g<Enter><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* dialog = find_dump(r, "d - Data: ROW");
  ASSERT_NE(dialog, nullptr);
  const std::string y = dir.read("graph0001.svg");
  const std::string x = dir.read("graph0002.svg");
  ASSERT_FALSE(y.empty());
  ASSERT_FALSE(x.empty());
  EXPECT_NE(y.find("font-size=\"20\">Y</text>"), std::string::npos);
  EXPECT_NE(y.find(">LOW</text>"), std::string::npos);
  EXPECT_NE(y.find(">HIGH</text>"), std::string::npos);
  for (const char* point : {"1, 2", "2, 5", "1, 0", "1, 4", "2, 3", "2, 7", "1, 0.845299", "1, 3.1547"})
    EXPECT_NE(y.find(std::string("<title>") + point + "</title>"), std::string::npos) << point;
  EXPECT_NE(y.find("MEAN"), std::string::npos);
  EXPECT_NE(x.find("font-size=\"20\">X</text>"), std::string::npos);
  for (const char* point : {"1, 4.33333", "2, 4.33333", "1, 9.36656", "2, 12.66"})
    EXPECT_NE(x.find(std::string("<title>") + point), std::string::npos) << point;
  // Every point stands inside the value axis (the plot area runs from 110 to 490).
  for (const std::string* svg : {&y, &x})
    for (std::size_t at = svg->find("cy=\""); at != std::string::npos; at = svg->find("cy=\"", at + 1)) {
      const double cy = std::strtod(svg->c_str() + at + 4, nullptr);
      EXPECT_GE(cy, 110.0);
      EXPECT_LE(cy, 490.0);
    }
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// A column of the Friedman table drawn as a graph carries the column's short
// name. Ranks within each case of (Y, X): (1, 4) gives Y 1, X 2; (2, 2) 1.5
// each; then X, Y, X, Y larger: rank sums Y 8.5 and X 9.5 over 6 cases.
TEST(QtaNonFitting, TheFriedmanRankColumnsAreNamedShortInGraphs) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(groups()));
  RunResult r = run_program_with_graphs("qta_non", dir, "<F1>fix.qta<Enter>fv2-3<Enter><Enter>gd<Enter><Esc>"
                                                        "<Right>gd<Enter><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::string average = dir.read("graph0001.svg");
  const std::string sum = dir.read("graph0002.svg");
  EXPECT_NE(average.find("Avrg.Rnk"), std::string::npos);
  EXPECT_NE(average.find("<title>1, 1.41667"), std::string::npos);
  EXPECT_NE(average.find("<title>2, 1.58333"), std::string::npos);
  EXPECT_NE(sum.find("Sum.Rnks"), std::string::npos);
  EXPECT_NE(sum.find("<title>1, 8.5"), std::string::npos);
  EXPECT_NE(sum.find("<title>2, 9.5"), std::string::npos);
  for (const std::string* svg : {&average, &sum}) EXPECT_EQ(svg->find("Average"), std::string::npos);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

}  // namespace
}  // namespace qta
