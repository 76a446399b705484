// What qta_anl writes whole, on the screen and in the report: the
// stem-and-leaf title and its leaf-unit note, the title of every printed
// block of a table, the scatterplot's case-count box and legend with four
// frequency classes, and the scatterplot's printed axis at its widest values.
#include <gtest/gtest.h>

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
using test::line_index;
using test::report_lines;
using test::run_program;

// WAITING of the geyser: range 96 - 43 = 53, so the leaf unit is 1 (53 units,
// not below 50) and 6∙5 stands for 65; the fullest row holds 57 cases, two
// per leaf.
TEST(QtaAnlPrint, StemAndLeafTitleAndNoteWhole) {
  TempDir dir;
  dir.write("FAITHFUL.QTA", example_bytes("FAITHFUL.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>FAITHFUL.QTA<Enter>l2<Enter><Enter><dump>pa<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* sheet = find_dump(r, "of WAITING");
  ASSERT_NE(sheet, nullptr);
  // The title takes room from the label column; the separator stops below it.
  EXPECT_NE(sheet->row(2).find("Stem and Leaf Diagram  ║"), std::string::npos) << sheet->row(2);
  EXPECT_NE(sheet->row(4).find("one leaf=      2 cases ║"), std::string::npos) << sheet->row(4);
  EXPECT_EQ(sheet->row(2).find("║ Stem"), std::string::npos);
  EXPECT_TRUE(sheet->contains("║ stem∙leaf   (leaf unit= 1.0E+00,   e.g. 6∙5 =  6.5E+01)║ class n ║"));

  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  const std::size_t title = line_index(lines, "Stem and Leaf Diagram");
  ASSERT_NE(title, std::string::npos);
  EXPECT_NE(lines[title + 2].find("one leaf=      2 cases \xB3"), std::string::npos) << lines[title + 2];
  // Under the titles the rule joins only the label's own separator.
  EXPECT_EQ(lines[title - 1].substr(0, 2), "\xDA\xC4");
  EXPECT_EQ(lines[title - 1].find('\xC2'), std::string::npos) << lines[title - 1];
  EXPECT_NE(lines[title + 3].find('\xC2'), std::string::npos) << lines[title + 3];
  // The note, so that a row such as 8∙0 can be read on paper.
  EXPECT_NE(lines[title + 5].find("\xB3 stem\xF9leaf   (leaf unit= 1.0E+00,   e.g. 6\xF9" "5 =  6.5E+01)\xB3 class n \xB3"),
            std::string::npos)
      << lines[title + 5];
}

// The means of CYL by GEAR print in two blocks of columns; the second is
// narrower than its title, which then moves left over the label column and
// leaves no corner standing out beyond the table.
TEST(QtaAnlPrint, BoxPlotTableBlocksKeepTheirTitleInside) {
  TempDir dir;
  dir.write("CARS.QTA", example_bytes("CARS.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>CARS.QTA<Enter>b2<Enter>1<Enter><Enter><Enter>m d<dump>pa<Esc><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  const std::size_t first = line_index(lines, "Means:    CYL by GEAR");
  ASSERT_NE(first, std::string::npos);
  const std::size_t second = line_index(lines, "Means:    CYL by GEAR", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(lines[second], "\xB3 qta/8:             Means:    CYL by GEAR \xB3");
  EXPECT_TRUE(lines[second + 4].find("+Std.Err") != std::string::npos || lines[second + 5].find("+Std.Err") != std::string::npos);
  // A bottom-right corner only ends a table.
  for (const std::string& line : lines)
    if (line.find('\xD9') != std::string::npos) {
      EXPECT_EQ(line.substr(0, 1), "\xC0") << line;
    }
  // Every line of a block is as wide as its top rule.
  const std::size_t width = lines[second - 1].size();
  for (std::size_t k = second - 1; k < second + 11 && k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), width) << lines[k];
}

// Admissions weighted by their counts, ADMIT by DEPT: the twelve cells hold
// 46, 147, 215, 269, 322, 332, 370, 437, 523, 596, 601 and 668 applicants
// (admitted and rejected of departments A-F, men and women together).
// Thresholds: 1, F[1 + 11/3] = F[4] = 269, F[1 + 22/3] = F[8] = 437 and
// F[12] = 668.
TEST(QtaAnlPrint, ScatterplotBoxHoldsFourClasses) {
  TempDir dir;
  dir.write("UCBADMIT.QTA", example_bytes("UCBADMIT.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>UCBADMIT.QTA<Enter><F2>4<Enter>s3<Enter>1<Enter><Enter><dump>p<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  const test::ScreenDump& d = r.dumps[0];
  // The box's right side stays left of the picture's frame (column 73).
  for (int row = 5; row <= 13; ++row) {
    const std::string line = d.text(row, 19, 80);
    const std::size_t corner = line.find("┐");
    if (corner == std::string::npos) continue;
    EXPECT_EQ(d.text(row, 73, 73), "║") << d.row(row);
    EXPECT_NE(d.text(row, 19, 72).find("┐"), std::string::npos) << d.row(row);
  }
  EXPECT_TRUE(d.contains("│ °= one case  o=2-269 cases  0=270-437 cases │"));
  EXPECT_TRUE(d.contains("│ O=438-668 cases "));
  EXPECT_TRUE(d.contains("│ ADMIT = 1.229 +.114 * DEPT "));
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("\xF8= one case  o=2-269 cases  0=270-437 cases  O=438-668 cases\r\n"), std::string::npos);
}

// X over -3999999.5 .. 3999998.5 with an eight-letter name, weights near a
// million: each case alone in its cell, so the thresholds are the 10th, 20th
// and 30th weights, 1000009, 1000019 and 1000029.
test::RawFixture wide_fixture() {
  test::RawFixture f;
  f.names = {"XXXXXXXX", "YYYYYYYY", "WWWWWWWW"};
  for (int i = 0; i < 30; ++i) {
    const double x = -3999999.5 + i * (7999998.0 / 29.0);
    const double y = -1234.5678 + (i * 7 % 30) * (99999.0 / 29.0);
    f.rows.push_back({x, y, 1000000.0 + i});
  }
  return f;
}

TEST(QtaAnlPrint, ScatterplotAtItsWidestValues) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(wide_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_anl"));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter><F2>3<Enter>s1<Enter>2<Enter><Enter><dump>p<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  // On the screen the classes wrap inside the box.
  EXPECT_TRUE(r.dumps[0].contains("│ °= one case  o=2-1000009 cases "));
  EXPECT_TRUE(r.dumps[0].contains("│ 0=1000010-1000019 cases  O=1000020-1000029 cases │"));
  const std::vector<std::string> lines = report_lines(dir.read("report.txt"));
  // The largest X scale value, Xmax - sx/2 = 3999998.5 - 7999998 x 1.00001 / 63 / 2,
  // and the name both whole within the 79 columns.
  const std::size_t axis = line_index(lines, "XXXXXXXX");
  ASSERT_NE(axis, std::string::npos);
  EXPECT_LE(lines[axis].size(), 79u);
  EXPECT_NE(lines[axis].find("3936506. XXXXXXXX"), std::string::npos) << lines[axis];
  // The legend wraps at the line's width rather than lose its last class.
  const std::size_t legend = line_index(lines, "\xF8= one case");
  ASSERT_NE(legend, std::string::npos);
  EXPECT_EQ(lines[legend], "\xF8= one case  o=2-1000009 cases  0=1000010-1000019 cases");
  EXPECT_EQ(lines[legend + 1], "O=1000020-1000029 cases");
  EXPECT_NE(lines[legend + 2].find("YYYYYYYY = "), std::string::npos);
}

}  // namespace
}  // namespace qta
