// The report destination set with F4 on the input-file panel during a
// session (not taken from conf_qta at start-up): each program asks for the
// report file at its first analysis and writes the report there; set back to
// OFF, nothing is asked and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::line_index;
using test::print_dumps;
using test::report_lines;
using test::run_program;

constexpr const char* kNamePrompt = " Enter name of output for PRINTER";

// conf_qta of a first run, with the report style SHORT and the output left OFF.
void use_short_style(const TempDir& dir, const std::string& program) {
  const RunResult first = run_program(program, dir, "<Esc>");
  ASSERT_EQ(first.exit_code, 211);
  std::string conf = dir.read("conf_qta");
  ASSERT_GE(conf.size(), 5u * 81);
  conf.replace(4 * 81 + 25, 5, "    2");
  dir.write("conf_qta", conf);
}

// The files in the directory besides those of the headless harness.
std::set<std::string> file_names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  for (const char* harness : {"keys.txt", "keys.txt.pos", "screen.txt", "stderr.txt"}) names.erase(harness);
  return names;
}

struct PanelCase {
  const char* program;
  const char* data;
  std::string to_dialog;  // from the start to the report file's name, shown
  std::string after;      // the rest of the session
  std::vector<std::string> lines;  // report lines, in order
};

// The first name asked is typed over with rep.d, its header accepted.
// Reference values: Longley's intercept -3482258.63 (EMPLOYED in thousands
// here); the logit of CASE on SPONTAN and INDUCED, deviances 279.61 against
// 316.17 for the intercept alone; ln of the airline passengers, mean
// 5.542176 and SD (divisor n) 0.4399209.
const std::vector<PanelCase>& panel_cases() {
  static const std::vector<PanelCase> cases{
      {"qta_tim", "AIRPASS.QTA", "<F1><Ctrl-BS>AIRPASS.QTA<Enter><F4>x<BS>3<Enter><Enter><dump>", "tly<Esc><Esc><Esc><Esc>y",
       {"data file: AIRPASS.QTA   [ 144 cases with 3 variables ]", "SERIES:", "X:   3   PASSENG ; MD = -9999.00",
        "X(t):=ln(X(t))", "X: PASSENG ;  N. of cases =  144 (1-144) mean =     5.542; std.dev.=    0.4399"}},
      {"qta_reg", "LONGLEY.QTA", "<F1>LONGLEY.QTA<Enter><F4>v1-7<Enter><Enter><dump>",
       "<Enter>v7<Enter>1-6<Enter><Enter><Esc><Esc><Esc><Esc>",
       {"data file: LONGLEY.QTA   [ 16 cases with 7 variables ]", "Dependent Variable: EMPLOYED",
        "Intercept:   -3482.258635"}},
      {"qta_nln", "INFERT.QTA", "<F1>INFERT.QTA<Enter><F4>lv6 4<Enter>p5<Enter><Enter><dump>",
       "<Enter><Enter><Esc><Esc><Esc><Esc><Esc>",
       {"data file: INFERT.QTA   [ 248 cases with 8 variables ]", "Logistic regression (logit)",
        "-2*log(Likelihood):for this model = 279.6120  intercept only: 316.1711"}},
      {"qta_non", "CARS.QTA", "<F1>CARS.QTA<Enter><F4>d<dump>", "v1<Enter><Enter><Esc><Esc><Esc><Esc><Esc><Esc>",
       {"data file: CARS.QTA   [ 32 cases with 6 variables ]", "VARIABLE  LIST and missing data values:",
        "   1 CYL      (  -9999.)"}},
      {"qta_tab", "CARS.QTA", "<F1>CARS.QTA<Enter><F4>cl2<Enter>1<Enter><Enter><Enter><dump>", "<Esc><Esc><Esc><Esc><Esc>",
       {"data file: CARS.QTA   [ 32 cases with 6 variables ]", "VARIABLE  LIST and missing data values:",
        "   2 GEAR     (  -9999.)"}},
      {"qta_anl", "FAITHFUL.QTA", "<F1>FAITHFUL.QTA<Enter><F4>l2<Enter><Enter><dump>", "pa<Esc><Esc><Esc><Esc><Esc>",
       {"data file: FAITHFUL.QTA   [ 272 cases with 2 variables ]", "Stem and Leaf Diagram", "of WAITING"}},
  };
  return cases;
}

// A run of the case's session from its start: the name asked at the first
// analysis is rep.d, and rep.d holds the case's report lines in order.
void expect_report_asked_and_written(const TempDir& dir, const PanelCase& c) {
  const RunResult r = run_program(c.program, dir, c.to_dialog + "<Ctrl-BS>rep.d<Enter><Enter>" + c.after);
  EXPECT_EQ(r.exit_code, 211) << r.error_output;
  ASSERT_FALSE(r.dumps.empty());
  EXPECT_TRUE(r.dumps[0].contains(kNamePrompt));
  ASSERT_TRUE(dir.exists("rep.d"));
  const std::vector<std::string> lines = report_lines(dir.read("rep.d"));
  std::size_t at = 0;
  for (const std::string& text : c.lines) {
    at = line_index(lines, text, at);
    EXPECT_NE(at, std::string::npos) << text;
    if (at == std::string::npos) break;
  }
  if (::testing::Test::HasFailure()) print_dumps(r);
}

TEST(PanelReportOutputRun, DiskSetOnThePanelAsksTheNameAndWritesTheReport) {
  for (const PanelCase& c : panel_cases()) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    dir.write(c.data, test::example_bytes(c.data));
    use_short_style(dir, c.program);
    expect_report_asked_and_written(dir, c);
  }
}

// DISK set on the panel and the program left before any analysis: no report
// file was ever named, so conf_qta carries DISK with a blank report line. The
// next start cannot continue a report and says so on its panel: OFF, nothing
// asked, no file. F4 there asks for the name at the first analysis as usual.
TEST(PanelReportOutputRun, DiskLeftWithoutAReportIsOffAtTheNextStart) {
  for (const PanelCase& c : panel_cases()) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    dir.write(c.data, test::example_bytes(c.data));
    use_short_style(dir, c.program);
    const std::string data_name = std::string(c.program) == "qta_tim" ? std::string("<Ctrl-BS>") + c.data : c.data;
    const RunResult first = run_program(c.program, dir, "<F1>" + data_name + "<Enter><F4><dump><Esc>");
    EXPECT_EQ(first.exit_code, 211) << first.error_output;
    ASSERT_FALSE(first.dumps.empty());
    EXPECT_TRUE(first.dumps[0].contains("F4 - printer:    DISK"));
    const std::string conf = dir.read("conf_qta");
    ASSERT_EQ(conf.size(), 7u * 81);
    EXPECT_EQ(test::conf_field(conf, 5, 6, 10), "2");
    EXPECT_EQ(test::conf_field(conf, 7, 1, 40), "");
    const std::set<std::string> before = file_names(dir);

    const RunResult second = run_program(c.program, dir, "<dump><Esc>");
    EXPECT_EQ(second.exit_code, 211) << second.error_output;
    ASSERT_FALSE(second.dumps.empty());
    EXPECT_TRUE(second.dumps[0].contains("F4 - printer:    OFF"));
    for (const test::ScreenDump& d : second.dumps) EXPECT_FALSE(d.contains(kNamePrompt));
    EXPECT_EQ(file_names(dir), before);
    EXPECT_EQ(test::conf_field(dir.read("conf_qta"), 5, 6, 10), "1");
    EXPECT_EQ(dir.read("conf_qta").size(), 6u * 81);
    if (::testing::Test::HasFailure()) {
      print_dumps(first);
      print_dumps(second);
    }

    expect_report_asked_and_written(dir, c);
  }
}

// A disk report, then F4 cycled on to the printer and the program left before
// printing: conf_qta holds the printer with the report's name on its line. The
// next start prints to the printer, never over the report.
TEST(PanelReportOutputRun, PrinterChosenAfterADiskReportLeavesTheReportAlone) {
  const PanelCase& c = panel_cases()[1];
  ASSERT_EQ(std::string(c.program), "qta_reg");
  TempDir dir;
  dir.write(c.data, test::example_bytes(c.data));
  use_short_style(dir, c.program);
  expect_report_asked_and_written(dir, c);
  const std::string report = dir.read("rep.d");

  const RunResult second = run_program(c.program, dir, "<F4><dump><Esc>");
  EXPECT_EQ(second.exit_code, 211) << second.error_output;
  ASSERT_FALSE(second.dumps.empty());
  EXPECT_TRUE(second.dumps[0].contains("F4 - printer:    ON"));
  EXPECT_EQ(test::conf_field(dir.read("conf_qta"), 5, 6, 10), "3");

  const RunResult third = run_program(c.program, dir, "<F1>LONGLEY.QTA<Enter>v1-7<Enter><Enter><Enter>v7<Enter>1-6<Enter><Enter><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(third.exit_code, 211) << third.error_output;
  EXPECT_EQ(dir.read("rep.d"), report);
  ASSERT_TRUE(dir.exists("qta.prn"));
  EXPECT_NE(dir.read("qta.prn").find("Intercept:   -3482.258635"), std::string::npos);
  if (::testing::Test::HasFailure()) print_dumps(third);
}

// The same two starts from the main menu, which keeps conf_qta between them.
TEST(PanelReportOutputRun, DiskLeftWithoutAReportIsOffWhenStartedFromTheMenu) {
  TempDir dir;
  dir.write("LONGLEY.QTA", test::example_bytes("LONGLEY.QTA"));
  const RunResult r = test::run_headless(test::built_program("qta"), {}, dir,
                                         "2<F1>LONGLEY.QTA<Enter><F4><dump><Esc>2<dump><Esc><Esc>",
                                         {{"PATH", "/usr/bin:/bin"}});
  EXPECT_EQ(r.exit_code, 0) << r.error_output;
  const test::ScreenDump* set = test::find_dump(r, "F4 - printer:    DISK");
  ASSERT_NE(set, nullptr);
  const test::ScreenDump* next = test::find_dump(r, "F4 - printer:", static_cast<std::size_t>(set - r.dumps.data()) + 1);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->contains("F4 - printer:    OFF"));
  EXPECT_TRUE(next->contains("LONGLEY.QTA"));
  EXPECT_EQ(test::conf_field(dir.read("conf_qta"), 5, 6, 10), "1");
  if (::testing::Test::HasFailure()) print_dumps(r);
}

constexpr const char* kLoadPassengers = "<F1><Ctrl-BS>AIRPASS.QTA<Enter>x<BS>3<Enter>";

// F4 round to OFF before the load: no name is asked, no file is written.
// Set back to OFF after a report was begun: a second load and a
// transformation add nothing to it.
TEST(PanelReportOutputRun, TimeSeriesOutputBackToOffWritesNothing) {
  {
    TempDir dir;
    dir.write("AIRPASS.QTA", test::example_bytes("AIRPASS.QTA"));
    use_short_style(dir, "qta_tim");
    const std::set<std::string> before = file_names(dir);
    const RunResult r = run_program("qta_tim", dir, std::string(kLoadPassengers) + "<F4><F4><F4><Enter>tly<dump>"
                                                                                    "<Esc><Esc><Esc><Esc>y");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    for (const test::ScreenDump& d : r.dumps) EXPECT_FALSE(d.contains(kNamePrompt));
    EXPECT_EQ(file_names(dir), before);
  }
  {
    TempDir dir;
    dir.write("AIRPASS.QTA", test::example_bytes("AIRPASS.QTA"));
    use_short_style(dir, "qta_tim");
    const RunResult r = run_program("qta_tim", dir, std::string(kLoadPassengers) + "<F4><Enter><Ctrl-BS>rep.d<Enter><Enter>"
                                                    "<Esc><F4><F4><Enter>tly<Esc><Esc><Esc><Esc>y");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    const std::vector<std::string> lines = report_lines(dir.read("rep.d"));
    const std::size_t series = line_index(lines, "SERIES:");
    ASSERT_NE(series, std::string::npos);
    EXPECT_EQ(line_index(lines, "SERIES:", series + 1), std::string::npos);
    EXPECT_EQ(line_index(lines, "X(t):=ln(X(t))"), std::string::npos);
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

// F5 (print) on the transformations screen with the output OFF: the shell's
// message and the utility panel; DISK chosen there asks for the report file
// and the plot is printed into it. Left OFF, nothing is printed. The first
// and last passenger counts are 112 and 432.
TEST(PanelReportOutputRun, TimeSeriesPrintWithOutputOffOffersTheUtilityPanel) {
  {
    TempDir dir;
    dir.write("AIRPASS.QTA", test::example_bytes("AIRPASS.QTA"));
    const RunResult r = run_program("qta_tim", dir, std::string(kLoadPassengers) + "<Enter>t<F5><dump><Enter><F4><Enter>"
                                                    "<dump><Ctrl-BS>plot.d<Enter><Enter>x<Enter><Enter>y"
                                                    "<Esc><Esc><Esc><Esc>y");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    ASSERT_GE(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0].row(25).substr(0, 28), " Set printer (or disk file) ") << r.dumps[0].row(25);
    EXPECT_TRUE(r.dumps[1].contains("F4  - output: DISK"));
    EXPECT_TRUE(r.dumps[1].contains(kNamePrompt));
    const std::vector<std::string> lines = report_lines(dir.read("plot.d"));
    const std::size_t head = line_index(lines, "SEQUENCE PLOT OF SERIES");
    ASSERT_NE(head, std::string::npos);
    const std::size_t first = line_index(lines, "      1 \xB3 112.000", head);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(line_index(lines, "    144 \xB3 432.000", first), std::string::npos);
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
  {
    TempDir dir;
    dir.write("AIRPASS.QTA", test::example_bytes("AIRPASS.QTA"));
    const RunResult r = run_program("qta_tim", dir, std::string(kLoadPassengers) + "<Enter>t<F5><Enter><Enter><dump>"
                                                    "<Esc><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211) << r.error_output;
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_FALSE(r.dumps[0].contains("print sequence plot of series"));
    EXPECT_FALSE(dir.exists("noname.d"));
    if (::testing::Test::HasFailure()) print_dumps(r);
  }
}

}  // namespace
}  // namespace qta
