// Whole runs of the time-series program, headless: the series input, the
// analysis menu's refusals of long series, the transformations screen's
// chart and statistics, and Save Series read back from disk.
#include <gtest/gtest.h>

#include <cmath>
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

// X = f(i) for cases 1..n, Y = 2 X.
void write_series(const TempDir& dir, int n, double (*f)(int)) {
  test::RawFixture fx;
  fx.names = {"X", "Y"};
  for (int i = 1; i <= n; ++i) fx.rows.push_back({f(i), 2 * f(i)});
  dir.write("t.qta", test::raw_file_bytes(fx));
}

// Opens t.qta and loads X (and Y, variable 2, when with_y) into the analysis menu.
std::string load_keys(bool with_y) {
  return std::string("<F1><Ctrl-BS>t.qta<Enter>x<BS>1<Enter>") + (with_y ? "yy<BS>2<Enter>" : "") + "<Enter>";
}

// Why the single-line frames of a screen are not whole, or empty: each
// frame line runs corner to corner, each row between has both borders, and
// no border piece stands outside a frame. The up and down arrows of a key
// hint may stand in a left border.
std::string frame_fault(const test::ScreenDump& d) {
  std::string rule;
  for (int k = 0; k < 78; ++k) rule += "─";
  bool inside = false;
  for (int r = 1; r <= 25; ++r) {
    std::string left = d.text(r, 1, 1);
    const std::string right = d.text(r, 80, 80), middle = d.text(r, 2, 79);
    if (inside && (left == "↑" || left == "↓")) left = "│";
    const std::string where = "row " + std::to_string(r) + ": " + d.row(r);
    if (left == "┌" || left == "└") {
      const bool top = left == "┌";
      if (top == inside) return where + " (a frame line out of turn)";
      if (right != (top ? "┐" : "┘") || middle != rule) return where + " (a broken frame line)";
      inside = top;
    } else if (inside) {
      const bool divider = left == "├";
      if (divider ? right != "┤" || middle != rule : left != "│" || right != "│") return where + " (a missing border)";
    } else if (left == "│" || left == "├" || right == "│" || right == "┤") {
      return where + " (a border outside a frame)";
    }
  }
  return inside ? "a frame without its bottom line" : "";
}

// The input-file panel writes whole rows: the frame ends above it and stays
// whole through an open, a refused name, the selection menu, a cancelled name
// entry and the way back from the analysis menu.
TEST(QtaTimRun, SeriesInputFrameStaysWholeAroundThePanel) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return static_cast<double>(i); });
  const std::vector<std::string> steps{
      "<dump>",                                     // no file yet
      "<F1><Ctrl-BS>t.qta<Enter><dump>",            // opened
      "<F8><dump>",                                 // the selection menu
      "<Esc><dump>",                                // selection off again
      "<F1><Ctrl-BS>nofile<Enter><dump>",           // the refusal, waiting
      "<Enter><dump>",                              // after it
      "<F1><Esc><dump>",                            // name entry cancelled
      "<F1><Ctrl-BS>t.qta<Enter>x<BS>1<Enter><Enter><Esc><dump>",  // back from the analysis menu
  };
  std::string keys;
  for (const std::string& s : steps) keys += s;
  const RunResult r = run_program("qta_tim", dir, keys + "<Esc><Esc>");
  ASSERT_GE(r.dumps.size(), steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(steps[k]);
    EXPECT_EQ(frame_fault(r.dumps[k]), "");
  }
  const test::ScreenDump& opened = r.dumps[1];
  EXPECT_EQ(opened.text(10, 1, 1), "└");
  EXPECT_NE(opened.row(11).find("F1 - data file:  t.qta"), std::string::npos) << opened.row(11);
  EXPECT_NE(opened.row(11).find("30c * 2v/N"), std::string::npos) << opened.row(11);
  EXPECT_NE(opened.row(15).find(" header of D A T A  file: t.qta"), std::string::npos) << opened.row(15);
  EXPECT_TRUE(r.dumps[4].contains("nofile.QTA"));
  const test::ScreenDump& back = r.dumps[7];
  EXPECT_NE(back.row(5).find("x - variable X:     1  X"), std::string::npos) << back.row(5);
  // The arrow hint of the series menu, in the input-field colour of the footer.
  const int field_colour = back.attribute(23, 3);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(steps[k]);
    EXPECT_EQ(r.dumps[k].text(5, 1, 1), "↑");
    EXPECT_EQ(r.dumps[k].text(6, 1, 1), "↓");
    EXPECT_EQ(r.dumps[k].text(7, 1, 1), "│");
    EXPECT_EQ(r.dumps[k].attribute(5, 1), field_colour);
    EXPECT_EQ(r.dumps[k].attribute(6, 1), field_colour);
  }
  EXPECT_NE(back.row(23).find("<cr> - continue to next menu"), std::string::npos) << back.row(23);
  EXPECT_EQ(r.exit_code, 211);
}

// Y's number is typed where "serX.bak" stood: the field shows no tail of it.
TEST(QtaTimRun, YNumberFieldClearsTheCopyName) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return static_cast<double>(i); });
  const RunResult r = run_program("qta_tim", dir, "<F1><Ctrl-BS>t.qta<Enter>x<BS>1<Enter>y<dump>y<dump><BS>2<Enter><dump>");
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0].text(7, 43, 50), "serX.bak");
  EXPECT_EQ(r.dumps[1].text(7, 43, 56), "1             ") << r.dumps[1].row(7);
  EXPECT_EQ(r.dumps[2].text(7, 43, 51), "   2  Y  ") << r.dumps[2].row(7);
}

TEST(QtaTimRun, FourierAndArimaRefuseSeriesLongerThan1024) {
  struct Case {
    int cases;
    bool with_y;
    bool fourier_refused;
    bool arima_refused;
  };
  for (const Case& c : {Case{1024, false, false, false}, Case{1025, false, true, true}, Case{1025, true, true, true},
                        Case{1024, true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.cases) + (c.with_y ? " X and Y" : " X"));
    TempDir dir;
    write_series(dir, c.cases, [](int i) { return static_cast<double>(i % 7); });
    // An accepted series opens the Fourier screen, which Escape leaves.
    const std::string leave_fourier = c.fourier_refused ? "<Enter>" : "<Esc>";
    const RunResult r = run_program("qta_tim", dir, load_keys(c.with_y) + "f<dump>" + leave_fourier + "a<dump><Enter><Esc><Esc><Esc><Esc>");
    EXPECT_EQ(shown(r, " max. is 1024 cases in Fourier series", 25), c.fourier_refused);
    EXPECT_EQ(shown(r, " max. is 1024 cases in series for ARIMA", 25), c.arima_refused);
    // The wait's own " Press any key... " follows the 40-character text, once.
    if (c.fourier_refused) {
      EXPECT_TRUE(shown(r, " max. is 1024 cases in Fourier series" + std::string(26, ' ') + " Press any key...", 25));
    }
    EXPECT_EQ(r.exit_code, 211);
  }
}

TEST(QtaTimRun, ConstantSeriesLiesOnRow22) {
  TempDir dir;
  write_series(dir, 30, [](int) { return 5.0; });
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "t<dump><Esc><Esc><Esc><Esc>");
  ASSERT_FALSE(r.dumps.empty());
  const test::ScreenDump& d = r.dumps[0];
  std::string marks;
  for (int i = 0; i < 30; ++i) marks += "\xE2\x96\xA0";  // the point character in UTF-8
  EXPECT_EQ(d.text(22, 2, 31), marks) << d.row(22);
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(d.row(row).find("\xE2\x96\xA0"), std::string::npos) << row;
  // Step 1 for a series without spread: scales 5 + 19 + 0.5 and 5 - 0.5.
  EXPECT_EQ(d.text(3, 2, 5), "24.5");
  EXPECT_EQ(d.text(23, 2, 4), "4.5");
  EXPECT_NE(d.row(24).find("mean =          5; std.dev.=          0"), std::string::npos) << d.row(24);
}

// A file of one or two cases is refused with the count of values kept, also
// when every case was kept; three values load.
TEST(QtaTimRun, TooShortASeriesSaysHowManyCasesWereAccepted) {
  struct Case {
    int cases;
    const char* shown;
  };
  for (const Case c : {Case{1, "    1 cases accepted"}, Case{2, "    2 cases accepted"}, Case{3, nullptr}}) {
    TempDir dir;
    write_series(dir, c.cases, [](int i) { return 1.0 * i; });
    const RunResult r = run_program("qta_tim", dir, load_keys(false) + "<dump><Esc><Esc><Esc><Esc><Esc>");
    ASSERT_FALSE(r.dumps.empty());
    const test::ScreenDump& d = r.dumps[0];
    if (c.shown) {
      EXPECT_NE(d.row(20).find(c.shown), std::string::npos) << c.cases << ": " << d.row(20);
      EXPECT_NE(d.row(25).find("press any key"), std::string::npos) << d.row(25);
    } else {
      EXPECT_TRUE(shown(r, "Analysis Selection")) << c.cases;
    }
  }
}

// The squares 1 .. 900 differenced at lag 1: 3, 5, .., 59 at places 2..30,
// mean 31, standard deviation (divisor n) 2 sqrt(70) = 16.733.
TEST(QtaTimRun, StatisticsAfterALagOneDifference) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return static_cast<double>(i * i); });
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "tc<Enter><dump>y<dump><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_NE(r.dumps[0].row(2).find("X(t):=X(t)-X(t-lag)  lag=1"), std::string::npos) << r.dumps[0].row(2);
  const std::string stats = r.dumps[1].row(24);
  EXPECT_NE(stats.find(";  N. of cases =   29 (2-30) mean =         31; std.dev.=      16.73"), std::string::npos)
      << stats;
}

// A refused transformation leaves its text on the prompt row after the
// redraw, until the next key; the series stays as it was.
TEST(QtaTimRun, RefusalsStayReadableAfterTheRedraw) {
  struct Case {
    const char* keys;
    const char* text;
  };
  const std::vector<Case> cases{
      {"l", " Invalid transformation (negative arg.) "},  // ln of -2 .. 2
      {"q", " Invalid transformation (negative arg.) "},  // square root
      {"s", " Invalid transformation (Std.Dv. = 0)   "},  // standardizing a constant
  };
  for (const Case& c : cases) {
    TempDir dir;
    const bool constant = std::string(c.keys) == "s";
    if (constant) write_series(dir, 5, [](int) { return 3.0; });
    else write_series(dir, 5, [](int i) { return i - 3.0; });
    const RunResult r = run_program("qta_tim", dir, load_keys(false) + "t" + c.keys + "<dump><Left><dump>");
    ASSERT_GE(r.dumps.size(), 2u) << c.keys;
    EXPECT_EQ(r.dumps[0].row(24).rfind(c.text, 0), 0u) << c.keys << ": " << r.dumps[0].row(24);
    EXPECT_NE(r.dumps[0].row(24).find(c.text + std::string("   ")), std::string::npos) << r.dumps[0].row(24);
    // The next key brings the statistics line back, the series unchanged.
    const std::string stats = constant ? ";  N. of cases =    5 (1-5) mean =          3; std.dev.=          0"
                                       : ";  N. of cases =    5 (1-5) mean =          0; std.dev.=      1.414";
    EXPECT_NE(r.dumps[1].row(24).find(stats), std::string::npos)
        << c.keys << ": " << r.dumps[1].row(24);
  }
}

// A lag outside its range is answered beside the field and asked again.
TEST(QtaTimRun, LagOutOfRangeIsShownBesideTheField) {
  TempDir dir;
  write_series(dir, 10, [](int i) { return static_cast<double>(i * i); });
  // Integration of an undifferenced series has no lag above 0; a difference has none beyond n - 2.
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "ti<Enter><dump><Esc>c<Ctrl-BS>9<Enter><dump>");
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(24, 1, 21), "lag=1     TOO  LARGE ") << r.dumps[0].row(24);
  EXPECT_NE(r.dumps[1].row(24).find(" TOO  LARGE "), std::string::npos) << r.dumps[1].row(24);
}

// A lag of 0 lies inside the range but is no lag: " TOO  SMALL " beside the
// field, which stands through the next keys until Enter; the lag offered
// again then runs.
TEST(QtaTimRun, LagZeroIsAnsweredTooSmallBesideTheField) {
  for (const char* item : {"c", "i"}) {
    SCOPED_TRACE(item);
    TempDir dir;
    write_series(dir, 10, [](int i) { return static_cast<double>(i * i); });
    // Integration needs a differenced series: first a difference at lag 1.
    const std::string before = std::string(item) == "i" ? "tc<Enter>y" : "t";
    const RunResult r = run_program("qta_tim", dir, load_keys(false) + before + item + "<Ctrl-BS>0<Enter><dump>2<dump>" +
                                                        "<Ctrl-BS>1<Enter><dump><Esc><Esc><Esc><Esc><Esc>");
    ASSERT_GE(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0].text(24, 1, 21), "lag=1     TOO  SMALL ") << r.dumps[0].row(24);
    EXPECT_EQ(r.dumps[1].text(24, 1, 21), "lag=2     TOO  SMALL ") << r.dumps[1].row(24);
    EXPECT_NE(r.dumps[2].row(2).find(std::string(item) == "c" ? "X(t):=X(t)-X(t-lag)  lag=1" : "X(t):=X(t)+X(t-lag)  lag=1"),
              std::string::npos)
        << r.dumps[2].row(2);
    EXPECT_EQ(r.dumps[2].row(24).find("TOO"), std::string::npos) << r.dumps[2].row(24);
  }
}

// The Daniell half-lengths (1, 2, 1 for three passes) stand where their
// fields edit them: nothing moves while the first and then the second is
// asked.
TEST(QtaTimRun, DaniellHalfLengthsStayInTheirColumns) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return static_cast<double>(i % 5); });
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "td3<Enter><dump><Enter><dump><Esc><Esc><Esc><Esc><Esc>");
  ASSERT_GE(r.dumps.size(), 2u);
  for (const test::ScreenDump& d : {r.dumps[0], r.dumps[1]})
    EXPECT_EQ(d.text(24, 1, 43), "passes; window's half-lengths: 1   2   1   ") << d.row(24);
}

// With a disk report, a transformation logs its formula line and then the
// statistics line of the series after it.
TEST(QtaTimRun, TransformationLogsTheStatisticsAfterItsFormula) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return static_cast<double>(i * i); });
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "tc<Enter>y<Esc><Esc><Esc><Esc>y");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  const std::string report = dir.read("report.txt");
  const std::size_t formula = report.find("X(t):=X(t)-X(t-lag)  lag=1");
  ASSERT_NE(formula, std::string::npos) << report;
  const std::size_t stats = report.find("X: X       ;  N. of cases =   29 (2-30) mean =         31; std.dev.=      16.73");
  ASSERT_NE(stats, std::string::npos) << report;
  EXPECT_GT(stats, formula);
}

// The number after a label in a statistics line, read as it stands.
double number_after(const std::string& line, const std::string& label) {
  const std::size_t at = line.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(line.substr(at + label.size()));
}

// The statistics line at its longest: an 8-character name, the range
// (1000-4320) and both values in exponent form, the mean negative. The
// line fits the report's 79 columns with every digit whole, on the screen
// and in the report alike. X(t) = -t*t differenced at lag 999 is
// -1998 t + 999^2 over t = 1000..4320: mean -1998 * 2660 + 998001 =
// -4316679, SD 1998 sqrt((3321^2 - 1) / 12) = 1915462.8.
TEST(QtaTimRun, LongestStatisticsLineKeepsEveryDigit) {
  TempDir dir;
  test::RawFixture fx;
  fx.names = {"NEGSQUAR"};
  for (int i = 1; i <= 4320; ++i) fx.rows.push_back({-static_cast<double>(i) * i});
  dir.write("t.qta", test::raw_file_bytes(fx));
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "tc<Ctrl-BS>999<Enter>y<dump><Esc><Esc><Esc><Esc>y");
  ASSERT_FALSE(r.dumps.empty());
  const std::string screen = r.dumps[0].row(24);
  const std::string head = "X: NEGSQUAR;  N. of cases = 3321 (1000-4320) mean =";
  ASSERT_EQ(screen.rfind(head, 0), 0u) << screen;
  const std::vector<std::string> report = test::report_lines(dir.read("report.txt"));
  const std::size_t at = test::line_index(report, head);
  ASSERT_NE(at, std::string::npos);
  const std::string line = report[at];
  EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(screen.substr(0, screen.find_last_not_of(' ') + 1), line);
  // Rounded to the digits shown (three here), not cut.
  EXPECT_NEAR(number_after(line, "mean ="), -4316679.0, 5.0e3) << line;
  EXPECT_NEAR(number_after(line, "std.dev.="), 1915462.8, 5.0e3) << line;
  EXPECT_EQ(line.back(), '6') << line;  // the exponent's last digit
}

// Values of 1E30 print whole: the sequence plot's value margin takes the
// exponent form in its eight columns, and the trend's formula line gives
// a and b in seven significant digits. X(t) = 1E30 + 1E28 t is its own
// trend line: a = 1E30, b = 1E28.
TEST(QtaTimRun, WideValuesStayWholeInThePrintedLines) {
  TempDir dir;
  write_series(dir, 30, [](int i) { return 1.0e30 + 1.0e28 * i; });
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "t<F5>x<Enter><Enter>t<dump>y<Esc><Esc><Esc><Esc>y");
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  const std::vector<std::string> report = test::report_lines(dir.read("report.txt"));
  for (const std::string& line : report) EXPECT_LE(line.size(), 79u) << line;
  // The first plotted case: 1.01E30 in the value margin.
  const std::size_t head = test::line_index(report, "SEQUENCE PLOT OF SERIES");
  ASSERT_NE(head, std::string::npos);
  const std::size_t first = test::line_index(report, "1.01e+30", head);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(report[first].find("   1 "), std::string::npos) << report[first];
  const std::size_t formula = test::line_index(report, "X(t):=X(t)-[a+b*t]  a=");
  ASSERT_NE(formula, std::string::npos);
  const std::string& line = report[formula];
  EXPECT_NEAR(number_after(line, "a=") / 1.0e30, 1.0, 1e-5) << line;
  EXPECT_NEAR(number_after(line, " b=") / 1.0e28, 1.0, 1e-4) << line;
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_NE(r.dumps[0].row(2).find(line), std::string::npos) << r.dumps[0].row(2);
}

// The bundled passengers as the README walks them: ln, then differences at
// lags 1 and 12. A reference package's mean and SD (divisor n) of the
// result over cases 14-144: 0.000290880 and 0.0456730.
TEST(QtaTimRun, PassengersStatisticsLineWholeOnScreenAndInTheReport) {
  TempDir dir;
  dir.write("t.qta", test::example_bytes("AIRPASS.QTA"));
  test::send_output_to_disk(dir, test::built_program("qta_tim"));
  const RunResult r = run_program("qta_tim", dir, "<F1><Ctrl-BS>t.qta<Enter>x<BS>3<Enter><Enter>tly<dump>c<Enter>yc"
                                                  "<Ctrl-BS>12<Enter>y<dump><Esc><Esc><Esc><Esc>y");
  ASSERT_GE(r.dumps.size(), 2u);
  const std::vector<std::string> report = test::report_lines(dir.read("report.txt"));
  struct Step {
    std::string range;
    double mean, sd;
  };
  const std::vector<Step> steps{{"144 (1-144)", 5.542176, 0.4399209}, {"131 (14-144)", 0.000290880, 0.0456730}};
  std::size_t from = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(steps[k].range);
    const std::string screen = r.dumps[k].row(24);
    const std::string head = "X: PASSENG ;  N. of cases =  " + steps[k].range;
    ASSERT_EQ(screen.rfind(head, 0), 0u) << screen;
    from = test::line_index(report, head, from);
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(screen.substr(0, screen.find_last_not_of(' ') + 1), report[from]);
    EXPECT_LE(report[from].size(), 79u);
    // Four significant digits, rounded.
    EXPECT_NEAR(number_after(report[from], "mean ="), steps[k].mean, steps[k].mean * 5.0e-4) << report[from];
    EXPECT_NEAR(number_after(report[from], "std.dev.="), steps[k].sd, steps[k].sd * 5.0e-4) << report[from];
    const std::size_t sd_at = report[from].find("std.dev.=");
    EXPECT_EQ(report[from].size() - report[from].find_first_not_of(' ', sd_at + 9), k == 0 ? 6u : 7u) << report[from];
    ++from;
  }
}

// Ten values offer lags up to 7: 8 leaves fewer than three pairs and 0 is
// below the first lag; both are answered beside the field and asked again.
TEST(QtaTimRun, CorrelogramLagOutsideItsRangeIsAnswered) {
  TempDir dir;
  write_series(dir, 10, [](int i) { return static_cast<double>(i % 3); });
  const RunResult r = run_program("qta_tim", dir, load_keys(false) + "ca<dump><Ctrl-BS>8<Enter><dump><Ctrl-BS>0<Enter><dump>");
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0].text(20, 5, 18), "maximum lag: 7") << r.dumps[0].row(20);
  EXPECT_EQ(r.dumps[1].text(20, 23, 34), " TOO  LARGE ") << r.dumps[1].row(20);
  EXPECT_EQ(r.dumps[2].text(20, 23, 34), " TOO  SMALL ") << r.dumps[2].row(20);
  EXPECT_EQ(r.dumps[2].text(20, 5, 16), "maximum lag:") << r.dumps[2].row(20);
}

TEST(QtaTimRun, SaveSeriesRefusesTheInputFileThenWritesASeparateFile) {
  TempDir dir;
  write_series(dir, 20, [](int i) { return static_cast<double>(i) / 4; });
  const std::string keys = load_keys(false) + "ss1<Enter><Ctrl-BS>quarter<Enter>f<dump><Enter>" +
                           "<Ctrl-BS>t.qta<Enter><dump><Enter><Ctrl-BS>q.qta<Enter><Enter><dump><Esc><Esc><Esc><Esc>";
  const RunResult r = run_program("qta_tim", dir, keys);
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_NE(r.dumps[0].row(10).find("1  quarter"), std::string::npos) << r.dumps[0].row(10);
  EXPECT_NE(r.dumps[0].row(12).find("SEPARATE"), std::string::npos) << r.dumps[0].row(12);
  EXPECT_TRUE(shown(r, " Do not overwrite input file !", 25));
  ASSERT_TRUE(dir.exists("q.qta"));
  const std::string bytes = dir.read("q.qta");
  const test::ParsedDataFile p = test::parse_data_file(bytes);
  EXPECT_EQ(p.cases, 20);
  EXPECT_EQ(p.variables, 1);
  EXPECT_EQ(p.section[2], " quarter");
  std::string values;
  for (int i = 1; i <= 20; ++i) values += test::f32(static_cast<float>(i) / 4);
  EXPECT_EQ(bytes.substr(bytes.size() - 80), values);
  EXPECT_EQ(dir.read("t.qta").substr(0, 8), std::string("QTA ") + test::le32(-9876).substr(0, 4));
}

}  // namespace
}  // namespace qta
