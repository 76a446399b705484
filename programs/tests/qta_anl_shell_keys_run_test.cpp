// The shell's keys on the diagrams program's screens, headless: the F9 panel
// on the sequence data plot after it was used on the job menu, and the job
// menu's heading beside the F8 selection box.
#include <gtest/gtest.h>

#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

TEST(QtaAnlShellKeys, F9OpensThePanelOnTheSequencePlotAfterTheJobMenu) {
  TempDir dir;
  dir.write("d.qta", test::example_bytes("LONGLEY.QTA"));
  RunResult r = test::run_program("qta_anl", dir,
                                  "<F1>d.qta<Enter><F9><dump><Esc>d1<Enter><Enter><Enter><dump><F9><dump><Esc>"
                                  "<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_NE(r.dumps[0].row(9).find("F10 - review data specs"), std::string::npos);
  EXPECT_NE(r.dumps[1].row(1).find("PLOT OF DATA"), std::string::npos);
  EXPECT_NE(r.dumps[2].row(9).find("F10 - review data specs"), std::string::npos);
}

TEST(QtaAnlShellKeys, SelectJobHeadingStandsWholeBesideTheSelectionBox) {
  TempDir dir;
  dir.write("d.qta", test::example_bytes("LONGLEY.QTA"));
  RunResult r = test::run_program("qta_anl", dir, "<F1>d.qta<Enter><F8><dump><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_NE(r.dumps[0].row(8).find(" CASE SELECTION: "), std::string::npos) << r.dumps[0].row(8);
  EXPECT_NE(r.dumps[0].row(10).find(" SELECT JOB "), std::string::npos) << r.dumps[0].row(10);
}

}  // namespace
}  // namespace qta
