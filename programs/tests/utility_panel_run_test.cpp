// The utilities of every module, driven headless through a module on the
// bare frame: the F9 panel, the DOS command, the directory browser and the
// macro list.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

RunResult run_probe(const TempDir& dir, const std::string& keys,
                    const std::map<std::string, std::string>& environment = {}) {
  return test::run_headless(test::built_program("qta_frame_probe"), {"8"}, dir, keys, environment);
}

std::string conf_field(const TempDir& dir, int line, int first, int last) {
  std::string f = dir.read("conf_qta").substr(static_cast<std::size_t>((line - 1) * 81 + first - 1),
                                              static_cast<std::size_t>(last - first + 1));
  return f.substr(f.find_first_not_of(' '));
}

TEST(UtilityPanelRun, PanelLayoutAndOutputSwitchedRoundToOff) {
  TempDir dir;
  RunResult r = run_probe(dir, "<F9><dump><F4><dump><F4><F4><dump><Enter><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 4u);
  const auto& panel = r.dumps[0];
  EXPECT_EQ(panel.text(10, 59, 69), " M O U S E ");
  EXPECT_EQ(panel.text(16, 58, 70), " M A C R O S ");
  EXPECT_EQ(panel.text(20, 60, 68), " S T O P ");
  EXPECT_EQ(panel.text(24, 67, 78), " <cr>/<esc> ");
  EXPECT_EQ(panel.text(17, 50, 78), "<Ctrl+Home> - record macro   ");
  EXPECT_EQ(panel.text(21, 50, 77), "<Ctrl>C, <Ctrl+Break> - stop");
  EXPECT_EQ(panel.text(2, 50, 67), "F1  - Quick Editor");
  // A single frame over columns 48 to 79; column 80 is the screen below.
  EXPECT_EQ(panel.text(1, 48, 48) + panel.text(1, 79, 80), "┌┐ ");
  EXPECT_EQ(panel.text(10, 48, 48) + panel.text(10, 79, 80), "├┤ ");
  EXPECT_EQ(panel.text(24, 48, 48) + panel.text(24, 79, 80), "└┘ ");
  EXPECT_EQ(panel.text(4, 64, 70), "OFF    ");
  EXPECT_EQ(panel.text(5, 70, 76), " OFF   ");
  EXPECT_EQ(r.dumps[1].text(4, 64, 70), "DISK   ");
  EXPECT_EQ(r.dumps[2].text(4, 64, 70), "OFF    ");
  // Back to where it started: nothing opened, the screen as before.
  EXPECT_EQ(r.dumps[3].text(1, 2, 12), "frame probe");
  EXPECT_EQ(r.dumps[3].text(4, 64, 70), std::string(7, ' '));
  EXPECT_EQ(conf_field(dir, 5, 6, 10), "1");
}

TEST(UtilityPanelRun, ReportStyleNeedsAnOutput) {
  TempDir dir;
  RunResult r = run_probe(dir, "<F9><F5><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_EQ(r.dumps[0].text(5, 70, 76), " OFF   ");
  EXPECT_EQ(conf_field(dir, 5, 26, 30), "1");
}

TEST(UtilityPanelRun, ValuesStandWholeWhileAnOptionIsRefused) {
  TempDir dir;
  // The probe leaves F10 unavailable. Moving the highlight redraws the F4
  // and F5 items, whose trailing blanks reach the first cell of each value.
  RunResult r = run_probe(dir, "<F9><F4><F5><F5><F10><dump>x<dump><F4><F4><Enter><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {  // during the message, and after it
    const auto& d = r.dumps[k];
    EXPECT_EQ(d.text(4, 50, 70), "F4  - output: DISK   ");
    EXPECT_EQ(d.text(5, 50, 75), "F5  - report style: MEDIUM");
  }
  EXPECT_EQ(r.dumps[0].text(25, 1, 31), " This option not available now ");
}

TEST(UtilityPanelRun, DosCommandRunsTheTypedLine) {
  TempDir dir;
  RunResult r = run_probe(dir, "<F9><F8><dump>echo made > made.txt<Enter><dump>x<Esc><Esc>",
                          {{"COMSPEC", "/bin/sh"}});
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0].text(24, 4, 4), ">");
  EXPECT_EQ(r.dumps[0].text(25, 6, 26), "     Type DOS command");
  EXPECT_EQ(r.dumps[1].text(25, 1, 15), " press any key ");
  EXPECT_EQ(dir.read("made.txt"), "made\n");
}

TEST(UtilityPanelRun, BrowserBoxFitsItsNames) {
  for (int names : {7, 200}) {
    TempDir dir;
    for (int i = 0; i < names; ++i) dir.write("f" + std::to_string(1000 + i) + ".qta", "x");
    // The view prompt's field holds "*.qta"; F1 lists the matching files,
    // Esc leaves the list and the prompt.
    RunResult r = run_probe(dir, "f<F1><dump><Esc><Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211) << names;
    ASSERT_GE(r.dumps.size(), 1u);
    const int height = names == 7 ? 4 : 25;
    const int top = 26 - height;
    EXPECT_EQ(r.dumps[0].text(top, 1, 1), "╔") << names;
    EXPECT_EQ(r.dumps[0].text(25, 1, 1), "╚") << names;
    EXPECT_TRUE(r.dumps[0].text(top + 1, 2, 14).find("f1000.qta") != std::string::npos) << names;
  }
}

// Names without an extension are listed as they are; the one picked goes to
// the field with a closing dot, so that the entry adds no default extension,
// and the file opens.
TEST(UtilityPanelRun, BrowserShowsNamesWithoutExtensionAsTheyAre) {
  TempDir dir;
  dir.write("aaa", test::example_bytes("LONGLEY.QTA"));
  ASSERT_EQ(test::run_program("qta_reg", dir, "<Esc>").exit_code, 211);  // leaves conf_qta
  ASSERT_TRUE(dir.exists("conf_qta"));
  // A name without an extension ("x") makes the browser list every name.
  RunResult r = test::run_program("qta_reg", dir, "<F1>x<F1><dump><Enter><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  const test::ScreenDump* list = nullptr;
  int row = 0;
  for (int k = 1; k <= 25 && !list; ++k)
    if (r.dumps[0].text(k, 1, 1) == "║") list = &r.dumps[0], row = k;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(row, 2, 27), "aaa          conf_qta     ");
  EXPECT_EQ(r.dumps[1].text(14, 4, 25), "F1 - data file:  aaa. ");
  EXPECT_EQ(r.dumps[1].text(14, 66, 75), "16c * 7v/E");
  if (::testing::Test::HasFailure()) test::print_dumps(r);
}

TEST(UtilityPanelRun, MacroListShowsEachMacroOrNotDefined) {
  TempDir dir;
  dir.write("qtaAlt01.mac", std::string(63, 'a'));
  dir.write("qtaAlt02.mac", std::string(200, 'b'));
  // Macro 2 takes three rows, so the last one goes to a second page.
  RunResult r = run_probe(dir, "<Ctrl-End><dump>m<dump>x<Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  const auto& list = r.dumps[0];
  EXPECT_EQ(list.text(1, 37, 44), " MACROS ");
  EXPECT_EQ(list.text(4, 3, 15), "<Alt> F1  = a");
  EXPECT_EQ(list.text(6, 3, 15), "<Alt> F2  = b");
  EXPECT_EQ(list.text(8, 3, 3 + 75), std::string(76, 'b'));
  EXPECT_EQ(list.text(10, 3, 63), std::string(61, 'b'));
  EXPECT_EQ(list.text(12, 3, 33), "<Alt> F3  = ▄▄▄ not defined ▄▄▄");
  EXPECT_EQ(list.text(25, 1, 6), " More ");
  const auto& second = r.dumps[1];
  EXPECT_EQ(second.text(4, 3, 12), "<Alt> F9  ");
  EXPECT_EQ(second.text(5, 3, 5), "───");  // rows of the second page are underlined
  EXPECT_EQ(second.text(6, 3, 12), "<Alt> F10 ");
  EXPECT_EQ(second.text(25, 1, 15), " press any key ");
}

}  // namespace
}  // namespace qta
