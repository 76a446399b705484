// Whole runs of the tables program, headless: a fixture file chosen on F1,
// tables defined by lists, the passes, the banner and the slices on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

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
using test::report_lines;
using test::run_program;

// A (1..3), B (1..4) and a weight W: the counts of A by B are worked by hand.
test::RawFixture three_by_four() {
  test::RawFixture f;
  f.names = {"A", "B", "W", "WIDE"};
  f.rows = {{1, 1, 1, 0}, {1, 2, 2, 1250}, {2, 2, 1, 5}, {2, 3, 1, 7}, {3, 4, 3, 9},
            {3, 4, 1, 2}, {1, 4, 1, 3},    {2, 1, 1, 4}, {-9999, 1, 1, 1}};
  return f;
}

TEST(QtaTabRun, TooLittleWorkSpaceShowsMessageEightAndLeavesWithFive) {
  TempDir dir;
  RunResult r = run_program("qta_tab", dir, "<dump><Enter>", {{"QTA_MEMORY_KB", "20"}});
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.dumps[0].contains(" Out of DOS work space ")) << r.dumps[0].row(25);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "5");
}

TEST(QtaTabRun, AnItemBeforeTheFileAsksForItAndEscLeaves) {
  TempDir dir;
  RunResult r = run_program("qta_tab", dir, "<dump>c<dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  // The indicator right of the menu's last item, the notice on the line under the menu.
  EXPECT_EQ(r.dumps[0].text(5, 31, 43), " select FILE ") << r.dumps[0].row(5);
  EXPECT_EQ(r.dumps[0].text(2, 3, 36), "s - Single one-way frequency table");
  EXPECT_EQ(r.dumps[1].text(6, 2, 24), "first DEFINE INPUT file") << r.dumps[1].row(6);
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "5");
}

// W by A leaves B out of the counted variables: after the count the list
// still names the table by its own variables.
TEST(QtaTabRun, TheComputedListNamesTheTablesVariablesWhenSomeAreSkipped) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl3<Enter>1<Enter><Enter><Enter><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* list = find_dump(r, "List of Tables (computed)");
  if (list == nullptr)
    for (const auto& d : r.dumps)
      for (int row = 1; row <= 25; ++row) std::cout << d.row(row) << "\n";
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->contains("1  W        by A")) << list->row(2);
}

// A table added with Ins, and an Ins given up at once: the list comes back
// under the menu, with nothing of the entry screen left above it.
TEST(QtaTabRun, TheListAfterInsertShowsTheMenuAgain) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl1<Enter>2<Enter><Enter>cr<Ins>2<Enter>3<Enter><Enter><dump>"
                                            "<Ins><Esc><dump><Enter><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const test::ScreenDump& d = r.dumps[static_cast<std::size_t>(k)];
    EXPECT_TRUE(d.contains("List of Tables")) << d.row(13);
    EXPECT_TRUE(d.contains("2  B        by W")) << d.row(15);
    EXPECT_FALSE(d.contains("Enter var.numbs. to define table")) << d.row(3);
    EXPECT_EQ(d.text(2, 3, 36), "s - Single one-way frequency table") << d.row(2);
  }
}

TEST(QtaTabRun, CrosstabulationInEachContentWithItsMargins) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // Table B by A (COLUMN B, ROW A), unweighted; the case missing on A is left out.
  const std::string keys = "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><dump><Enter><Enter><Enter><dump><F2><dump><F3><dump>"
                           "<F4><dump><Esc><Esc><Esc>";
  RunResult r = run_program("qta_tab", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* menu = find_dump(r, " <cr> - execute ");
  ASSERT_NE(menu, nullptr);
  const test::ScreenDump* counts = find_dump(r, "Crosstabulation (count)");
  ASSERT_NE(counts, nullptr);
  // Rows A = 1, 2, 3; columns B = 1..4. By hand: A1 (1, 1, 0, 1), A2 (1, 1, 1, 0), A3 (0, 0, 0, 2).
  // Label column max(13, 1 + 3 + 3) = 13; cell columns max(max(3, 1, 29 / 4) + 1, min(62 / 4, 6)) = 8,
  // texts of 3 from column 13 + 3 + (8 - 3) / 2 = 18.
  EXPECT_EQ(counts->text(7, 2, 13), "           8");  // N
  EXPECT_NE(counts->row(9).find("  1:      3 ║    1  │    1  │    0  │    1  ║"), std::string::npos) << counts->row(9);
  EXPECT_NE(counts->row(11).find("  3:      2 ║    0  │    0  │    0  │    2  ║"), std::string::npos) << counts->row(11);
  EXPECT_NE(counts->row(7).find("    2  │    2  │    1  │    3  ║"), std::string::npos) << counts->row(7);
  EXPECT_TRUE(counts->contains("[1 MD case]"));
  const test::ScreenDump* total = find_dump(r, "Crosstabulation (% total)");
  ASSERT_NE(total, nullptr);
  // 1 / 8 = 12.5 %, in a field of 3 the shell's writer keeps the whole
  // part: "13."; the margin 3 / 8 = 37.5 %: "38."; nothing: "0.0".
  EXPECT_NE(total->row(9).find("  1:    38. ║  13.  │  13.  │  0.0  │  13.  ║"), std::string::npos) << total->row(9);
  const test::ScreenDump* column = find_dump(r, "Crosstabulation (% column)");
  ASSERT_NE(column, nullptr);
  // Column B = 4 holds 1, 0, 2: 33.3 %, 0 %, 66.7 %.
  EXPECT_NE(column->row(11).find("║  0.0  │  0.0  │  0.0  │  67.  ║"), std::string::npos) << column->row(11);
  const test::ScreenDump* row = find_dump(r, "Crosstabulation (% row)");
  ASSERT_NE(row, nullptr);
  // A = 3 has both its cases in B = 4: the guard writes "100.0" cut to 3.
  EXPECT_NE(row->row(11).find("║  0.0  │  0.0  │  0.0  │  100  ║"), std::string::npos) << row->row(11);
}

TEST(QtaTabRun, EachDimensionIsEnteredOnItsOwnRowFromTheBottomUp) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl<dump>2<Enter><dump>1<Enter><dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  // Dimension j on row 25 - 3j: COLUMN 22, ROW 19, CONTROL 16; the earlier lines keep their lists.
  EXPECT_EQ(r.dumps[0].text(22, 3, 9), " COLUMN") << r.dumps[0].row(22);
  EXPECT_EQ(r.dumps[0].text(22, 18, 49), "variable list (eg: 5 7-9 2 <cr>)");
  EXPECT_EQ(r.dumps[1].text(19, 3, 6), " ROW") << r.dumps[1].row(19);
  EXPECT_EQ(r.dumps[1].text(22, 18, 19), "2 ");
  EXPECT_EQ(r.dumps[2].text(16, 3, 10), " CONTROL") << r.dumps[2].row(16);
  EXPECT_TRUE(r.dumps[2].contains("variable list (eg: 5 7-9 2 <cr>) or only <cr>"));
  EXPECT_EQ(r.dumps[2].text(19, 18, 19), "1 ");
}

TEST(QtaTabRun, WeightedCountsAddTheWeights) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // Weighted by W: A1 (1, 2, 0, 1), A2 (1, 1, 1, 0), A3 (0, 0, 0, 4); N = 11.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter><F2>3<Enter>cl2<Enter>1<Enter><Enter><Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* counts = find_dump(r, "Crosstabulation (count)");
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->text(7, 2, 13), "          11") << counts->row(7);
  EXPECT_NE(counts->row(9).find("  1:      4 ║    1  │    2  │    0  │    1  ║"), std::string::npos) << counts->row(9);
  EXPECT_NE(counts->row(11).find("  3:      4 ║    0  │    0  │    0  │    4  ║"), std::string::npos) << counts->row(11);
}

TEST(QtaTabRun, ThreeWaySlicesComeInOdometerOrderWithTheirForLine) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // A by B by W: W takes 1..3, so three slices.
  const std::string keys = "<F1>t.qta<Enter>cl1<Enter>2<Enter>3<Enter><Enter><Enter><Enter><Enter><Enter><Enter><dump><Enter><dump>"
                           "<Enter><dump><Enter><Esc><Esc>";
  RunResult r = run_program("qta_tab", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_TRUE(r.dumps[0].contains("For:  W=       1")) << r.dumps[0].row(3);
  EXPECT_TRUE(r.dumps[1].contains("For:  W=       2")) << r.dumps[1].row(3);
  EXPECT_TRUE(r.dumps[2].contains("For:  W=       3")) << r.dumps[2].row(3);
}

TEST(QtaTabRun, AWideVariableIsRemovedWithItsMessageAndTheReviewSheet) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // WIDE holds 0..1250: 1,251 categories.
  const std::string keys = "<F1>t.qta<Enter>cl1<Enter>4<Enter><Enter><Enter><dump>y<dump><Esc><dump><Esc><Esc>";
  RunResult r = run_program("qta_tab", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(24, 1, 16), " Some variables ");
  // The input panel stays whole while the question waits.
  EXPECT_EQ(r.dumps[0].text(11, 4, 15), "F8 - select:") << r.dumps[0].row(11);
  EXPECT_TRUE(r.dumps[0].contains(" Some variables with ranges wider than 1250, deleted "));
  EXPECT_TRUE(r.dumps[0].contains("review ranges of variables? (Y/N)"));
  EXPECT_TRUE(r.dumps[1].contains("VARIABLES in TABLES"));
  EXPECT_TRUE(r.dumps[1].contains("min.val."));
  EXPECT_TRUE(r.dumps[1].contains("1250"));
  EXPECT_TRUE(find_dump(r, " select TABLES ") != nullptr);
}

// 32 cases: A = 1 once, 2 twice, 3 29 times; B = 1 with A = 1 and 2, else
// 2. Shares on exact halves: 2 / 32 = 6.25 % and 1 / 32 = 3.125 %.
test::RawFixture halves() {
  test::RawFixture f;
  f.names = {"A", "B"};
  f.rows = {{1, 1}, {2, 1}, {2, 1}};
  for (int k = 0; k < 29; ++k) f.rows.push_back({3, 2});
  return f;
}

TEST(QtaTabRun, PercentagesOnExactHalvesRoundOnceUpInEveryTable) {
  // The crosstabulation on screen and printed, the banner and the one-way
  // table: 6.25 shows "6.3" with one decimal, 3.125 "3.13" with two.
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(halves()));
  test::send_output_to_disk(dir, test::built_program("qta_tab"));
  RunResult cross = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><Enter><Enter><Enter><F2><dump>a"
                                                "<Esc><Esc><Esc><Esc>");
  RunResult banner = run_program("qta_tab", dir, "<F1>t.qta<Enter>b2<Enter>1<Enter><Enter><Esc>t<dump><Esc><Esc><Esc><Esc>");
  RunResult one_way = run_program("qta_tab", dir, "<F1>t.qta<Enter>s1<Enter><dump><Esc><Esc><Esc>");
  for (const RunResult* r : {&cross, &banner, &one_way}) {
    EXPECT_EQ(r->exit_code, 211);
    ASSERT_FALSE(r->dumps.empty());
  }
  const test::ScreenDump& grid = cross.dumps.front();
  EXPECT_TRUE(grid.contains("Crosstabulation (% total)"));
  EXPECT_NE(grid.row(10).find("  2:    6.3 ║      6.3     │      0.0     ║"), std::string::npos) << grid.row(10);
  EXPECT_NE(grid.row(9).find("  1:    3.1 ║      3.1     │      0.0     ║"), std::string::npos) << grid.row(9);
  const std::vector<std::string> printed = report_lines(dir.read("report.txt"));
  const std::size_t at = line_index(printed, "(% total)");
  ASSERT_NE(at, std::string::npos);
  const std::size_t row_2 = line_index(printed, " 2:      6.3 ", at);
  ASSERT_NE(row_2, std::string::npos);
  EXPECT_NE(printed[row_2].find("      6.3     "), std::string::npos) << printed[row_2];
  const test::ScreenDump& spread = banner.dumps.front();
  EXPECT_TRUE(spread.contains("(total %)"));
  EXPECT_TRUE(spread.contains("A       :       2║        6.3 ║"));
  EXPECT_TRUE(spread.contains("A       :       1║        3.1 ║"));
  const test::ScreenDump& sheet = one_way.dumps.front();
  EXPECT_TRUE(sheet.contains("        1                                  ║        1 ║     3.13 ║     3.13 ║"));
  EXPECT_TRUE(sheet.contains("        2                                  ║        2 ║     9.38 ║     6.25 ║"));
  EXPECT_TRUE(sheet.contains("        3                                  ║       29 ║   100.00 ║    90.63 ║"));
  if (::testing::Test::HasFailure()) {
    for (const RunResult* r : {&cross, &banner, &one_way}) print_dumps(*r);
    for (const std::string& line : printed) std::cout << line << "\n";
  }
}

TEST(QtaTabRun, BannerInBothFormats) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  const std::string keys = "<F1>t.qta<Enter>b2<Enter>1<Enter><Enter><dump><Esc><dump>r<dump><Esc><F8><Enter><dump>"
                           "<Esc><Esc><Esc><Esc><Esc>";
  RunResult r = run_program("qta_tab", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* spread = find_dump(r, "Banner Crosstabulation");
  ASSERT_NE(spread, nullptr);
  EXPECT_TRUE(spread->contains("(count)"));
  // Unweighted counts are whole: integers, not "1.000000". A = 1 by B = 1..4: 1, 1, 0, 1.
  EXPECT_TRUE(spread->contains("A       :       1║       1 ║       1 ║       0 ║       1"));
  EXPECT_FALSE(spread->contains(".000"));
  const test::ScreenDump* menu = find_dump(r, "F8 - format:");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->contains("SPREAD  "));
  const test::ScreenDump* compressed = find_dump(r, "(labels compressed)");
  ASSERT_NE(compressed, nullptr);
  EXPECT_TRUE(compressed->contains("V001:   1"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, OneWayTableOfASingleVariable) {
  TempDir dir;
  test::RawFixture f = three_by_four();
  for (int k = 0; k < 12; ++k) f.rows.push_back({2, 1, 1, 0});  // two-digit counts
  f.value_labels[1] = {{1, "ONE"}, {3, "THREE"}};
  f.long_labels[{1, 1.0f}] = "the first category";
  dir.write("t.qta", test::raw_file_bytes(f));
  // A holds 1, 1, 2, 2, 3, 3, 1, 2, twelve more 2 and the missing-data value: 21 cases.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>s<dump><Enter><dump><Esc><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_TRUE(r.dumps[0].contains("Enter variable no:  1"));
  const test::ScreenDump& sheet = r.dumps[1];
  EXPECT_TRUE(sheet.contains("var.  1 - A"));
  EXPECT_TRUE(sheet.contains("One way distribution"));
  // Value, short and long labels as the screen leaves room for three columns.
  EXPECT_TRUE(sheet.contains("     code  AlphaVal  Value Label           ║      N   ║ cumm. %  ║     %    ║"));
  EXPECT_TRUE(sheet.contains("        1  ONE       the first category    ║        3 ║    14.29 ║    14.29 ║"));
  EXPECT_TRUE(sheet.contains("        2                                  ║       15 ║    85.71 ║    71.43 ║"));
  EXPECT_TRUE(sheet.contains("        3  THREE                           ║        2 ║    95.24 ║     9.52 ║"));
  EXPECT_TRUE(sheet.contains(" MissData                                  ║        1 ║   100.00 ║     4.76 ║"));
  // The next variable is proposed.
  EXPECT_TRUE(r.dumps[2].contains("Enter variable no:  2"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, GraphKeyDrawsTheColumnAtTheCursor) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>s<Enter>g<dump><Enter><dump><Enter><dump><Esc><Esc><Esc>",
                                       {{"QTA_GRAPH_DIR", dir.path()}});
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  // Column N of the one-way table of A: 3, 3, 2 and the missing row's 1, at
  // x = 1..4, each labelled by its row.
  const std::string svg = dir.read("graph0001.svg");
  for (const char* point : {"<title>1, 3</title>", "<title>2, 3</title>", "<title>3, 2</title>", "<title>4, 1</title>"})
    EXPECT_NE(svg.find(point), std::string::npos) << point;
  const test::ScreenDump* graph = find_dump(r, "Graph written to graph0001.svg");
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->contains("MissData"));
  EXPECT_TRUE(graph->contains("var.  1 - A"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

std::size_t count_lines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// A box rule of the code-page set: ends and junctions at the columns.
std::string box_rule(char left, char junction, char right, std::initializer_list<int> junctions, int last) {
  std::string l(static_cast<std::size_t>(last), '\xC4');
  l[0] = left;
  for (int c : junctions) l[static_cast<std::size_t>(c - 1)] = junction;
  l[static_cast<std::size_t>(last - 1)] = right;
  return l;
}

TEST(QtaTabRun, PrintAllSlicesOfAThreeWayTableToTheReport) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  test::send_output_to_disk(dir, test::built_program("qta_tab"));
  // A by B by W; review: rows B, columns A; p prints every slice unattended.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl1<Enter>2<Enter>3<Enter><Enter><Enter><Enter><Enter><Enter>p<dump>"
                                            "<Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  // The report section: variables 1, 2, 3 with their missing-data values.
  const std::size_t head = line_index(lines, "VARIABLE  LIST and missing data values:");
  ASSERT_NE(head, std::string::npos);
  EXPECT_NE(line_index(lines, "   1 A        (  -9999.)", head), std::string::npos);
  // Three slices, each in four contents, then its statistics.
  EXPECT_EQ(count_lines(lines, "Crosstabulation (count)"), 3u);
  EXPECT_EQ(count_lines(lines, "Crosstabulation (% row)"), 3u);
  // W = 2 and W = 3 hold one case each: no statistics.
  EXPECT_EQ(count_lines(lines, "chi2="), 1u);
  EXPECT_EQ(count_lines(lines, "; NO STATS"), 2u);
  EXPECT_EQ(count_lines(lines, std::string(79, '\xC4')), 3u);
  const std::size_t first = line_index(lines, "For:  W=       1");
  const std::size_t second = line_index(lines, "For:  W=       2");
  const std::size_t third = line_index(lines, "For:  W=       3");
  ASSERT_LT(first, second);
  ASSERT_LT(second, third);
  // The first block, by the layout: label column 13, cells of 10 with rules.
  const std::size_t top = line_index(lines, "Crosstabulation (count)");
  EXPECT_EQ(lines[top], "\xB3 qta/6:      \xB3 Crosstabulation (count)     \xB3");
  EXPECT_EQ(lines[top + 3], box_rule('\xDA', '\xC2', '\xBF', {15, 25, 35}, 45));
  EXPECT_EQ(lines[top + 4], "\xB3 A           \xB3   1:    \xB3   2:    \xB3   3:    \xB3");
  EXPECT_EQ(lines[top + 5], "\xB3 B         6 \xB3     2   \xB3     3   \xB3     1   \xB3");
  EXPECT_EQ(lines[top + 6], box_rule('\xC3', '\xC5', '\xB4', {15, 25, 35}, 45));
  // W = 1: B by A counts worked by hand from the fixture's rows.
  EXPECT_EQ(lines[top + 7], "\xB3 1:        2 \xB3     1   \xB3     1   \xB3     0   \xB3");
  EXPECT_EQ(lines[top + 10], "\xB3 4:        2 \xB3     1   \xB3     0   \xB3     1   \xB3");
  EXPECT_EQ(lines[top + 11], box_rule('\xC0', '\xC1', '\xD9', {15, 25, 35}, 45));
  // The statistics as printed: the superscript two as "2", the tau sign as "g".
  const std::size_t stats = line_index(lines, "X:B; Y:A; I(X,Y)=");
  ASSERT_NE(stats, std::string::npos);
  EXPECT_EQ(lines[stats + 3].substr(0, 5), "chi2=");
  EXPECT_EQ(lines[stats + 5].substr(0, 2), "g=");
}

TEST(QtaTabRun, ATallTablePrintsInBlocksOfFiftyRows) {
  test::RawFixture f;
  f.names = {"R", "C"};
  for (int i = 1; i <= 120; ++i) f.rows.push_back({static_cast<double>(i), static_cast<double>(1 + i % 2)});
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  test::send_output_to_disk(dir, test::built_program("qta_tab"));
  // COLUMN C, ROW R: 120 rows; a prints the whole table.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><Enter><Enter><Enter>a<dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  // Blocks of (60 - 10) / 10 x 10 = 50 rows, each with its header and rules.
  EXPECT_EQ(count_lines(lines, "Crosstabulation (count)"), 3u);
  const std::size_t b1 = line_index(lines, "Crosstabulation (count)");
  const std::size_t b2 = line_index(lines, "Crosstabulation (count)", b1 + 1);
  const std::size_t b3 = line_index(lines, "Crosstabulation (count)", b2 + 1);
  ASSERT_NE(b3, std::string::npos);
  EXPECT_NE(lines[b1 + 7].find("  1:"), std::string::npos) << lines[b1 + 7];
  EXPECT_NE(lines[b2 + 7].find(" 51:"), std::string::npos) << lines[b2 + 7];
  EXPECT_NE(lines[b3 + 7].find("101:"), std::string::npos) << lines[b3 + 7];
  EXPECT_EQ(lines[b3 + 7 + 20][0], '\xC0');  // the bottom rule after 20 rows
  // A new page before blocks that would not fit.
  EXPECT_GE(count_lines(lines, "PAGE   3"), 1u);
}

TEST(QtaTabRun, StatisticsBoxOnF10BesideANarrowGrid) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><Enter><Enter><Enter><F10><dump><Esc><dump>"
                                            "<Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  const test::ScreenDump& box = r.dumps[0];
  // Height 3 + 7 lines = 10: 3 visible rows <= 16 - 10 and a grid wider
  // than 38 columns: at column L + 2 = 15, its bottom on the screen's.
  EXPECT_EQ(box.text(16, 15, 15), "\u250c") << box.row(16);
  EXPECT_EQ(box.text(17, 17, 25), "X:A; Y:B;") << box.row(17);
  EXPECT_TRUE(box.row(20).find("chi\u00b2=6.222; df=6;") != std::string::npos) << box.row(20);
  EXPECT_TRUE(box.row(22).find("\u03c4=.5294; TauA=.3214; TauB=.4095") != std::string::npos) << box.row(22);
  EXPECT_TRUE(box.row(25).find(" w - print; <esc> to table") != std::string::npos) << box.row(25);
  EXPECT_FALSE(r.dumps[1].contains("X:A; Y:B;"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, InsDefinesOneTableVariableByVariable) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // c s: one table in insert mode; 9 is refused (4 variables), Esc drops
  // the last variable, 0 is refused too, an empty entry ends the definition.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cs<dump>2<Enter><dump>9<Enter><dump>3<Enter><Esc>1<Enter><dump>0<Enter>"
                                            "<dump><Enter><dump><Enter><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 5u);
  EXPECT_TRUE(r.dumps[0].contains("Enter var.numbs. to define table; <cr> end def."));
  EXPECT_EQ(r.dumps[0].text(22, 3, 9), " COLUMN");
  EXPECT_EQ(r.dumps[0].text(22, 18, 29), "variable n.:");
  EXPECT_EQ(r.dumps[1].text(19, 3, 6), " ROW");
  EXPECT_EQ(r.dumps[1].text(5, 2, 2), "B");
  EXPECT_TRUE(r.dumps[2].contains("TOO  LARGE")) << r.dumps[2].row(19);
  EXPECT_EQ(r.dumps[3].text(5, 2, 14), "B        by A");
  // The CONTROL field starts blank; 0 is no variable.
  EXPECT_EQ(r.dumps[3].text(16, 31, 35), "     ") << r.dumps[3].row(16);
  EXPECT_EQ(r.dumps[4].text(16, 40, 51), " TOO  SMALL ") << r.dumps[4].row(16);
  ASSERT_GE(r.dumps.size(), 6u);
  EXPECT_TRUE(r.dumps[5].contains("List of Tables"));
  EXPECT_TRUE(r.dumps[5].contains("B        by A"));
  EXPECT_FALSE(r.dumps[5].contains("by W"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, ReviewRefusesTooLargeSlicesAndAsksControlValuesAgain) {
  test::RawFixture f;
  f.names = {"X", "Y", "Z"};
  for (int i = 1; i <= 60; ++i)
    f.rows.push_back({static_cast<double>(i), static_cast<double>(1 + i % 50), static_cast<double>(1 + i % 2)});
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  // X (60) by Z (2) by Y (50). Rows Y and columns X make 3,000 cells: refused;
  // rows Z and columns X are taken; Y = 99 is outside its 50 categories.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl1<Enter>3<Enter>2<Enter><Enter><Enter><dump><Enter><Right><Enter>"
                                            "<Enter><dump><Space><Enter><Enter><dump>s99<Enter><dump>5<Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 5u);
  EXPECT_TRUE(r.dumps[0].contains("List of Tables (computed)"));
  EXPECT_TRUE(r.dumps[0].contains("X        by Z        by Y"));
  EXPECT_TRUE(r.dumps[0].contains("<cr> - review this table"));
  EXPECT_TRUE(r.dumps[1].contains(" Too many cells (>2500) in the 2-dimensional table")) << r.dumps[1].row(25);
  // After a key the row variable is asked again.
  EXPECT_TRUE(r.dumps[2].contains("s - Select values of control variables"));
  EXPECT_TRUE(r.dumps[3].contains("TOO  LARGE"));
  EXPECT_TRUE(r.dumps[4].contains("For:  Y=       5")) << r.dumps[4].row(3);
  EXPECT_TRUE(r.dumps[4].contains("Crosstabulation (count)"));
  // Every key hint in its own place.
  EXPECT_EQ(r.dumps[4].text(24, 3, 20), "F10 - statistics; ");
  EXPECT_EQ(r.dumps[4].text(24, 21, 28), "F1 - N; ");
  EXPECT_FALSE(r.dumps[4].contains("<cr> - NEXT"));  // one chosen slice, no slice mode
}

TEST(QtaTabRun, StatisticsSelectionNeedsOneItemOnForEnter) {
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(three_by_four()));
  // Space on the five statistics and, on the second line, the four contents.
  const std::string off = "<Space><Right><Space><Right><Space><Right><Space><Right><Space><Down>"
                          "<Left><Left><Left><Left><Space><Right><Space><Right><Space><Right><Space>";
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><Enter>t<dump>" + off + "<dump><Enter><dump>"
                                            "<Esc><dump><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_TRUE(r.dumps[0].contains("Use <space> to select statistics and output"));
  EXPECT_TRUE(r.dumps[0].contains("stats:   ENTROPY  CHI SQRE  C COEFF.  KENDALL   SPEARMAN"));
  EXPECT_TRUE(r.dumps[0].contains("print: count    % total   % column   % row"));
  EXPECT_TRUE(r.dumps[0].contains(" <cr> - execute"));
  EXPECT_FALSE(r.dumps[1].contains(" <cr> - execute"));
  // Enter does nothing with every item off; Esc goes back to the list.
  EXPECT_TRUE(r.dumps[2].contains("Use <space> to select statistics and output"));
  EXPECT_FALSE(r.dumps[3].contains("Use <space> to select statistics and output"));
  EXPECT_TRUE(r.dumps[3].contains("List of Tables (computed)"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, TallGridTakesTheBoxAtColumn39AndShowsFiftyLines) {
  test::RawFixture f;
  f.names = {"R", "C"};
  for (int i = 1; i <= 120; ++i) f.rows.push_back({static_cast<double>(i), static_cast<double>(1 + i % 2)});
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl2<Enter>1<Enter><Enter><Enter><Enter><Enter><F10><dump><Esc>l<dump>"
                                            "l<dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 3u);
  // 15 rows on 25 lines: the grid's bottom line is the hint row, its ends kept.
  const test::ScreenDump& full = r.dumps[2];
  EXPECT_EQ(full.text(24, 1, 1), "\u255a") << full.row(24);
  EXPECT_EQ(full.text(24, 3, 20), "F10 - statistics; ") << full.row(24);
  EXPECT_NE(full.row(23).find(" 15:"), std::string::npos) << full.row(23);
  // 15 visible rows > 16 - 10: at the bottom, from column 39.
  const test::ScreenDump& box = r.dumps[0];
  EXPECT_EQ(box.text(16, 39, 39), "\u250c") << box.row(16);
  EXPECT_EQ(box.text(17, 41, 49), "X:R; Y:C;") << box.row(17);
  // l on a VGA display: 50 lines, 40 visible rows from screen row 9.
  const test::ScreenDump& tall = r.dumps[1];
  EXPECT_NE(tall.row(9).find("  1:"), std::string::npos) << tall.row(9);
  EXPECT_NE(tall.row(48).find(" 40:"), std::string::npos) << tall.row(48);
  EXPECT_NE(tall.row(50).find("l-Lines:25"), std::string::npos) << tall.row(50);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, ReportHeadListsTheUsedVariablesAscendingAndNotInBrief) {
  test::RawFixture f = three_by_four();
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  test::send_output_to_disk(dir, test::built_program("qta_tab"));
  // WIDE (4) by A (1): the list reads 1 then 4.
  const std::string keys = "<F1>t.qta<Enter>cl4<Enter>1<Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc>";
  RunResult r = run_program("qta_tab", dir, keys);
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  const std::size_t head = line_index(lines, "VARIABLE  LIST and missing data values:");
  ASSERT_NE(head, std::string::npos);
  EXPECT_TRUE(lines[head + 1].empty());
  const std::size_t list = line_index(lines, "   1 A        (  -9999.)", head);
  ASSERT_NE(list, std::string::npos);
  EXPECT_LT(lines[list].find("   1 A"), lines[list].find("   4 WIDE"));
  EXPECT_NE(line_index(lines, "data file: t.qta"), std::string::npos);

  TempDir brief;
  brief.write("t.qta", test::raw_file_bytes(f));
  test::send_output_to_disk(brief, test::built_program("qta_tab"));
  std::string conf = brief.read("conf_qta");
  conf.replace(4 * 81 + 25, 5, "    1");  // report style BRIEF
  brief.write("conf_qta", conf);
  RunResult b = test::run_headless(test::built_program("qta_tab"), {}, brief, keys, {});
  ASSERT_EQ(b.exit_code, 211) << b.error_output;
  EXPECT_EQ(brief.read("report.txt").find("VARIABLE  LIST"), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, EndOnAListOfFortyTablesShowsTheLastPage) {
  test::RawFixture f;
  for (int v = 1; v <= 13; ++v) f.names.push_back("V" + std::to_string(v));
  for (int i = 0; i < 4; ++i) {
    std::vector<test::FixtureValue> row;
    for (int v = 1; v <= 13; ++v) row.push_back(static_cast<double>(1 + (i + v) % 2));
    f.rows.push_back(row);
  }
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  // 5 COLUMN by 8 ROW variables: 40 tables; the window holds 25 - 8 = 17 titles.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl1-5<Enter>6-13<Enter><Enter><Enter><dump><End><dump><Home><dump>"
                                            "<Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_NE(r.dumps[0].row(2).find("   1  V1       by V6"), std::string::npos) << r.dumps[0].row(2);
  EXPECT_NE(r.dumps[1].row(18).find("  40  V5       by V13"), std::string::npos) << r.dumps[1].row(18);
  EXPECT_NE(r.dumps[1].row(2).find("  24  V3       by V13"), std::string::npos) << r.dumps[1].row(2);
  EXPECT_NE(r.dumps[2].row(2).find("   1  V1       by V6"), std::string::npos) << r.dumps[2].row(2);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaTabRun, OneWayReadsPastCaseNamesAndThroughTheWeight) {
  test::RawFixture f = three_by_four();
  f.case_name_length = 6;
  for (std::size_t k = 0; k < f.rows.size(); ++k) f.case_names.push_back("case" + std::to_string(k));
  TempDir dir;
  dir.write("t.qta", test::raw_file_bytes(f));
  // B unweighted: 1, 2, 2, 3, 4, 4, 4, 1, 1; weighted by W: 1 + 1 + 1, 2 + 1, 1, 3 + 1 + 1.
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>s2<Enter><dump><Esc><Esc><F2>3<Enter>s2<Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 2u);
  const std::string blank_labels(34, ' ');
  EXPECT_TRUE(r.dumps[0].contains("        1" + blank_labels + "║        3 ║    33.33 ║    33.33 ║"));
  EXPECT_TRUE(r.dumps[0].contains("        4" + blank_labels + "║        3 ║   100.00 ║    33.33 ║"));
  EXPECT_TRUE(r.dumps[1].contains("        1" + blank_labels + "║     3.00 ║    25.00 ║    25.00 ║"));
  EXPECT_TRUE(r.dumps[1].contains("        4" + blank_labels + "║     5.00 ║   100.00 ║    41.67 ║"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The printed one-way table carries its row-label heading in the label
// column of the first heading line, as the screen shows it; a banner printed
// after it does not inherit that heading.
TEST(QtaTabRun, PrintedOneWayTableHeadsItsLabelColumn) {
  TempDir dir;
  test::RawFixture f = three_by_four();
  f.value_labels[1] = {{1, "ONE"}, {3, "THREE"}};
  f.long_labels[{1, 1.0f}] = "the first category";
  dir.write("t.qta", test::raw_file_bytes(f));
  test::send_output_to_disk(dir, test::built_program("qta_tab"));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>s<Enter>p<Enter><Esc><Esc>b2<Enter>1<Enter><Enter>p<Enter>"
                                            "<Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  const std::size_t title = line_index(lines, "One way distribution");
  ASSERT_NE(title, std::string::npos);
  // Title line 3, the rule, then the heading lines over the first row.
  const std::string& heading = lines[title + 2];
  const std::string& second = lines[title + 3];
  const std::string& first_row = lines[title + 5];
  EXPECT_EQ(heading.substr(0, 33), "\xB3     code  AlphaVal  Value Label") << heading;
  EXPECT_NE(first_row.find("   1  ONE       the first category"), std::string::npos) << first_row;
  // The label column ends where the rows' label column ends.
  const std::size_t separator = first_row.find('\xB3', 1);
  ASSERT_NE(separator, std::string::npos);
  EXPECT_EQ(heading.find('\xB3', 1), separator) << heading;
  EXPECT_EQ(heading.substr(33, separator - 33), std::string(separator - 33, ' ')) << heading;
  EXPECT_EQ(heading.substr(separator), "\xB3      N   \xB3 cumm. %  \xB3     %    \xB3");
  EXPECT_EQ(second.substr(0, separator), "\xB3" + std::string(separator - 1, ' ')) << second;
  // The banner's printed head has a blank label column.
  const std::size_t banner = line_index(lines, "Banner Crosstabulation", title);
  ASSERT_NE(banner, std::string::npos);
  EXPECT_EQ(count_lines(lines, "    code"), 1u);
}

}  // namespace
}  // namespace qta
namespace qta {
namespace {

// A refused list on the COLUMN, ROW or CONTROL line: the shell's list message
// in the list box's bottom line, the frame's corner kept, the dimension lines
// below the box as they were.
TEST(QtaTabRun, TheDimensionListsAnswerARefusedEntryWithTheListMessage) {
  struct Case {
    const char* what;
    std::string keys;
    int box_bottom;  // the row two below the list field
    int first;       // the message's first column
    std::string message;
    int line_row;    // the dimension line shown below the box
    std::string line;
  };
  const std::vector<Case> cases{
      {"letters", "abc", 21, 69, " CHARACTER ", 22, " COLUMN        variable list"},
      {"a zero", "0", 21, 69, " TOO SMALL ", 22, " COLUMN        variable list"},
      {"above the file's variables", "99", 21, 69, " TOO LARGE ", 22, " COLUMN        variable list"},
      {"a falling range", "3-1", 21, 67, " 1\u22643 IN: 3-1 ", 22, " COLUMN        variable list"},
      {"letters on the ROW line", "2<Enter>abc", 18, 69, " CHARACTER ", 22, " COLUMN        2 "},
      {"too large on the CONTROL line", "2<Enter>1<Enter>9", 15, 69, " TOO LARGE ", 19, " ROW           1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("t.qta", test::raw_file_bytes(three_by_four()));
    RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl" + c.keys + "<Enter><dump><Esc><Esc><Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_FALSE(r.dumps.empty());
    const test::ScreenDump& d = r.dumps.front();
    EXPECT_EQ(d.text(c.box_bottom, c.first, 79), c.message) << d.row(c.box_bottom);
    EXPECT_EQ(d.text(c.box_bottom, 80, 80), "\u255D") << d.row(c.box_bottom);
    EXPECT_EQ(d.text(c.box_bottom, c.first - 1, c.first - 1), "\u2550") << d.row(c.box_bottom);
    EXPECT_EQ(d.text(c.line_row, 3, 2 + static_cast<int>(c.line.size())), c.line) << d.row(c.line_row);
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

TEST(QtaTabRun, TheMenuCountsTheTablesDefinedInTheSingularForOne) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"cl1<Enter>2<Enter><Enter>", "1 table defined"},
      {"cl1-2<Enter>3<Enter><Enter>", "2 tables defined"},
      {"b1<Enter>2<Enter>", "1 banner table defined"},
      {"b1<Enter>2-4<Enter>", "3 banner tables defined"},
  };
  for (const auto& [keys, text] : cases) {
    SCOPED_TRACE(text);
    TempDir dir;
    dir.write("t.qta", test::raw_file_bytes(three_by_four()));
    RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>" + keys + "<dump><Esc><Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.dumps.front().text(3, 50, 49 + static_cast<int>(text.size())), text) << r.dumps.front().row(3);
    EXPECT_EQ(r.dumps.front().text(3, 50 + static_cast<int>(text.size()), 79), std::string(30 - text.size(), ' '));
  }
}

// X by Y with 60 and 50 categories: 3000 cells, above the 2500 of a
// two-way table. The message waits with the panel whole above it.
TEST(QtaTabRun, TheTwoWayCellLimitMessageLeavesThePanelWhole) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X", "Y"};
  f.rows = {{1, 1}, {60, 50}};
  dir.write("t.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>cl1<Enter>2<Enter><Enter><Enter><dump>n<Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* d = find_dump(r, " Some 2-dimensional tables have more than 2500 cells; deleted ");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->contains("review ranges of variables? (Y/N)"));
  EXPECT_EQ(d->text(11, 4, 15), "F8 - select:") << d->row(11);
  EXPECT_EQ(d->text(8, 4, 18), "F1 - data file:") << d->row(8);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// F9 twice opens the help page of the screen it is pressed on.
TEST(QtaTabRun, EachScreenOpensItsOwnHelpPage) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "HELP 1  TAB  TABLE SPECIFICATION"},
      {"cl", "HELP 2  TAB  TABLE DEFINITION"},
      {"cl1<Enter>2<Enter><Enter>cr", "HELP 3  TAB  LIST OF TABLES"},
      {"b2<Enter>1<Enter><Enter>", "HELP 5  TAB  BANNER TABLE"},
      {"cl2<Enter>1<Enter><Enter><Enter>", "HELP 7  TAB  LIST OF COMPUTED TABLES"},
      {"cl2<Enter>1<Enter><Enter><Enter><Enter><Enter>", "HELP 6  TAB  CROSSTABULATION"},
      {"s<Enter>", "HELP 9  TAB  ONE-WAY TABLE"},
  };
  for (const auto& [keys, page] : cases) {
    SCOPED_TRACE(page);
    TempDir dir;
    dir.write("t.qta", test::raw_file_bytes(three_by_four()));
    RunResult r = run_program("qta_tab", dir, "<F1>t.qta<Enter>" + keys + "<F9><F9><dump><Esc><Esc><Esc><Esc><Esc><Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.dumps.front().text(1, 1, static_cast<int>(page.size())), page) << r.dumps.front().row(1);
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

}  // namespace
}  // namespace qta
