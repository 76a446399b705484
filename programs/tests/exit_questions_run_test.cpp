// Leaving qta_anl, qta_reg and qta_tab with a case-selection condition in
// force: which of them asks to save it, for a condition that was changed and
// not saved, one saved since, and one loaded from its file.
#include <gtest/gtest.h>

#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

constexpr const char* kQuestion = " Do you want to save the selection conditions? (Y/N)";
constexpr const char* kOpen = "<F1>d.qta<Enter>";
// The panel offers to save an edited condition at once; 'n' or 'y' answers it.
constexpr const char* kEdit = "<F8>ev1>100<Enter>y";
constexpr const char* kSave = "ycond.s<Enter>kept<Enter> ";

enum class Condition { kChanged, kSaved, kLoaded };

// Runs the program up to its exit key; true when it then asks question 9.
bool asks_on_leaving(const std::string& program, Condition condition, bool disk_output) {
  TempDir dir;
  dir.write("d.qta", test::example_bytes("LONGLEY.QTA"));
  if (disk_output) test::send_output_to_disk(dir, test::built_program(program));
  std::string setup = std::string(kOpen) + kEdit;
  if (condition == Condition::kChanged) setup += "n";
  if (condition != Condition::kChanged) setup += kSave;
  if (condition == Condition::kLoaded) {
    // The condition saved by a first run is loaded by a second.
    RunResult first = test::run_program(program, dir, setup + "<Esc>n<Esc><Esc>");
    EXPECT_EQ(first.exit_code, 211);
    EXPECT_TRUE(dir.exists("cond.s"));
    setup = std::string(kOpen) + "<F8>lcond.s<Enter>";
  }
  // Nothing is dumped before the exit key: a dump means the program waits
  // for an answer after it.
  RunResult r = test::run_program(program, dir, setup + "<Esc><dump>n<Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  if (condition == Condition::kSaved) {
    EXPECT_TRUE(dir.exists("cond.s"));
  }
  return test::shown(r, kQuestion, 25);
}

TEST(ExitQuestions, OnlyAChangedConditionIsOfferedByDiagramsAndRegression) {
  struct Case {
    const char* program;
    Condition condition;
    bool asks;
  };
  const Case cases[] = {
      {"qta_anl", Condition::kChanged, true}, {"qta_anl", Condition::kSaved, false},
      {"qta_anl", Condition::kLoaded, false}, {"qta_reg", Condition::kChanged, true},
      {"qta_reg", Condition::kSaved, false},  {"qta_reg", Condition::kLoaded, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " condition " + std::to_string(static_cast<int>(c.condition)));
    EXPECT_EQ(asks_on_leaving(c.program, c.condition, false), c.asks);
  }
}

// The tables program asks whenever a report goes to a file or the printer and
// a condition is in force, changed or not, and never with the output off.
TEST(ExitQuestions, TablesAskOnlyWithAReportAndThenForAnyCondition) {
  for (Condition condition : {Condition::kChanged, Condition::kSaved, Condition::kLoaded}) {
    SCOPED_TRACE(static_cast<int>(condition));
    EXPECT_FALSE(asks_on_leaving("qta_tab", condition, false));
    EXPECT_TRUE(asks_on_leaving("qta_tab", condition, true));
  }
}

// The panel asks to save a condition as the editor closes: the weight and the
// data file's header lines stand on the screen while it asks (qta_non's panel
// lies under the editor's rows).
TEST(SelectionSaveQuestion, ThePanelIsWholeWhileItAsks) {
  for (const char* program : {"qta_non", "qta_reg", "qta_nln", "qta_tab", "qta_anl"}) {
    SCOPED_TRACE(program);
    TempDir dir;
    dir.write("d.qta", test::example_bytes("LONGLEY.QTA"));
    RunResult r = test::run_program(program, dir, std::string(kOpen) + "<F2>1<Enter>" + kEdit + "<dump>n<Esc>n<Esc><Esc>");
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_FALSE(r.dumps.empty());
    const test::ScreenDump& d = r.dumps.front();
    EXPECT_EQ(d.text(25, 1, 52), kQuestion);
    int weight = 0, header = 0;
    for (int row = 1; row <= 24; ++row) {
      if (d.text(row, 4, 16) == "F2 - weight: ") weight = row;
      if (d.text(row, 1, 31) == " header of D A T A  file: d.qta") header = row;
    }
    ASSERT_NE(weight, 0);
    EXPECT_EQ(d.text(weight, 4, 28), "F2 - weight:     DEFLATOR");
    ASSERT_NE(header, 0);
    EXPECT_EQ(d.text(header + 1, 1, 30), " Longley: US macroeconomic ser");
    if (::testing::Test::HasFailure()) test::print_dumps(r);
  }
}

}  // namespace
}  // namespace qta
