// Whole runs of the diagrams program, headless: a histogram on screen, in
// its table and on paper with the same counts; the viewer's marker; the
// refusals; a printed batch without a key; the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::conf_field;
using test::example_bytes;
using test::find_dump;
using test::run_program;

// X: 1, 2, 2, 3, 3, 3, 4, 4, 4, 4 (default range 0..4 by 1: counts 1, 2, 3, 4);
// C constant; L holds a value above 4,000,000.
test::RawFixture fixture() {
  test::RawFixture f;
  f.names = {"X", "C", "L"};
  const double x[] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 4};
  for (int i = 0; i < 10; ++i) f.rows.push_back({x[i], 7, i == 0 ? 5.0e6 : i * 1.0e5});
  return f;
}

TEST(QtaAnlRun, HistogramTableAndViewerMarker) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  // Option box first (any key closes it), then the marker keys, then the table.
  const std::string keys = "<F1>d.qta<Enter>h1<Enter><Enter><Enter><dump> <Left><dump><Left><dump><Right><Right><dump>"
                           "<F2><Left><dump>d<dump><Esc><Esc><Esc><Esc>";
  RunResult r = run_program("qta_anl", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 6u);
  EXPECT_TRUE(r.dumps[0].contains("d - Display all statistics"));
  EXPECT_TRUE(r.dumps[0].contains("10 cases in data file"));
  // k = 1 - 1 = 0 with statistic 1: no marker, the lower bound 0 at column 1.
  EXPECT_EQ(r.dumps[1].text(25, 1, 8), "       0");
  EXPECT_EQ(r.dumps[1].row(24).find("╪"), std::string::npos);
  // Left from 0 wraps to the last category; Right twice from 4 gives 2.
  EXPECT_NE(r.dumps[2].row(24).find("╪"), std::string::npos);
  // F2 then Left from 2: category 1 holds 1 case.
  EXPECT_NE(r.dumps[4].row(25).find("N.of CASEs"), std::string::npos);
  const test::ScreenDump* table = find_dump(r, "Histogram: X");
  ASSERT_NE(table, nullptr);
  // Counts 1, 2, 3, 4; percentages of 10; cumulative.
  EXPECT_TRUE(table->contains("║        1 ║    10.00 ║        1 ║    10.00 ║"));
  EXPECT_TRUE(table->contains("║        4 ║    40.00 ║       10 ║   100.00 ║"));
  EXPECT_EQ(conf_field(dir.read("conf_qta"), 5, 61, 65), "6");
}

TEST(QtaAnlRun, ConstantVariableAndLargeValues) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h2<Enter><Enter><dump><Enter>h3<Enter><Enter><dump><Enter><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(25).find("C is constant"), std::string::npos) << r.dumps[0].row(25);
  EXPECT_NE(r.dumps[1].row(25).find("may excced precision limits"), std::string::npos) << r.dumps[1].row(25);
}

TEST(QtaAnlRun, PrintedBatchOfThreeNeedsNoKey) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  // Batch on, printing on, histograms of 1 3 1 by equal width; the batch runs without keys.
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>aph1 3 1<Enter><Enter>w5<Enter><Enter><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const std::string report = dir.read("report.txt");
  std::size_t n = 0;
  for (std::size_t at = report.find("Histogram: "); at != std::string::npos; at = report.find("Histogram: ", at + 1)) ++n;
  EXPECT_EQ(n, 3u) << report;
  EXPECT_NE(report.find("N.of CASEs"), std::string::npos);
  // No half cell of the screen on paper.
  EXPECT_EQ(report.find('\xDC'), std::string::npos);
}

TEST(QtaAnlRun, SameCountsInTableAndOnPaper) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  // One run: the table of all statistics, then P prints the same histogram.
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter><Enter> d<dump><Esc>p<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* table = find_dump(r, "Histogram: X");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->contains("║        2 ║    20.00 ║        3 ║    30.00 ║"));
  const std::string report = dir.read("report.txt");
  const std::size_t at = report.find("N.of CASEs");
  ASSERT_NE(at, std::string::npos) << report;
  // The counts under the bars, category by category: 1, 2, 3, 4 of 10 cases.
  std::string line = report.substr(at, report.find("% of CASEs", at) - at);
  std::size_t last = 0;
  for (const char* n : {" 1 ", " 2 ", " 3 ", " 4"}) {
    const std::size_t found = line.find(n, last);
    ASSERT_NE(found, std::string::npos) << n << " in " << line;
    last = found + 1;
  }
}

TEST(QtaAnlRun, BreakTurnsBatchOff) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>aph1 3 1<Enter><Enter><Ctrl-Break><dump>y<dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(25).find("INTERRUPT the batch process? (Y/N)"), std::string::npos) << r.dumps[0].row(25);
  EXPECT_TRUE(r.dumps[1].contains("a - bAtch: OFF"));
  EXPECT_EQ(dir.read("report.txt").find("Histogram: "), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// G groups Y: group 1 holds 1..4, group 2 holds 1..5 (medians 2.5 and 3).
test::RawFixture box_fixture() {
  test::RawFixture f;
  f.names = {"G", "Y"};
  const double g[] = {1, 2, 1, 2, 1, 2, 1, 2, 2};
  const double y[] = {4, 5, 3, 1, 2, 4, 1, 3, 2};
  for (int i = 0; i < 9; ++i) f.rows.push_back({g[i], y[i]});
  return f;
}

TEST(QtaAnlRun, BoxPlotMedianModeTable) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(box_fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>b1<Enter>2<Enter><Enter><Enter>e<dump> <dump>d<dump><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  // The picture: both slots with their centre marks, the names and counts on row 1.
  EXPECT_NE(r.dumps[1].row(1).find("Y by G:          9 cases"), std::string::npos) << r.dumps[1].row(1);
  EXPECT_NE(r.dumps[1].row(24).find("╪"), std::string::npos);
  const test::ScreenDump* table = find_dump(r, "Medians:  Y by G");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->contains("║        4 ║    44.44 ║ 1.000000 ║ 1.500000 ║ 2.500000 ║"));
  EXPECT_TRUE(table->contains("║        5 ║    55.56 ║ 1.000000 ║ 2.000000 ║ 3.000000 ║"));
  EXPECT_TRUE(table->contains(" Q1(X)  "));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaAnlRun, StemAndLeafListingAndSegments) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  // X: 1, 2, 2, 3, 3, 3, 4, 4, 4, 4 (u = 0.01, stems of 0.1).
  // Leave the sheet, cycle the segments 5 -> 10 -> 1, Enter rebuilds with one leaf per row.
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>l1<Enter><Enter><dump><Esc><dump>s<dump>s<dump><Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 5u);
  const test::ScreenDump& d = r.dumps[0];
  EXPECT_TRUE(d.contains("one leaf=      1"));
  EXPECT_TRUE(d.contains("stem∙leaf   (leaf unit= 1.0E-02,   e.g. 6∙5 =  6.5E-01)║"));
  EXPECT_TRUE(d.contains("║   30∙000      ·         ·"));
  EXPECT_TRUE(d.contains("║  3      ║  60.0   ║"));
  EXPECT_TRUE(d.contains("║  4      ║  100.0  ║"));
  EXPECT_TRUE(d.contains("Total N                        ║  10     ║"));
  EXPECT_TRUE(r.dumps[1].contains("s - Segments in each stem:  5"));
  EXPECT_TRUE(r.dumps[2].contains("s - Segments in each stem: 10"));
  EXPECT_TRUE(r.dumps[3].contains("s - Segments in each stem:  1"));
  EXPECT_TRUE(r.dumps[4].contains("║   40∙0000     ·"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// X 1..10; Y rises with X; Z is symmetric about the middle of X (slope 0, mean 4).
test::RawFixture scatter_fixture() {
  test::RawFixture f;
  f.names = {"X", "Y", "Z"};
  const double z[] = {0, 10, 10, 0, 0, 0, 0, 10, 10, 0};
  for (int i = 0; i < 10; ++i) f.rows.push_back({i + 1.0, 2.0 * (i + 1) + (i % 3), z[i]});
  return f;
}

TEST(QtaAnlRun, ScatterplotOptions) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(scatter_fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>s1<Enter>3<Enter><Enter><dump>x<dump>f<dump>l<dump>p<dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 5u);
  const auto& menu = r.dumps[0];
  EXPECT_TRUE(menu.contains("f - Frequency symbols: on"));
  EXPECT_TRUE(menu.contains("l - grid Lines:        on"));
  EXPECT_TRUE(menu.contains("°= one case"));
  EXPECT_TRUE(menu.contains("Z = 4 +0 * X"));
  EXPECT_NE(menu.row(1).find("SCATTERGRAM;"), std::string::npos);
  // Slope 0: the line is one full row (mean 4 lies in row 15), and the centre cross.
  EXPECT_EQ(r.dumps[1].text(15, 10, 72), std::string(63, '.'));
  EXPECT_EQ(r.dumps[1].text(13, 41, 41), "┼");
  // Symbols off: only the point character; grid lines off: no centre cross.
  EXPECT_NE(r.dumps[2].row(2).find("■"), std::string::npos);
  EXPECT_FALSE(r.dumps[2].contains("°"));
  EXPECT_EQ(r.dumps[3].text(13, 41, 41), " ");
  // Printing with the output on the screen: message 12.
  EXPECT_NE(r.dumps[4].row(25).find("Set printer (or disk file)"), std::string::npos) << r.dumps[4].row(25);
}

TEST(QtaAnlRun, ScatterplotEquationAndPrint) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(scatter_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>s1<Enter>2<Enter><Enter><dump>p<Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  // Least squares of Y on X: slope 2.0181818, intercept 0.8 (worked apart).
  EXPECT_TRUE(r.dumps[0].contains("+2.018 * X")) << r.dumps[0].row(8);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("SCATTERGRAM;"), std::string::npos);
  EXPECT_NE(report.find("+2.018 * X"), std::string::npos);
  EXPECT_EQ(report.find('\xFE'), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

TEST(QtaAnlRun, SequencePlotScreen) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(scatter_fixture()));
  // Two variables; the lag moves Y by one case; F8 compresses; p on the screen gives message 12.
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>d1<Enter>2<Enter><Enter><dump><Ctrl-Left><dump><F8><dump>p<dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 4u);
  const auto& d = r.dumps[0];
  EXPECT_NE(d.row(1).find("■ X    o Y"), std::string::npos);
  // X 1..10 in columns 2..11: the minimum on row 22, the maximum on row 4.
  EXPECT_EQ(d.text(22, 2, 2), "■");
  EXPECT_EQ(d.text(4, 11, 11), "■");
  EXPECT_NE(d.row(25).find(" p-Print graph │ F8-SPR/comp │ ←CTRL→ lag │ <esc> │"), std::string::npos);
  // 10 cases: no scroll hint.
  EXPECT_EQ(d.row(24).find("scroll"), std::string::npos);
  // The case numbers at column 40: Ctrl+Left moves Y's start one case on.
  EXPECT_NE(r.dumps[0].row(23).find("┤39├"), std::string::npos);
  EXPECT_NE(r.dumps[1].row(23).find("┤40├"), std::string::npos);
  // Compressed: cases 1 and 2 of X in column 2, on rows 22 and 20.
  EXPECT_EQ(r.dumps[2].text(22, 2, 2), "▌");
  EXPECT_EQ(r.dumps[2].text(20, 2, 2), "▐");
  EXPECT_NE(r.dumps[3].row(25).find("Set printer (or disk file)"), std::string::npos);
}

test::RawFixture long_fixture(int n) {
  test::RawFixture f;
  f.names = {"T", "S"};
  for (int i = 1; i <= n; ++i) f.rows.push_back({static_cast<double>(i), static_cast<double>((i * 7) % 13)});
  return f;
}

TEST(QtaAnlRun, SequencePlotScrollHintAndPrintedRange) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(long_fixture(79)));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>d1<Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_NE(r.dumps[0].row(24).find("scroll"), std::string::npos);
  TempDir dir78;
  dir78.write("d.qta", test::raw_file_bytes(long_fixture(78)));
  r = run_program("qta_anl", dir78, "<F1>d.qta<Enter>d1<Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].row(24).find("scroll"), std::string::npos);

  TempDir print;
  print.write("d.qta", test::raw_file_bytes(long_fixture(122)));
  test::send_output_to_disk(print, test::built_program("qta_anl"));
  // 1..122 asks OK?; yes prints.
  r = run_program("qta_anl", print, "<F1>d.qta<Enter>d1<Enter><Enter><Enter>p<Enter><Enter><dump>y<Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_TRUE(r.dumps[0].contains("OK?"));
  const std::string report = print.read("report.txt");
  std::size_t blocks = 0;
  for (std::size_t at = report.find("PLOT OF DATA (valid cases)"); at != std::string::npos;
       at = report.find("PLOT OF DATA (valid cases)", at + 1))
    ++blocks;
  // Page length 60: blocks of 50 case lines.
  EXPECT_EQ(blocks, 3u);
  // The maximum's mark at L + A - 1 = 67, the minimum's at L + 1 = 21.
  const auto line_of = [&report](const std::string& head) {
    const std::size_t at = report.find("\r\n" + head);
    return at == std::string::npos ? std::string() : report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
  };
  const std::string top = line_of("     122");
  const std::string bottom = line_of("       1");
  ASSERT_GE(top.size(), 68u) << report.substr(report.size() > 3000 ? report.size() - 3000 : 0);
  ASSERT_GE(bottom.size(), 68u);
  EXPECT_NE(top[66], ' ');
  EXPECT_EQ(top[65], ' ');
  EXPECT_NE(bottom[20], ' ');
  EXPECT_EQ(bottom[21], ' ');
  // 1..121 prints without the question.
  TempDir shorter;
  shorter.write("d.qta", test::raw_file_bytes(long_fixture(122)));
  test::send_output_to_disk(shorter, test::built_program("qta_anl"));
  r = run_program("qta_anl", shorter, "<F1>d.qta<Enter>d1<Enter><Enter><Enter>p<Enter>121<Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_FALSE(r.dumps[0].contains("OK?"));
  EXPECT_NE(shorter.read("report.txt").find("      121"), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Every job in a printed batch runs without a key: two entries each.
TEST(QtaAnlRun, PrintedBatchOfEveryJob) {
  struct Job {
    const char* keys;
    const char* mark;
    std::size_t times;
  };
  const Job jobs[] = {
      // The box plot's table is printed with each picture.
      {"b1<Enter>2 2<Enter><Enter>", "-Std.Dev", 2},
      {"l2 2<Enter><Enter>", "Stem and Leaf Dia", 2},
      {"s1<Enter>2 2<Enter><Enter>", "SCATTERGRAM;", 2},
      {"d2 1<Enter><Enter>", "PLOT OF DATA (valid cases)", 2},
  };
  for (const Job& j : jobs) {
    TempDir dir;
    dir.write("d.qta", test::raw_file_bytes(box_fixture()));
    test::send_output_to_disk(dir, test::built_program("qta_anl"));
    RunResult r = run_program("qta_anl", dir, std::string("<F1>d.qta<Enter>ap") + j.keys + "<dump><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211) << j.keys;
    const std::string report = dir.read("report.txt");
    std::size_t n = 0;
    for (std::size_t at = report.find(j.mark); at != std::string::npos; at = report.find(j.mark, at + 1)) ++n;
    EXPECT_EQ(n, j.times) << j.keys << "\n" << report.substr(0, 4000);

  }
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The README's session: MPG by CYL in median mode on the 32 cars, and the
// stem-and-leaf listing of the geyser's waiting times.
TEST(QtaAnlRun, ReadmeBoxPlotAndStemAndLeaf) {
  TempDir dir;
  dir.write("CARS.QTA", example_bytes("CARS.QTA"));
  dir.write("FAITHFUL.QTA", example_bytes("FAITHFUL.QTA"));
  RunResult r = run_program("qta_anl", dir, "<F1>CARS.QTA<Enter>b1<Enter>6<Enter><Enter><Enter>e<dump> <F5><dump>d<dump><Esc><Esc>"
                                            "<F1>FAITHFUL.QTA<Enter>l2<Enter><Enter><dump><Esc>s<Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* table = find_dump(r, "Medians:  MPG by CYL");
  ASSERT_NE(table, nullptr);
  // Medians of MPG by 4, 6 and 8 cylinders (11, 7 and 14 cars): 26.0, 19.7 and 15.2.
  EXPECT_TRUE(table->contains("║       11 ║    34.38 ║")) << table->row(16);
  EXPECT_TRUE(table->contains("║        7 ║    21.88 ║"));
  EXPECT_TRUE(table->contains("║       14 ║    43.75 ║"));
  EXPECT_TRUE(table->contains("26.00000")) ;
  EXPECT_TRUE(table->contains("19.70000"));
  EXPECT_TRUE(table->contains("15.20000"));
  // No car has 5 or 7 cylinders: zero counts, no statistics.
  EXPECT_TRUE(table->contains("║        0 ║     0.00 ║    --    ║    --    ║    --    ║"));
  const test::ScreenDump* stems = find_dump(r, "of WAITING");
  ASSERT_NE(stems, nullptr);
  // 57 leaves in the fullest row: two cases per leaf.
  EXPECT_TRUE(stems->contains("one leaf=      2"));
  EXPECT_TRUE(stems->contains("║  57     ║  87.1   ║"));
  // One row per stem after the segments window.
  const test::ScreenDump* whole = find_dump(r, "Total N                        ║  272    ║");
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->contains("║    9∙000134   ·"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// A work file on a device that is always full, while the cases spill past a
// small window: the message, the menu, and the next try with room draws
// every case.
TEST(QtaAnlRun, FullDiskWhileSpilling) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X"};
  for (int i = 0; i < 20000; ++i) f.rows.push_back({static_cast<double>(i % 4 + 1)});
  dir.write("d.qta", test::raw_file_bytes(f));
  std::filesystem::create_symlink("/dev/full", dir.file("~qta.2"));
  const std::map<std::string, std::string> small{{"QTA_MEMORY_KB", "64"}};
  RunResult r = test::run_headless(test::built_program("qta_anl"), {}, dir,
                                   "<F1>d.qta<Enter>h1<Enter><Enter><dump> <dump><Esc><Esc><Esc><Esc>", small);
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_NE(r.dumps[0].row(25).find(" Unable to open work file"), std::string::npos) << r.dumps[0].row(25);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[1].contains("SELECT JOB"));
  std::filesystem::remove(dir.file("~qta.2"));
  r = test::run_headless(test::built_program("qta_anl"), {}, dir,
                         "<F1>d.qta<Enter>h1<Enter><Enter><Enter> d<dump><Esc><Esc><Esc><Esc><Esc>", small);
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* table = find_dump(r, "Histogram: X");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->contains("║     5000 ║    25.00 ║    20000 ║   100.00 ║"));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The bottom line: the key help on the right while the marker is left of
// column 50, on the left from column 50 on.
TEST(QtaAnlRun, ViewerBottomLineSwitchesAtColumn50) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter><Enter> <dump><Right><Right><Right><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  const std::string left = r.dumps[0].row(25);
  const std::size_t marker_1 = r.dumps[0].row(24).find("╪");
  ASSERT_NE(marker_1, std::string::npos);
  EXPECT_EQ(r.dumps[0].text(25, 50, 59), "   X=<a   ");
  EXPECT_EQ(r.dumps[0].text(25, 61, 80), "F1-F3 F9   m d <esc>");
  // Category 4 ends far right: key help at column 1, the name at 22, the strip from 32.
  EXPECT_EQ(r.dumps[1].text(25, 1, 20), "F1-F3 F9   m d <esc>");
  EXPECT_EQ(r.dumps[1].text(25, 22, 31), "   X=<a   ");
  EXPECT_EQ(r.dumps[1].text(25, 32, 40), "▀▀▀▀▀▀▀▀▀");
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// A histogram by equal capacity sorts the set; the sequence plot after it
// shows the cases in file order all the same.
TEST(QtaAnlRun, SequencePlotAfterASortIsInFileOrder) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(scatter_fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h3<Enter><Enter>c2<Enter><Enter> <Esc>d3<Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* plot = find_dump(r, "PLOT OF DATA");
  ASSERT_NE(plot, nullptr);
  // Z: 0, 10, 10, 0, ...: the minimum on row 22, the maximum on row 4.
  EXPECT_EQ(plot->text(22, 2, 2), "■");
  EXPECT_EQ(plot->text(4, 3, 3), "■");
  EXPECT_EQ(plot->text(4, 4, 4), "■");
  EXPECT_EQ(plot->text(22, 5, 5), "■");
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Names of 8 characters stay on the screen and on paper.
TEST(QtaAnlRun, ScatterplotLongNames) {
  TempDir dir;
  test::RawFixture f = scatter_fixture();
  f.names = {"ABCDEFGH", "IJKLMNOP", "Z"};
  dir.write("d.qta", test::raw_file_bytes(f));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>s1<Enter>2<Enter><Enter> <dump>p<Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(25, 73, 80), "ABCDEFGH");
  EXPECT_NE(r.dumps[0].row(1).find("IJKLMNOP"), std::string::npos);
  EXPECT_NE(dir.read("report.txt").find("ABCDEFGH"), std::string::npos);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Compressed: cases 1 and 2 share a row (full block), cases 3 and 4 do not.
TEST(QtaAnlRun, SequencePlotCompressedSharedRowIsAFullBlock) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"V"};
  for (double v : {1, 1, 5, 9, 2, 2}) f.rows.push_back({v});
  dir.write("d.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>d1<Enter><Enter><Enter><F8><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  const auto& d = r.dumps[0];
  EXPECT_EQ(d.text(22, 2, 2), "█");
  EXPECT_EQ(d.text(4, 3, 3), "▐");
  EXPECT_EQ(d.text(13, 3, 3), "▌");
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Every quantile of both groups is 5: the range is too small for a picture.
TEST(QtaAnlRun, BoxPlotRangeTooSmall) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"G", "Y"};
  for (int i = 0; i < 100; ++i) f.rows.push_back({static_cast<double>(i % 2 + 1), 5.0});
  f.rows.push_back({2.0, 100.0});
  dir.write("d.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>b1<Enter>2<Enter><Enter><Enter>e<dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_NE(r.dumps[0].row(25).find("The range of data points is too small for this plot."), std::string::npos)
      << r.dumps[0].row(25);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Value labels of the bounds name the categories on the CATEGORIZED scale:
// on the bottom line and in the table; a bound without a label shows its value.
TEST(QtaAnlRun, CategoryLabelsFromValueLabels) {
  TempDir dir;
  test::RawFixture f = fixture();
  f.value_labels[1] = {{1.0f, "one"}, {2.0f, "two"}, {4.0f, "four"}};
  dir.write("d.qta", test::raw_file_bytes(f));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter><Enter> <dump><Right><Right><dump>d<dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_NE(r.dumps[0].row(25).find("one"), std::string::npos) << r.dumps[0].row(25);
  // Category 3 ends at 3, which has no label.
  EXPECT_NE(r.dumps[1].row(25).find("       3"), std::string::npos) << r.dumps[1].row(25);
  const test::ScreenDump* table = find_dump(r, "Histogram: X");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->contains("║ two                ║        2 ║"));
  EXPECT_TRUE(table->contains("║ four               ║        4 ║"));
  // On paper the labels stand under the bars, 7 characters each.
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter><Enter> p<Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const std::string report = dir.read("report.txt");
  const std::size_t at = report.find("\r\n   X=<a");
  ASSERT_NE(at, std::string::npos) << report;
  const std::string values = report.substr(at, report.find("N.of CASEs", at) - at);
  EXPECT_NE(values.find("one"), std::string::npos) << values;
  EXPECT_NE(values.find("four"), std::string::npos) << values;
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Paging keys over 200 cases of one variable: Right by 2, End to the last
// screen, Home back; F2 and F1 scroll to either end while no key comes (a
// key script shows a peek no ordinary key unless told so).
TEST(QtaAnlRun, SequencePlotPagingKeys) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(long_fixture(200)));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>d1<Enter><Enter><Enter><Right><dump><End><dump><Home><dump><F2><dump><F1><dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 5u);
  // The case in column 40: start + 38.
  EXPECT_NE(r.dumps[0].row(3).find("┤41├"), std::string::npos) << r.dumps[0].row(3);
  EXPECT_NE(r.dumps[1].row(3).find("┤162├"), std::string::npos) << r.dumps[1].row(3);
  EXPECT_NE(r.dumps[2].row(3).find("┤39├"), std::string::npos) << r.dumps[2].row(3);
  EXPECT_NE(r.dumps[3].row(3).find("┤162├"), std::string::npos) << r.dumps[3].row(3);
  EXPECT_NE(r.dumps[4].row(3).find("┤39├"), std::string::npos) << r.dumps[4].row(3);
}

// F1/F2 scrolling stopped at a known step: "<polls N>" lets the scroll's N
// peeks pass, and the key then seen stops it after N + 1 steps of 4 cases.
// The one case of value 1 (row 4) must stand in the first plot column.
TEST(QtaAnlRun, SequencePlotContinuousScrollStopsAtTheKey) {
  struct Scroll {
    const char* keys;
    int polls;
    int first;  // the first plotted case, worked out from the step
  };
  // End shows 124..200; F1 goes back 4 a step, F2 from Home forward.
  const Scroll scrolls[] = {{"<End><F1>", 0, 120}, {"<End><F1>", 9, 84}, {"<Home><F2>", 2, 13}};
  for (const Scroll& s : scrolls) {
    SCOPED_TRACE(std::string(s.keys) + " polls " + std::to_string(s.polls));
    test::RawFixture f;
    f.names = {"P"};
    for (int i = 1; i <= 200; ++i) f.rows.push_back({i == s.first ? 1.0 : 0.0});
    TempDir dir;
    dir.write("d.qta", test::raw_file_bytes(f));
    RunResult r = run_program("qta_anl", dir, std::string("<F1>d.qta<Enter>d1<Enter><Enter><Enter>") + s.keys + "<polls " +
                                                  std::to_string(s.polls) + ">x<dump><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_GE(r.dumps.size(), 1u);
    const auto& d = r.dumps[0];
    EXPECT_EQ(d.text(4, 2, 2), "■") << d.row(4);
    EXPECT_EQ(d.text(4, 3, 78).find("■"), std::string::npos) << d.row(4);
    EXPECT_NE(d.row(3).find("┤" + std::to_string(s.first + 38) + "├"), std::string::npos) << d.row(3);
  }
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The option boxes, the box-plot mode menu and the segments window give back
// what they take of the screen-save area: a session of many diagrams never
// runs out of windows.
TEST(QtaAnlRun, ManyDiagramsInOneSessionKeepTheirWindows) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(scatter_fixture()));
  std::string keys = "<F1>d.qta<Enter>";
  for (int i = 0; i < 6; ++i) keys += "h1<Enter><Enter><Enter> m <Esc>";
  for (int i = 0; i < 3; ++i) keys += "b1<Enter>2<Enter><Enter><Enter>e <Esc>";
  keys += "l1<Enter><Enter><Esc>sssss<Esc>";
  keys += "h1<Enter><Enter><Enter><dump><Esc><Esc>";
  RunResult r = run_program("qta_anl", dir, keys);
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_TRUE(r.dumps[0].contains("d - Display all statistics")) << r.dumps[0].row(25);
  EXPECT_FALSE(r.dumps[0].contains("Insufficient space")) << r.dumps[0].row(25);
  EXPECT_EQ(r.dumps[0].row(25).find("Press any key"), std::string::npos) << r.dumps[0].row(25);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// The boundaries field wraps over three rows: the example line and an entry
// error stay whole beside it.
TEST(QtaAnlRun, BoundsEntryKeepsItsHelpLine) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter>b<dump>4 3<Enter><dump> <Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 2u);
  const std::string example = " Example: \".5 1.5 3.5 4.5 10.5\" (4 cat.: from .5 to 1.5, from 1.5 to 3.5 ...)";
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(r.dumps[static_cast<std::size_t>(k)].contains(example)) << k;
  int field_row = 0;
  for (int row = 1; row <= 25; ++row)
    if (r.dumps[1].row(row).find(" Enter boundaries: 4 3") == 0) field_row = row;
  ASSERT_GT(field_row, 0);
  EXPECT_EQ(r.dumps[1].text(field_row + 3, 20, 26), " a > b ") << r.dumps[1].row(field_row + 3);
}

}  // namespace
}  // namespace qta
