// Whole runs of the regression program, headless: the start-up panel's
// values and refusals, the correlation pass and the Correlation Review with
// its sheets, the saved matrix read back as input, and the way out.
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <string>
#include <utility>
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
using test::line_index;
using test::print_dumps;
using test::report_lines;
using test::run_program;

// Four measures and a weight: X2's missing code is -9, X3's -99; K is constant.
test::RawFixture measures() {
  test::RawFixture f;
  f.names = {"X1", "X2", "X3", "K", "W"};
  f.missing = {-9999.0, -9.0, -99.0, -9999.0, -9999.0};
  f.rows = {{1, 2, 5, 7, 1.5}, {2, 1, 3, 7, 2.5}, {3, 4, -99, 7, 1}, {4, 3, 2, 7, 1},
            {5, 6, 2.0e15, 7, 1}, {6, -9, 1, 7, 1}, {7, -9, -99, 7, 0}};
  return f;
}

TEST(QtaRegRun, EscapeLeavesWithNextActionSeven) {
  TempDir dir;
  RunResult r = run_program("qta_reg", dir, "<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  const test::ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(5, 6, 26), "v - select Variables:");
  EXPECT_EQ(d.text(7, 6, 33), "i - Input (raw data/matrix):");
  EXPECT_EQ(d.text(9, 6, 57), "d - missing data Deletion (casewise/means/pairwise):");
  EXPECT_EQ(d.text(11, 6, 36), "m - Mode (standard/non-linear):");
  EXPECT_EQ(d.text(5, 58, 61), "NONE");
  EXPECT_EQ(d.text(7, 58, 65), "raw data");
  EXPECT_EQ(d.text(9, 58, 65), "casewise");
  EXPECT_EQ(d.text(11, 58, 65), "standard");
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "7");
}

// A file of n variables: variable j of case i is i * j + (i * i) % (j + 3).
test::RawFixture wide(int n, int cases) {
  test::RawFixture f;
  for (int j = 1; j <= n; ++j) f.names.push_back("V" + std::to_string(j));
  for (int i = 1; i <= cases; ++i) {
    std::vector<test::FixtureValue> row;
    for (int j = 1; j <= n; ++j) row.push_back(static_cast<double>(i * j + (i * i) % (j + 3)));
    f.rows.push_back(row);
  }
  return f;
}

TEST(QtaRegRun, PanelRefusals) {
  struct Case {
    const char* what;
    std::string keys;
    std::string text;
  };
  const std::vector<Case> cases{
      {"a variable list without a file", "v<dump>", " First define input file."},
      {"one variable in standard mode", "<F1>fix.qta<Enter>v1<Enter><dump>", " Select at least 3 variables."},
      {"a raw data file as matrix", "<F1>fix.qta<Enter>ifix.qta<Enter><dump>", "is not a M A T R I X  file"},
      {"five variables for the non-linear mode", "<F1>fix.qta<Enter>v1-5<Enter>m<dump>",
       " Max. no of variables for non-linear regression = 4."},
      {"matrix input in the non-linear mode", "<F1>fix.qta<Enter>mi<dump>",
       " Matrix input not allowed for non-linear regression."},
      {"a covariance matrix", "<F1>fix.qta<Enter>icov.mat<Enter><dump>",
       " Not a correlation matrix; only corr. matrices are allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("fix.qta", test::raw_file_bytes(measures()));
    // A matrix file of type 2 (covariances), 2 variables, 10 cases.
    std::string cov = "QTA " + test::le32(-9875) + test::le32(10) + test::le32(2) + test::le32(8) + test::le32(6);
    for (const int l : {20, 80, 16, 4, 4, 16}) cov += test::le16(l);
    cov += std::string(20, '\0') + test::padded("cov", 80) + test::padded("A", 8) + test::padded("B", 8) +
           std::string("\x06\x03\x06\x03", 4) + test::le16(2) + test::le16(2) + test::f64(1) + test::f64(2);
    cov.resize(512, '\0');
    cov += test::f64(1) + test::f64(0.5) + test::f64(2);
    dir.write("cov.mat", cov);
    RunResult r = run_program("qta_reg", dir, c.keys + "<Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    const test::ScreenDump* d = find_dump(r, c.text);
    if (d == nullptr) print_dumps(r);
    EXPECT_NE(d, nullptr);
  }
}

TEST(QtaRegRun, SixtyOneVariablesOfferPairwiseLong) {
  TempDir dir;
  dir.write("wide.qta", test::raw_file_bytes(wide(61, 5)));
  RunResult r = run_program("qta_reg", dir, "<F1>wide.qta<Enter>v1-61<Enter>ddd<dump>v1-60<Enter><dump><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(9, 58, 70), "pairwise long");
  EXPECT_EQ(r.dumps[1].text(9, 58, 71), "pairwise      ");
}

TEST(QtaRegRun, PairwiseNOnlyAfterPairwiseDeletion) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(measures()));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-3<Enter><Enter><dump><Esc>dd<Enter><dump><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  const test::ScreenDump* casewise = find_dump(r, "missing data were casewise deleted");
  const test::ScreenDump* pairwise = find_dump(r, "missing data were pairwise deleted");
  ASSERT_NE(casewise, nullptr);
  ASSERT_NE(pairwise, nullptr);
  EXPECT_FALSE(casewise->contains("p - Pairwise N"));
  EXPECT_TRUE(pairwise->contains("p - Pairwise N"));
  // Seven cases read; the pair X2, X3 has 3 of them (2.0E+15 is missing here).
  EXPECT_TRUE(pairwise->contains("7 cases were processed"));
  EXPECT_TRUE(pairwise->contains("3 valid cases accepted"));
}

TEST(QtaRegRun, SixtyVariablesAreShownInSlicesAndCovariancesLeaveCorrelationsAlone) {
  TempDir dir;
  dir.write("wide.qta", test::raw_file_bytes(wide(60, 8)));
  RunResult r = run_program("qta_reg", dir, "<F1>wide.qta<Enter>v1-60<Enter><Enter>r<dump><Esc><dump><Esc><dump><Esc>"
                                            "c<Esc><Esc><Esc>r<dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_EQ(r.dumps[0].text(6, 16, 18), "V1 ");
  EXPECT_EQ(r.dumps[1].text(6, 16, 18), "V26");
  EXPECT_EQ(r.dumps[2].text(6, 16, 18), "V51");
  // The correlations after the covariance view: the first slice as before.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.dumps[3].row(row), r.dumps[0].row(row)) << row;
}

TEST(QtaRegRun, SavedMatrixIsReadBackAsInput) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(measures()));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-2<Enter><Enter>sm.qta<Enter>saved<Enter><dump><Enter><Esc>"
                                            "im.qta<Enter><dump>v1-2<Enter><Enter><dump><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  EXPECT_NE(find_dump(r, "matrix is SAVED as m.qta"), nullptr);
  ASSERT_TRUE(dir.exists("m.qta"));
  const test::ParsedDataFile parsed = test::parse_data_file(dir.read("m.qta"));
  EXPECT_EQ(parsed.kind, -9875);
  EXPECT_EQ(parsed.cases, 5);
  EXPECT_EQ(parsed.variables, 2);
  const test::ScreenDump* review = find_dump(r, "correlations were read from a matrix file");
  if (review == nullptr) print_dumps(r);
  ASSERT_NE(review, nullptr);
  EXPECT_TRUE(review->contains("5 valid cases accepted"));
}

// F2 with matrix input: the panel has no weight line, and the key says why.
TEST(QtaRegRun, WeightingIsRefusedForMatrixInput) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(measures()));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-2<Enter><Enter>sm.qta<Enter>saved<Enter><Enter><Esc>"
                                            "im.qta<Enter><F2><dump><Enter><dump><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211);
  const test::ScreenDump* d = find_dump(r, " Weighting not allowed for matrix input.");
  if (d == nullptr) print_dumps(r);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->contains("i - Input (raw data/matrix):                        matrix"));
  EXPECT_FALSE(d->contains("F2 - weight:"));
  // After the key the panel is as it was, without the message.
  ASSERT_LT(static_cast<std::size_t>(d - r.dumps.data()) + 1, r.dumps.size());
  const test::ScreenDump& after = *(d + 1);
  EXPECT_FALSE(after.contains("Weighting not allowed"));
  EXPECT_TRUE(after.contains("F1 - data file:"));
}

// The report header of each pass: raw data casewise, pairwise, and fixed
// non-linear; a saved matrix as input in a directory with no data file; and
// nothing in the style BRIEF.
TEST(QtaRegRun, PrintedRunHeader) {
  TempDir dir;
  dir.write("fix.qta", test::raw_file_bytes(measures()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_program("qta_reg", dir, "<F1>fix.qta<Enter>v1-3<Enter><Enter>sm.qta<Enter>saved<Enter><Enter><Esc>"
                                            "dd<Enter><Esc>m<Enter>1<Enter><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  std::vector<std::size_t> pages;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].starts_with("QTA/2:  MULTIPLE REGRESSION")) pages.push_back(k);
  ASSERT_EQ(pages.size(), 3u);
  pages.push_back(lines.size());
  const std::vector<std::string> treatments{"missing data casewise deleted", "missing data pairwise deleted",
                                            "missing data pairwise deleted"};
  for (std::size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE(page + 1);
    const std::vector<std::string> part(lines.begin() + static_cast<std::ptrdiff_t>(pages[page]),
                                        lines.begin() + static_cast<std::ptrdiff_t>(pages[page + 1]));
    const std::size_t file = line_index(part, "data file: fix.qta   [ 7 cases with 5 variables ]");
    const std::size_t list = line_index(part, "VARIABLE  LIST and missing data values:");
    const std::size_t missing = line_index(part, "missing data ", list + 1);
    ASSERT_LT(file, list);
    ASSERT_LT(list, missing);
    EXPECT_EQ(part[list + 1], "");
    const std::size_t first_entry = line_index(part, "   1 X1       (  -9999.)", list);
    EXPECT_EQ(first_entry, list + 3);
    EXPECT_NE(part[first_entry].find("   2 X2       (     -9.)"), std::string::npos);
    EXPECT_NE(part[first_entry].find("   3 X3       (    -99.)"), std::string::npos);
    EXPECT_EQ(part[missing], treatments[page]);
    EXPECT_EQ(part[missing + 1], "");
    const bool nonlinear = page == 2;
    EXPECT_EQ(line_index(part, "V1**2") != std::string::npos, nonlinear);
    if (nonlinear) {
      EXPECT_EQ(part[missing + 2], "         (fixed) non-linear regression");
      EXPECT_EQ(part[missing + 3], "");
    } else {
      EXPECT_EQ(line_index(part, "non-linear"), std::string::npos);
    }
  }

  // The matrix without a data file: the job header, the matrix file's line,
  // its case count and header text; no variable list, no missing-data line.
  TempDir matrix_dir;
  matrix_dir.write("m.qta", dir.read("m.qta"));
  test::send_output_to_disk(matrix_dir, test::built_program("qta_reg"));
  RunResult m = run_program("qta_reg", matrix_dir, "im.qta<Enter>v1-2<Enter><Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(m.exit_code, 211) << m.error_output;
  EXPECT_NE(find_dump(m, "correlations were read from a matrix file"), nullptr);
  const std::vector<std::string> matrix_lines = report_lines(matrix_dir.read("report.txt"));
  const std::size_t matrix_line = line_index(matrix_lines, "main input data file is matrix file: m.qta");
  ASSERT_NE(matrix_line, std::string::npos);
  // Casewise: the cases of -99 and of 2.0E+15 in X3 and of -9 in X2 are left out.
  EXPECT_NE(matrix_lines[matrix_line + 1].find("[ 3 cases with 3 variables ]"), std::string::npos);
  EXPECT_EQ(matrix_lines[matrix_line + 2], "saved");
  EXPECT_EQ(line_index(matrix_lines, "VARIABLE  LIST"), std::string::npos);
  EXPECT_EQ(line_index(matrix_lines, "missing data"), std::string::npos);
  EXPECT_EQ(line_index(matrix_lines, "data file:"), std::string::npos);

  // BRIEF: the pass runs, the report stays empty.
  TempDir brief;
  brief.write("fix.qta", test::raw_file_bytes(measures()));
  test::send_output_to_disk(brief, test::built_program("qta_reg"));
  std::string conf = brief.read("conf_qta");
  conf.replace(4 * 81 + 25, 5, "    1");
  brief.write("conf_qta", conf);
  RunResult b = run_program("qta_reg", brief, "<F1>fix.qta<Enter>v1-3<Enter><Enter><dump><Esc><Esc>");
  ASSERT_EQ(b.exit_code, 211) << b.error_output;
  EXPECT_NE(find_dump(b, "3 valid cases accepted"), nullptr);
  EXPECT_EQ(brief.read("report.txt"), "");
  if (::testing::Test::HasFailure()) {
    for (const std::string& line : lines) std::cout << line << "\n";
    for (const std::string& line : matrix_lines) std::cout << line << "\n";
    print_dumps(m);
  }
}

// An infinite value and 1E38 are missing in every mode, as a missing code
// is: casewise keeps the five complete cases, the means mode puts each
// variable's mean over its valid values in their places.
TEST(QtaRegRun, InfiniteAndHugeValuesAreMissingForCasewiseAndMeans) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"A", "B", "C"};
  f.rows = {{1, 2, 3}, {2, 1, 5}, {3, 4, 4}, {4, 3, 7}, {5, std::numeric_limits<double>::infinity(), 1}, {6, 6, 1e38},
            {7, 5, 8}};
  dir.write("inf.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_reg", dir, "<F1>inf.qta<Enter>v1-3<Enter><Enter><dump>m<dump><Esc>r<dump><Esc><Esc>"
                                            "d<Enter><dump>m<dump><Esc>r<dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 6u);
  // Casewise, cases (1,2,3) (2,1,5) (3,4,4) (4,3,7) (7,5,8): Saa = 21.2,
  // Sbb = 10, Scc = 17.2, Sab = 12, Sac = 17.2, Sbc = 7, so r(A,B) =
  // 12 / sqrt(212), r(A,C) = 17.2 / sqrt(21.2 * 17.2), r(B,C) = 7 / sqrt(172).
  // Means: B's 3.5 and C's 28/6 in the places of Inf and 1E38, then over the
  // seven cases Saa = 28, Sbb = 17.5, Scc = 33 1/3, Sab = 18.5, Sac = 11.3333,
  // Sbc = 5.1667.
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> shown{
      {0, {"missing data were casewise deleted", "5 valid cases accepted"}},
      {1, {"║ A       ║        3.400000 ║        2.059126 ║               5 ║",
           "║ B       ║        3.000000 ║        1.414214 ║               5 ║",
           "║ C       ║        5.400000 ║        1.854724 ║               5 ║"}},
      {2, {"║ A       ║        1.000000 ║        .8241634 ║        .9007335 ║",
           "║ B       ║        .8241634 ║        1.000000 ║        .5337450 ║"}},
      {3, {"missing data were substituted by means", "7 valid cases accepted"}},
      {4, {"║ A       ║        4.000000 ║        2.000000 ║               7 ║",
           "║ B       ║        3.500000 ║        1.581139 ║               6 ║",
           "║ C       ║        4.666667 ║        2.182179 ║               6 ║"}},
      {5, {"║ A       ║        1.000000 ║        .8357448 ║        .3709704 ║",
           "║ B       ║        .8357448 ║        1.000000 ║        .2139203 ║"}},
  };
  for (const auto& [dump, texts] : shown)
    for (const std::string& text : texts) EXPECT_TRUE(r.dumps[dump].contains(text)) << dump << ": " << text;
  EXPECT_EQ(find_dump(r, "no variance"), nullptr);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// g on a correlation: the scatterplot of the row's variable (across) against
// the column's, from the data file through the case reader. A case of
// weight 3 is handed to the graph program three times; the line is fitted
// to the six points, and the sheet comes back as it was. A fixed non-linear
// component has no values in the file to plot.
TEST(QtaRegRun, ReviewScatterplotRepeatsAWeightedCase) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X", "Y", "Z", "W"};
  f.rows = {{1, 2, 9, 1}, {2, 5, 7, 3}, {3, 4, 8, 1}, {4, 8, 1, 1}};
  dir.write("w.qta", test::raw_file_bytes(f));
  RunResult r = test::run_headless(test::built_program("qta_reg"), {}, dir,
                                   "<F1>w.qta<Enter><F2>4<Enter>v1-3<Enter><Enter>r<Down><dump>g<dump>x<dump>"
                                   "<Esc><Esc><Esc>",
                                   {{"QTA_GRAPH_DIR", dir.path()}});
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  // The sheet, the graph, and the sheet again after the graph's key.
  ASSERT_GE(r.dumps.size(), 3u);
  const test::ScreenDump* graph = find_dump(r, "Correlation: r = ");
  ASSERT_NE(graph, nullptr);
  // The points (X, Y) are (1, 2), (2, 5) three times, (3, 4) and (4, 8):
  // X = a + b Y with b = Sxy / Syy = 0.4424779, a = 0.1946903, and
  // r = Sxy / sqrt(Sxx Syy) = 0.8314876.
  EXPECT_TRUE(graph->contains("X = .1946905 + .4424779 * Y") || graph->contains("X = .1946903 + .4424779 * Y"));
  EXPECT_TRUE(graph->contains("Correlation: r = .831487"));
  const std::string svg = dir.read("graph0001.svg");
  const std::size_t first = svg.find("<g class=\"series\"");
  const std::size_t second = svg.find("<g class=\"series\"", first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string points = svg.substr(first, second - first);
  const auto count = [&points](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = points.find(text); at != std::string::npos; at = points.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<title>"), 6u);
  EXPECT_EQ(count("<title>5, 2</title>"), 3u);
  EXPECT_EQ(count("<title>2, 1</title>"), 1u);
  const test::ScreenDump* after = find_dump(r, "Correlations", static_cast<std::size_t>(graph - r.dumps.data()) + 1);
  ASSERT_NE(after, nullptr);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(after->row(row), r.dumps[0].row(row)) << row;

  RunResult derived = test::run_headless(test::built_program("qta_reg"), {}, dir,
                                         "<F1>w.qta<Enter>v1-2<Enter>m<Enter>1<Enter>r<Down><Down><dump>g<dump>"
                                         "<Enter><Esc><Esc><Esc>",
                                         {{"QTA_GRAPH_DIR", dir.path()}});
  ASSERT_EQ(derived.exit_code, 211) << derived.error_output;
  ASSERT_GE(derived.dumps.size(), 2u);
  EXPECT_TRUE(derived.dumps[0].contains("V1**2"));
  EXPECT_TRUE(derived.dumps[1].contains("This plot not available with non-linear regression"));
  EXPECT_FALSE(dir.exists("graph0002.svg"));
  if (::testing::Test::HasFailure()) {
    print_dumps(r);
    print_dumps(derived);
  }
}

}  // namespace
}  // namespace qta
