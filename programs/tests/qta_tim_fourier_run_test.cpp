// Whole runs of the time-series program, headless: the Fourier screen and
// its results menu, the printed correlogram and the printed and displayed
// sequence plots. Numbers are checked against sums worked out here in
// 8-byte reals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::run_program;
using test::shown;

// Columns of values as variables V1, V2, ... of t.qta.
void write_columns(const TempDir& dir, const std::vector<std::vector<double>>& columns, const std::string& file = "t.qta") {
  test::RawFixture fx;
  for (std::size_t v = 0; v < columns.size(); ++v) fx.names.push_back("V" + std::to_string(v + 1));
  for (std::size_t i = 0; i < columns[0].size(); ++i) {
    std::vector<test::FixtureValue> row;
    for (const auto& c : columns) row.push_back(c[i]);
    fx.rows.push_back(row);
  }
  dir.write(file, test::raw_file_bytes(fx));
}

std::vector<double> wave(int n, double shift) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(10 + 3 * std::sin(0.7 * i + shift) + std::cos(0.19 * i * i));
  return v;
}

// Loads X (and Y) from t.qta into the analysis menu.
std::string load(int x, int y = 0, const std::string& file = "t.qta") {
  std::string keys = "<F1><Ctrl-BS>" + file + "<Enter>x<BS>" + std::to_string(x) + "<Enter>";
  if (y > 0) keys += "yy<BS>" + std::to_string(y) + "<Enter>";
  return keys + "<Enter>";
}

// The 4-byte values of a saved data file's variable, case by case.
std::vector<float> saved_values(const std::string& bytes, int variables, int variable) {
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  std::vector<float> out;
  const std::size_t start = bytes.size() - static_cast<std::size_t>(p.cases * variables * 4);
  for (int c = 0; c < p.cases; ++c) {
    float f = 0;
    std::memcpy(&f, bytes.data() + start + static_cast<std::size_t>((c * variables + variable - 1) * 4), 4);
    out.push_back(f);
  }
  return out;
}

TEST(QtaTimFourier, OneSeriesOffersOneJobAndTheModeKeyCycles) {
  TempDir dir;
  write_columns(dir, {wave(30, 0)});
  const RunResult r = run_program("qta_tim", dir, load(1) + "f<dump>d<dump>d<dump>d<dump>o<dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 5u);
  EXPECT_NE(r.dumps[0].row(10).find("o - One series direct analysis"), std::string::npos);
  EXPECT_EQ(r.dumps[0].row(11).find("t - Two time series spectrum"), std::string::npos);
  EXPECT_EQ(r.dumps[0].row(12).find("i - Inverse analysis"), std::string::npos);
  const std::vector<std::string> modes{"OFF", "AUTOMATIC", "MANUAL", "OFF"};
  for (std::size_t k = 0; k < modes.size(); ++k)
    EXPECT_EQ(r.dumps[k].text(14, 29, 28 + static_cast<int>(modes[k].size())), modes[k]) << k;
  EXPECT_FALSE(shown(r, "(X/Y) variable?"));
  EXPECT_NE(r.dumps[4].row(17).find("VAR.X - V1"), std::string::npos) << r.dumps[4].row(17);
  EXPECT_NE(r.dumps[4].row(21).find("<cr> execute"), std::string::npos);
  EXPECT_EQ(r.exit_code, 211);
}

// Three series are too many to plot (message 35) but not to display.
TEST(QtaTimFourier, ThreeSeriesRefusedForPlotAcceptedForDisplay) {
  TempDir dir;
  write_columns(dir, {wave(30, 0), wave(30, 1)});
  const RunResult r =
      run_program("qta_tim", dir, load(1, 2) + "ft<Enter><Enter>abc<Enter><dump><Enter>o<Enter><dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(25).find(" Too many selected series"), std::string::npos) << r.dumps[0].row(25);
  const test::ScreenDump& sheet = r.dumps[1];
  EXPECT_TRUE(sheet.contains("Fourier Analysis, selected series"));
  for (const char* name : {"REALV  1", "IMAGV  1", "MAGNV  1"}) EXPECT_TRUE(sheet.contains(name)) << name;
  EXPECT_EQ(r.exit_code, 211);
}

// The X/Y column's REAL (the co-spectrum) has a key of its own, q; o
// stays the output mode's key.
TEST(QtaTimFourier, CrossSpectrumRealHasItsOwnKey) {
  TempDir dir;
  write_columns(dir, {wave(30, 0), wave(30, 1)});
  const RunResult r = run_program("qta_tim", dir, load(1, 2) + "ft<Enter><Enter><dump>q<dump>o<Enter><dump><Esc><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0].text(7, 55, 62), "q - REAL") << r.dumps[0].row(7);
  EXPECT_EQ(r.dumps[1].text(7, 64, 64), "\xE2\x96\xA0") << r.dumps[1].row(7);  // chosen
  EXPECT_EQ(r.dumps[1].text(16, 17, 30), "plot/transform") << r.dumps[1].row(16);
  EXPECT_TRUE(r.dumps[2].contains("Fourier Analysis, selected series"));
  EXPECT_TRUE(r.dumps[2].contains("R  1V  2"));
  EXPECT_EQ(r.exit_code, 211);
}

// SMAG goes to the transformations screen squared and is not copied back:
// the stored magnitudes stay, and the menu says so.
TEST(QtaTimFourier, TransformedSquaredMagnitudeLeavesTheMagnitudes) {
  TempDir dir;
  write_columns(dir, {wave(30, 0)});
  // o: display; MAGN shown; o o: plot/transform; SMAG to the screen, its
  // mean subtracted; o: display; MAGN shown again.
  const std::string display_magn = "c<Enter><dump><Esc>c";
  const RunResult r = run_program("qta_tim", dir, load(1) + "fo<Enter>" + "o" + display_magn + "oo" + "e<Enter><dump>my<Esc><dump>e" +
                                                      "o" + display_magn + "<Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_TRUE(r.dumps[1].contains("SMAGV  1"));  // the transformations screen shows the squared series
  EXPECT_TRUE(r.dumps[2].contains("transformed squared magnitude cannot be saved"));
  for (int row = 9; row <= 23; ++row) EXPECT_EQ(r.dumps[3].row(row), r.dumps[0].row(row)) << row;
  EXPECT_TRUE(r.dumps[3].contains("MAGNV  1"));
}

// The spectrum with Daniell mode OFF is the periodogram of the zero-padded
// series: |sum x(t) e^(-i w t)|^2 / (2 pi n) at w = 2 pi k / N.
TEST(QtaTimFourier, SpectrumOfVariableFiveSavedUnderItsShortName) {
  TempDir dir;
  const std::vector<double> x = wave(20, 0.3);
  write_columns(dir, {wave(20, 1), wave(20, 2), wave(20, 3), wave(20, 4), x});
  const RunResult r = run_program("qta_tim", dir, load(5) + "fo<Enter>goo<Enter><Ctrl-BS>s.qta<Enter><Enter><dump><Enter>" +
                                                      "<Esc><Esc><Esc><Esc>");
  EXPECT_TRUE(shown(r, "file SAVED", 25));
  ASSERT_TRUE(dir.exists("s.qta"));
  const std::string bytes = dir.read("s.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(p.variables, 1);
  EXPECT_EQ(p.section[2], "SPCTV  5");
  ASSERT_EQ(p.cases, 17);  // K = 32 / 2 + 1
  const std::vector<float> saved = saved_values(bytes, 1, 1);
  for (int k = 0; k < 17; ++k) {
    std::complex<double> sum = 0;
    for (int t = 0; t < 20; ++t) sum += x[static_cast<std::size_t>(t)] * std::polar(1.0, -2 * std::numbers::pi * k * t / 32.0);
    const double expected = std::norm(sum) / (2 * std::numbers::pi * 20);
    EXPECT_NEAR(saved[static_cast<std::size_t>(k)], expected, 2e-5 * std::max(1.0, expected)) << k;
  }
}

// REAL and IMAG of a direct analysis, loaded as X and Y and put through
// the inverse job, give the series back.
TEST(QtaTimFourier, InverseOfTheSavedPartsGivesTheSeriesBack) {
  TempDir dir;
  const std::vector<double> x = wave(64, 0.5);
  write_columns(dir, {x});
  const RunResult first = run_program("qta_tim", dir, load(1) + "fo<Enter>aboo<Enter><Ctrl-BS>ri.qta<Enter><Enter><Enter>" +
                                                          "<Esc><Esc><Esc><Esc>");
  ASSERT_TRUE(dir.exists("ri.qta"));
  const RunResult second = run_program("qta_tim", dir, load(1, 2, "ri.qta") + "fix<Enter><dump><Enter><dump>s<Ctrl-BS>back.qta" +
                                                           "<Enter><Enter><dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(second.dumps.size(), 3u);
  EXPECT_NE(second.dumps[0].row(18).find("name for reconstructed variable"), std::string::npos)
      << second.dumps[0].row(18);
  EXPECT_NE(second.dumps[0].row(18).find("RCVRD001"), std::string::npos);
  EXPECT_TRUE(second.dumps[1].contains("p - Plot or transform"));
  EXPECT_NE(second.dumps[2].row(19).find("now: VAR.X = RCVRD001 , VAR.Y - deleted"), std::string::npos)
      << second.dumps[2].row(19);
  EXPECT_FALSE(second.dumps[2].contains("t - Two time series spectrum"));
  ASSERT_TRUE(dir.exists("back.qta"));
  const std::string bytes = dir.read("back.qta");
  EXPECT_EQ(test::parse_data_file(bytes).section[2], "RCVRD001");
  const std::vector<float> back = saved_values(bytes, 1, 1);
  ASSERT_EQ(back.size(), 64u);
  for (std::size_t t = 0; t < 64; ++t) EXPECT_NEAR(back[t], x[t], 2e-5 * std::fabs(x[t])) << t;
}

TEST(QtaTimCorrelogram, PrintedTableOfOneToFive) {
  TempDir dir;
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  write_columns(dir, {{1, 2, 3, 4, 5}});
  const RunResult r = run_program("qta_tim", dir, load(1) + "ca<Enter><dump>pa<Esc><Esc><Esc><Esc>");
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_NE(r.dumps[0].row(6).find(" p-Print    <esc> "), std::string::npos) << r.dumps[0].row(6);
  const std::string report = dir.read("report.txt");
  // r1 = 4 / 5 / 2 = .4 with se sqrt(1/5); r2 = -1 / 5 / 2 = -.1 with se sqrt(1.32/5).
  EXPECT_NE(report.find("LAG  CORR  S E"), std::string::npos);
  EXPECT_NE(report.find("  1  .400 .447"), std::string::npos) << report;
  EXPECT_NE(report.find("  2 -.100 .514"), std::string::npos) << report;
}

TEST(QtaTimSequencePlot, PrintedAtWidth79AndTheQuestionAbove120Cases) {
  TempDir dir;
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  std::vector<double> x;
  for (int i = 1; i <= 121; ++i) x.push_back(i % 10);
  write_columns(dir, {x});
  // 120 cases print at once; 121 ask, and "no" asks for the range again.
  const RunResult r = run_program("qta_tim", dir, load(1) + "t<F5>x<Enter><Ctrl-BS>120<Enter><dump><F5>x<Enter><Enter><dump>n" +
                                                      "<Enter><Ctrl-BS>3<Enter><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_FALSE(r.dumps[0].contains("Are you sure?"));
  EXPECT_NE(r.dumps[1].row(25).find("Are you sure? "), std::string::npos) << r.dumps[1].row(25);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("CASES:  from 1 to 120"), std::string::npos);
  EXPECT_NE(report.find("CASES:  from 1 to 3"), std::string::npos);
  // Case 5: frame at 9 and 79, axes at 20, 44 and 68, the value 8.3 after
  // column 9, the symbol at 21 + trunc(5 / step) with step 9 / 47 * 1.0001.
  const std::string v = "\xB3";
  const std::size_t at = report.find("\r\n      5 ");
  ASSERT_NE(at, std::string::npos);
  const std::string row = report.substr(at + 2, 79);
  EXPECT_EQ(row.substr(8, 1), v);
  EXPECT_EQ(row.substr(9, 8), "   5.000");
  EXPECT_EQ(row.substr(19, 1), v);
  EXPECT_EQ(row.substr(43, 1), v);
  EXPECT_EQ(row.substr(67, 1), v);
  EXPECT_EQ(row.substr(78, 1), v);
  const int column = 21 + static_cast<int>(std::trunc(5.0f / (9.0f / 47.0f * 1.0001f)));
  EXPECT_EQ(row.substr(static_cast<std::size_t>(column - 1), 1), "\xFE");
  EXPECT_NE(report.find("SEQUENCE PLOT OF SERIES"), std::string::npos);
}

// Case names widen the left margin (A = 6 + 4 = 10); 60 cases print in
// two blocks of 50 (page length 60 - 10), each with its heading.
TEST(QtaTimSequencePlot, PrintedWithCaseNamesInBlocks) {
  TempDir dir;
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  test::RawFixture fx;
  fx.names = {"V1"};
  fx.case_name_length = 6;
  for (int i = 1; i <= 60; ++i) {
    fx.rows.push_back({static_cast<double>(i % 7)});
    fx.case_names.push_back("c" + std::to_string(i));
  }
  dir.write("t.qta", test::raw_file_bytes(fx));
  const RunResult r = run_program("qta_tim", dir, load(1) + "t<F5>x<Enter><Enter><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const std::string report = dir.read("report.txt");
  std::size_t headings = 0;
  for (std::size_t at = report.find("SEQUENCE PLOT OF SERIES"); at != std::string::npos;
       at = report.find("SEQUENCE PLOT OF SERIES", at + 1))
    ++headings;
  EXPECT_EQ(headings, 2u);
  const std::size_t at = report.find("\r\n  c17   ");
  ASSERT_NE(at, std::string::npos) << report.substr(0, 2000);
  const std::string row = report.substr(at + 2, 80);
  EXPECT_EQ(row.substr(9, 1), "\xB3");   // the left frame at A = 10
  EXPECT_EQ(row.substr(10, 8), "   3.000");
  EXPECT_EQ(row.substr(20, 1), "\xB3");  // the left axis at A + 11
}

// More than 720 cases (360 a series with two) are refused with one
// "press any key": the text's own, not the shell's beside it.
TEST(QtaTimSequencePlot, DisplayOfTooManyCasesIsRefusedWithOnePrompt) {
  struct Case {
    bool two;
    const char* offered;
    const char* to;
  };
  for (const Case& c : {Case{true, "360", "361"}, Case{false, "720", "721"}}) {
    SCOPED_TRACE(c.to);
    TempDir dir;
    if (c.two) write_columns(dir, {wave(800, 0), wave(800, 1)});
    else write_columns(dir, {wave(800, 0)});
    const std::string choose = c.two ? "xy" : "x";
    const RunResult r = run_program("qta_tim", dir, load(1, c.two ? 2 : 0) + "t<F7>" + choose + "<Enter><dump><Ctrl-BS>" +
                                                         c.to + "<Enter><dump><Enter><Enter><Enter><dump><Esc><Esc><Esc><Esc><Esc>");
    ASSERT_GE(r.dumps.size(), 3u);
    EXPECT_NE(r.dumps[0].row(14).find(c.offered), std::string::npos) << r.dumps[0].row(14);
    const std::string refusal = r.dumps[1].row(25);
    EXPECT_EQ(refusal.rfind(" Max is 2*360 cases; press any key ...", 0), 0u) << refusal;
    EXPECT_EQ(refusal.find("Press any key"), std::string::npos) << refusal;
    EXPECT_TRUE(r.dumps[2].contains("TIME SERIES"));
  }
}

}  // namespace
}  // namespace qta
