// Residual analysis, headless: the screen and its ways out, the residual
// table with its summary rows and pages, outliers, the scores file read back
// by the fixture reader, batch printing, the plots handed to the graph
// stand-in and the refusals. The fixture y = 2, 4, 5, 4, 5 on x = 1..5 was
// worked by hand: y = 2.2 + 0.6 x, residuals -0.8, 0.6, 1, -0.6, -0.2, MSE
// 0.8, leverages 0.6, 0.3, 0.2, 0.3, 0.6, so case 1 has e / s -0.894427,
// sqrt(h MSE) 0.692820, Mahalanobis 4 (0.6 - 0.2) = 1.6, e / (1 - h) = -2 and
// Cook's distance 0.64 x 0.6 / (2 x 0.8 x 0.16) = 1.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
using test::run_program_with_graphs;

// Screen cells of a UTF-8 text.
int cells(const std::string& text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

test::RawFixture line_fixture(int width = 4) {
  test::RawFixture f;
  f.names = {"X", "Z", "Y"};
  f.rows = {{1, 7, 2}, {2, 1, 4}, {3, 5, 5}, {4, 2, 4}, {5, 9, 5}};
  f.width = width;
  return f;
}

// Y on X from the start-up panel to the residual analysis screen.
const std::string kToResiduals = "<F1>s.qta<Enter>v1-3<Enter><Enter><Enter>v3<Enter>1<Enter><Enter><Enter>";

TEST(QtaRegResiduals, ScreenAndItsWaysOut) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "<dump><Enter><dump>n<dump><Esc><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 4u);
  const test::ScreenDump& d = r.dumps[0];
  EXPECT_EQ(d.text(2, 4, 20), "Residual Analysis");
  EXPECT_EQ(d.text(4, 3, 13), "Dep. Var. :");
  EXPECT_EQ(d.text(4, 15, 15), "Y");
  EXPECT_NE(d.row(5).find("R²:  .60000000"), std::string::npos) << d.row(5);
  EXPECT_NE(d.row(7).find("Standard error of estimate:   .894427191"), std::string::npos) << d.row(7);
  EXPECT_NE(d.row(8).find("Intercept:     2.200000"), std::string::npos) << d.row(8);
  const struct {
    int row, column;
    std::string text;
  } places[] = {{11, 7, "STATISTICS"},
                {18, 7, "CASEWISE PLOTS"},
                {11, 31, "SCATTER PLOTS"},
                {18, 31, "HISTOGRAMS"},
                {11, 56, "PROBABILITY PLOTS"},
                {16, 56, "BIVARIATE SCATTER PLOTS"},
                {12, 4, "1 - descriptive stats "},
                {16, 4, "5 - save residuals    "},
                {21, 4, "c - plots of predicted"},
                {13, 28, "e - pred. & resid²     "},
                {19, 28, "j - plot of observed   "},
                {12, 53, "m - normal plot of resid."},
                {20, 53, "s - partial resid. plot  "},
                {22, 64, " <cr>-continue "}};
  for (const auto& p : places)
    EXPECT_EQ(d.text(p.row, p.column, p.column + cells(p.text) - 1), p.text)
        << p.row << "," << p.column;
  EXPECT_TRUE(r.dumps[1].contains("Exit residual analysis? "));
  // No keeps the menu; Escape goes back to the definition dialog.
  EXPECT_FALSE(r.dumps[2].contains("Exit residual analysis?"));
  EXPECT_EQ(r.dumps[2].text(12, 4, 25), "1 - descriptive stats ");
  EXPECT_TRUE(r.dumps[3].contains("Defining Multiple Regression"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The menu's keys: arrows move over the grid past its empty places and stop
// at its edges, a hot key (either case) runs its item, Space the current
// one. The current item is a bar of one blank, its text and a blank.
TEST(QtaRegResiduals, MenuKeysAndHighlight) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "<dump><Down><Down><Down><Down><Down><dump><Right><dump>"
                                                                       "<Down><Down><Down><dump> <dump><Esc>B<dump><Esc><dump>"
                                                                       "<Up><Left><Left><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 8u);
  const int bar = r.dumps[0].attribute(22, 64);  // " <cr>-continue " stands in the field colour
  const int normal = r.dumps[0].attribute(13, 3);
  ASSERT_NE(bar, normal);
  const struct {
    std::size_t dump;
    int row, column;
    std::string text;
  } current[] = {{0, 12, 3, " 1 - descriptive stats   "},  {1, 19, 3, " a - plots of residuals  "},
                 {2, 19, 27, " j - plot of observed     "}, {3, 21, 27, " l - plots of residuals   "},
                 {6, 20, 3, " b - plots of outliers   "},  {7, 19, 3, " a - plots of residuals  "}};
  for (const auto& c : current) {
    SCOPED_TRACE(c.dump);
    const int last = c.column + cells(c.text) - 1;
    EXPECT_EQ(r.dumps[c.dump].text(c.row, c.column, last), c.text);
    // The next column's items start on the bar's last blank.
    for (int column = c.column; column < last; ++column) EXPECT_EQ(r.dumps[c.dump].attribute(c.row, column), bar) << column;
  }
  // Other items: the hot key in the prompt colour, the rest as normal text.
  EXPECT_NE(r.dumps[1].attribute(12, 4), bar);
  EXPECT_NE(r.dumps[1].attribute(12, 4), normal);
  EXPECT_EQ(r.dumps[1].attribute(12, 5), normal);
  EXPECT_EQ(r.dumps[1].attribute(12, 3), normal);
  EXPECT_TRUE(r.dumps[4].contains("Select residual for plot"));
  EXPECT_TRUE(r.dumps[5].contains("Select outlier statistic:"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(QtaRegResiduals, TableWithSummaryRowsAndDurbinWatson) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "3<dump><Right><Right><Right><Right><Right><Right><Right><Right><dump>"
                                                                       "<Esc>4<dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 3u);
  const test::ScreenDump& t = r.dumps[0];
  EXPECT_TRUE(t.contains("Predicted and Residual Values"));
  EXPECT_TRUE(t.contains("Case No. 1 to case 5"));
  EXPECT_TRUE(t.contains("       1║ 2.000000 ║ 2.800000 ║ -.800000 ║ -1.26491 ║ -.894427 ║  .692820"));
  EXPECT_TRUE(t.contains("║ ────────║──────────║"));
  EXPECT_TRUE(t.contains("║ Minimum ║ 2.000000 ║ 2.800000 ║ -.800000"));
  EXPECT_TRUE(t.contains("║ Median  ║ 4.000000 ║ 4.000000 ║ -.200000"));
  EXPECT_TRUE(r.dumps[1].contains("       1║ -1.26491 ║ -.894427 ║  .692820 ║ 1.600000 ║ -2.00000 ║ 1.500000"));
  // Residuals -0.8 0.6 1 -0.6 -0.2: r = (-0.48 + 0.6 - 0.6 + 0.12) / 2.36 = -0.152542 < 0,
  // so 4 - d with d = (1.96 + 0.16 + 2.56 + 0.16) / 2.4 = 2.016667.
  const test::ScreenDump& dw = r.dumps[2];
  EXPECT_TRUE(dw.contains("Durbin-Watson d and"));
  EXPECT_TRUE(dw.contains("serial correlation of residuals"));
  EXPECT_TRUE(dw.contains("Estimate"));
  EXPECT_TRUE(dw.contains("1.983333")) << dw.row(16);
  EXPECT_TRUE(dw.contains("-.152542")) << dw.row(16);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// 201 cases: a page of 200, " MORE?", and the last case on a page of its own.
TEST(QtaRegResiduals, PageOfTwoHundredThenTheLastCase) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X", "Y"};
  for (int i = 1; i <= 201; ++i) f.rows.push_back({static_cast<double>(i), static_cast<double>(2 * i + i % 3)});
  dir.write("p.qta", test::raw_file_bytes(f));
  RunResult r = run_program_with_graphs("qta_reg", dir, "<F1>p.qta<Enter>v1-2<Enter><Enter><Enter>v2<Enter>1<Enter><Enter><Enter>3<dump><Esc>"
                                                        "<dump>y<dump><Esc><dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_TRUE(r.dumps[0].contains("Case No. 1 to case 200"));
  EXPECT_TRUE(r.dumps[1].contains(" MORE?"));
  EXPECT_TRUE(r.dumps[2].contains("Case No. 201 to case 201"));
  EXPECT_TRUE(r.dumps[2].contains("     201║ 402.0000"));
  EXPECT_TRUE(r.dumps[3].contains("Residual Analysis"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// Ten cases on a line but for one: only that one has |e / s| >= 2.
TEST(QtaRegResiduals, OutliersOrTheirBox) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X", "Y"};
  for (int i = 1; i <= 10; ++i) f.rows.push_back({static_cast<double>(i), static_cast<double>(i + (i == 5 ? 6 : 0))});
  dir.write("o.qta", test::raw_file_bytes(f));
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, "<F1>o.qta<Enter>v1-2<Enter><Enter><Enter>v2<Enter>1<Enter><Enter><Enter>bs<dump>"
                                                        "<Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* t = find_dump(r, "Standard Residuals");
  ASSERT_NE(t, nullptr);
  int rows = 0;
  for (int row = 1; row <= 50; ++row) {
    const std::string text = t->row(row);
    if (text.find("║        ") == 0 && text.find("·") != std::string::npos) {
      ++rows;
      EXPECT_EQ(text.find("║        5 "), 0u) << text;
      EXPECT_NE(text.find("■"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(t->contains("║ Minimum "));

  RunResult none = run_program_with_graphs("qta_reg", dir, kToResiduals + "bs<dump><Enter><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(none.exit_code, 211) << none.error_output;
  EXPECT_NE(find_dump(none, "data file contains NO OUTLIERS (all residuals within ±2 standard deviations)"), nullptr);
  if (::testing::Test::HasFailure()) {
    print_dumps(r);
    print_dumps(none);
  }
}

double value_at(const std::string& bytes, std::size_t at, int width) {
  if (width == 8) {
    double v = 0;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
  }
  float v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The list 3 1 keeps Y and X (in that order: 1, 3), then the eight scores.
TEST(QtaRegResiduals, ScoresFileInFourAndEightBytes) {
  for (const int width : {4, 8}) {
    SCOPED_TRACE(width);
    TempDir dir;
    dir.write("s.qta", test::raw_file_bytes(line_fixture(width)));
    RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "5sc.qta<Enter><Enter>3 1 3<Enter><dump><Enter><Del><Del><Del><Del><Del>3 1<Enter><Esc><dump>"
                                                                         "<Enter><Esc><Esc><Esc><Esc>");
    ASSERT_EQ(r.exit_code, 211) << r.error_output;
    EXPECT_NE(find_dump(r, "Each variable in the list can only appear once."), nullptr);
    EXPECT_NE(find_dump(r, "Predicted/residual scores saved in file: sc.qta"), nullptr);
    ASSERT_TRUE(dir.exists("sc.qta"));
    const std::string bytes = dir.read("sc.qta");
    const test::ParsedDataFile p = test::parse_data_file(bytes);
    EXPECT_EQ(p.magic, "QTA ");
    EXPECT_EQ(p.kind, -9876);
    EXPECT_EQ(p.cases, 5);
    EXPECT_EQ(p.variables, 10);
    EXPECT_EQ(p.width, width);
    ASSERT_GE(p.section.size(), 5u);
    EXPECT_EQ(p.section[2], "X       Y       PREDICTDRESIDUALSTD_PREDSTD_RESDSTERR_PR MAHALANDEL_RESDCOOK_DIS");
    for (int v = 2; v < 10; ++v) {
      EXPECT_EQ(p.section[3][static_cast<std::size_t>(2 * v)], '\x08');
      EXPECT_EQ(p.section[3][static_cast<std::size_t>(2 * v + 1)], '\x02');
      EXPECT_EQ(value_at(p.section[4], static_cast<std::size_t>(v * width), width), -9999.0);
    }
    const std::size_t start = (p.sections_end + 511) / 512 * 512;
    ASSERT_EQ(bytes.size(), start + 5u * 10u * static_cast<std::size_t>(width));
    const double first[] = {1, 2, 2.8, -0.8, -1.264911, -0.894427, 0.692820, 1.6, -2.0, 1.5};
    for (int k = 0; k < 10; ++k)
      EXPECT_NEAR(value_at(bytes, start + static_cast<std::size_t>(k * width), width), first[k], 1e-5) << k;
    const std::size_t last = start + 4u * 10u * static_cast<std::size_t>(width);
    EXPECT_NEAR(value_at(bytes, last + 2u * static_cast<std::size_t>(width), width), 5.2, 1e-5);
    // Our own header reader takes the file as input.
    RunResult back = run_program_with_graphs("qta_reg", dir, "<F1>sc.qta<Enter><dump><Esc><Esc>");
    ASSERT_EQ(back.exit_code, 211) << back.error_output;
    EXPECT_NE(find_dump(back, "5c * 10v"), nullptr);
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

// The variables to keep are chosen in the shell's list box over the input
// file's variables: its refusals, '*' for all, and the file they make.
TEST(QtaRegResiduals, ScoresVariablesFromTheListBox) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "5sc.qta<Enter><Enter><dump>4<Enter><dump><Del>0<Enter><dump><Del>"
                                                                       "x<Enter><dump><Del>*<Enter><dump><Enter><Esc><dump><Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_GE(r.dumps.size(), 7u);
  const test::ScreenDump& box = r.dumps[0];
  EXPECT_EQ(box.text(21, 3, 14), " VAR. LIST: ");
  EXPECT_EQ(box.text(21, 60, 75), "F10 - var.names ");
  EXPECT_EQ(box.text(23, 3, 64), " Enter variables to be saved with predicted/residual   scores ");
  // The variable window above the box lists the input file's names.
  EXPECT_NE(box.row(19).find("1-X"), std::string::npos) << box.row(19);
  EXPECT_NE(box.row(19).find("3-Y"), std::string::npos) << box.row(19);
  const struct {
    std::size_t dump;
    std::string message;
  } refusals[] = {{1, " TOO LARGE "}, {2, " TOO SMALL "}, {3, " CHARACTER "}};
  for (const auto& c : refusals) EXPECT_EQ(r.dumps[c.dump].text(24, 69, 79), c.message) << c.dump;
  EXPECT_EQ(r.dumps[4].text(22, 2, 4), "1-3");
  EXPECT_TRUE(r.dumps[5].contains("Predicted/residual scores saved in file: sc.qta"));
  // Back on the screen, the menu stands whole again under the box's rows.
  EXPECT_EQ(r.dumps[6].text(21, 4, 25), "c - plots of predicted");
  const test::ParsedDataFile p = test::parse_data_file(dir.read("sc.qta"));
  EXPECT_EQ(p.variables, 11);
  ASSERT_GE(p.section.size(), 3u);
  EXPECT_EQ(p.section[2].substr(0, 32), "X       Z       Y       PREDICTD");
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// Escape in the list box writes nothing.
TEST(QtaRegResiduals, ScoresListBoxEscapeWritesNothing) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "5sc.qta<Enter><Enter>1<Esc><dump><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.dumps[0].contains("Residual Analysis"));
  EXPECT_FALSE(r.dumps[0].contains("VAR. LIST"));
  EXPECT_FALSE(dir.exists("sc.qta"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// A disk that fills up while the scores are written (a file-size limit of
// 64 KB, which the system meets with EFBIG): the old file stands byte for
// byte, no temporary file stays, and the message names the file and why.
TEST(QtaRegResiduals, ScoresThatCannotBeWrittenWholeLeaveTheOldFile) {
  TempDir dir;
  test::RawFixture f;
  f.names = {"X", "Z", "Y"};
  f.width = 8;
  for (int i = 1; i <= 2000; ++i) f.rows.push_back({1.0 * i, 1.0 * (i % 7), 1.0 * (2 + i / 2 + i % 3)});
  dir.write("s.qta", test::raw_file_bytes(f));
  dir.write("sc.qta", "old scores");
  const std::string limited = "trap '' XFSZ; ulimit -f 128; exec " + test::built_program("qta_reg");
  RunResult r = test::run_headless("/bin/sh", {"-c", limited}, dir,
                                   kToResiduals + "5sc.qta<Enter><Enter>y3 1<Enter><Esc>n<dump><Enter><dump><Esc><Esc><Esc><Esc><Esc>",
                                   {{"QTA_GRAPH_DIR", dir.path()}});
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  EXPECT_NE(find_dump(r, " Internal write error - sc.qta: disk full"), nullptr);
  EXPECT_EQ(find_dump(r, "Predicted/residual scores saved in file"), nullptr);
  EXPECT_EQ(dir.read("sc.qta"), "old scores");
  EXPECT_FALSE(dir.exists("sc.qta.$$$"));
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// The open input file is never replaced by the scores.
TEST(QtaRegResiduals, ScoresRefuseTheInputFile) {
  TempDir dir;
  const std::string input = test::raw_file_bytes(line_fixture());
  dir.write("s.qta", input);
  // Refused at the name, before the header and any overwrite question.
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "5s.qta<Enter><dump><Enter><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  EXPECT_NE(find_dump(r, " This is the input data file; choose another name."), nullptr);
  EXPECT_EQ(dir.read("s.qta"), input);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

// Case names go with the scores, and label the table's rows.
TEST(QtaRegResiduals, CaseNamesAreKept) {
  TempDir dir;
  test::RawFixture f = line_fixture();
  f.case_name_length = 12;
  f.case_names = {"alpha", "beta", "gamma", "delta", "epsilon"};
  dir.write("s.qta", test::raw_file_bytes(f));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "3<dump><Esc>5sc.qta<Enter><Enter>2<Enter><Esc><Enter><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.dumps[0].contains("║ Case name           ║"));
  EXPECT_TRUE(r.dumps[0].contains("║ epsilon             ║ 5.000000 ║ 5.200000 ║ -.200000"));
  const std::string bytes = dir.read("sc.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(test::read_le32(p.section[0], 12), 12);
  const std::size_t start = (p.sections_end + 511) / 512 * 512;
  ASSERT_EQ(bytes.size(), start + 5u * (12u + 9u * 4u));
  EXPECT_EQ(bytes.substr(start, 12), "alpha       ");
  EXPECT_EQ(value_at(bytes, start + 12, 4), 7.0);
  EXPECT_EQ(bytes.substr(start + 4 * 48, 12), "epsilon     ");
}

// A weight of 2.5 uses its case three times; under mean substitution a
// missing input value is saved as its code; under pairwise deletion the
// header counts the records written.
TEST(QtaRegResiduals, ScoresOfWeightedAndMissingCases) {
  TempDir dir;
  test::RawFixture w = line_fixture();
  w.names.push_back("W");
  for (std::size_t k = 0; k < w.rows.size(); ++k) w.rows[k].push_back(k == 2 ? 2.5 : 1.0);
  dir.write("w.qta", test::raw_file_bytes(w));
  RunResult r = run_program_with_graphs("qta_reg", dir, "<F1>w.qta<Enter><F2>4<Enter>v1-3<Enter><Enter><Enter>v3<Enter>1<Enter><Enter><Enter>"
                                                        "5sc.qta<Enter><Enter>1<Enter><Esc><Enter><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::string bytes = dir.read("sc.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(p.cases, 7);
  const std::size_t start = (p.sections_end + 511) / 512 * 512;
  ASSERT_EQ(bytes.size(), start + 7u * 9u * 4u);
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(value_at(bytes, start + static_cast<std::size_t>(row * 36), 4), 3.0);

  test::RawFixture m = line_fixture();
  m.rows[1][0] = -9999.0;  // X of case 2 is missing
  dir.write("m.qta", test::raw_file_bytes(m));
  for (const std::string& deletion : {std::string("d"), std::string("dd")}) {
    SCOPED_TRACE(deletion);
    std::remove(dir.file("sc.qta").c_str());
    RunResult means = run_program_with_graphs("qta_reg", dir, "<F1>m.qta<Enter>v1-3<Enter>" + deletion + "<Enter><Enter>v3<Enter>1<Enter><Enter>"
                                                              "<Enter>5sc.qta<Enter><Enter>1<Enter><Esc><Enter><Esc><Esc><Esc><Esc>");
    ASSERT_EQ(means.exit_code, 211) << means.error_output;
    const std::string s = dir.read("sc.qta");
    const test::ParsedDataFile q = test::parse_data_file(s);
    const std::size_t at = (q.sections_end + 511) / 512 * 512;
    ASSERT_EQ(s.size(), at + static_cast<std::size_t>(q.cases) * 9u * 4u);
    EXPECT_EQ(q.cases, 5);
    EXPECT_EQ(value_at(s, at + 36, 4), -9999.0);  // as read, not the mean
    if (::testing::Test::HasFailure()) print_dumps(means);
  }
}

// Batch printing to the report file: the residual table is printed once and
// the screen returns by itself.
TEST(QtaRegResiduals, BatchPrintsTheTableOnce) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  test::send_output_to_disk(dir, test::built_program("qta_reg"));
  RunResult r = run_program_with_graphs("qta_reg", dir, "<F1>s.qta<Enter>v1-3<Enter><Enter><Enter>v3<Enter>1<Enter>xs<Enter><dump><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const std::string report = dir.read("report.txt");
  // The nine columns print in two blocks; each column once.
  for (const std::string& heading : {std::string("Pred.Val"), std::string("Cook's")}) {
    const std::size_t first = report.find(heading);
    ASSERT_NE(first, std::string::npos) << heading;
    EXPECT_EQ(report.find(heading, first + 1), std::string::npos) << heading;
  }
  EXPECT_NE(report.find("Case No. 1 to case 5"), std::string::npos);
  EXPECT_NE(report.find("-1.26491"), std::string::npos);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.dumps[0].contains("Defining Multiple Regression"));
}

// d: the pairs (predicted, residual) of the five cases go to the graph
// stand-in with the item's titles.
TEST(QtaRegResiduals, ScatterplotHandsThePairsToTheGraphProgram) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "d<dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  const test::ScreenDump* graph = find_dump(r, "Predicted vs. Residual Scores");
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->contains("Predicted Values"));
  const std::string svg = dir.read("graph0001.svg");
  const std::size_t first = svg.find("<g class=\"series\"");
  const std::size_t second = svg.find("<g class=\"series\"", first + 1);
  ASSERT_NE(first, std::string::npos);
  const std::string points = svg.substr(first, second - first);
  std::size_t n = 0;
  for (std::size_t at = points.find("<title>"); at != std::string::npos; at = points.find("<title>", at + 1)) ++n;
  EXPECT_EQ(n, 5u);
  for (const char* pair : {"<title>2.8, -0.8</title>", "<title>4, 1</title>", "<title>5.2, -0.2</title>"})
    EXPECT_NE(points.find(pair), std::string::npos) << pair;
}

// s: a variable outside the equation is refused and asked again; the
// partial residual plot of X is (x, e + 0.6 x). In the fixed non-linear mode
// the plot is refused whole, while the table's predictions come from the
// derived X**2 (Z = 12.8 - 7.642857 X + 1.357143 X**2, worked apart).
TEST(QtaRegResiduals, PartialResidualPlotAndTheNonLinearMode) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, kToResiduals + "s2<Enter><dump><Enter>1<Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  EXPECT_NE(find_dump(r, " Only variables currently in the equation can be plotted."), nullptr);
  const test::ScreenDump* plot = find_dump(r, "Partial residual plot for X");
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plot->contains("Residual + B * X"));
  const std::string svg = dir.read("graph0001.svg");
  for (const char* pair : {"<title>1, -0.2</title>", "<title>2, 1.8</title>", "<title>3, 2.8</title>"})
    EXPECT_NE(svg.find(pair), std::string::npos) << pair;

  RunResult n = run_program_with_graphs("qta_reg", dir, "<F1>s.qta<Enter>v1-2<Enter>m<Enter>1<Enter><Enter>v2<Enter>1 3<Enter><Enter><Enter>"
                                                        "s<dump><Enter>3<dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(n.exit_code, 211) << n.error_output;
  EXPECT_NE(find_dump(n, " This plot not available for nonlinear regression."), nullptr);
  const test::ScreenDump* table = find_dump(n, "Predicted and Residual Values");
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->row(11).find("7.000000 ║ 6.514286"), std::string::npos) << table->row(11);
  if (::testing::Test::HasFailure()) {
    print_dumps(r);
    print_dumps(n);
  }
}

// The correlations saved and read back as a matrix input: no cases to
// compute residuals from.
TEST(QtaRegResiduals, MatrixInputIsRefused) {
  TempDir dir;
  dir.write("s.qta", test::raw_file_bytes(line_fixture()));
  RunResult r = run_program_with_graphs("qta_reg", dir, "<F1>s.qta<Enter>v1-3<Enter><Enter>sm.qta<Enter>saved<Enter><Enter><Enter><Esc>"
                                                        "im.qta<Enter>v1-3<Enter><Enter><Enter>v3<Enter>1<Enter><Enter><Enter><dump>"
                                                        "<Enter><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.exit_code, 211) << r.error_output;
  EXPECT_NE(find_dump(r, " Cannot perform residual analysis with matrix input."), nullptr);
  EXPECT_EQ(find_dump(r, "BIVARIATE SCATTER PLOTS"), nullptr);
  if (::testing::Test::HasFailure()) print_dumps(r);
}

}  // namespace
}  // namespace qta
