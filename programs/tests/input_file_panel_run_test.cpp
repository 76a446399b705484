// The input-file panel of a program that never weights cases: qta_tim's
// panel has no F2 item, and shows no weight value in its place, also after
// another item has drawn the panel again and with weighting on in conf_qta.
#include <gtest/gtest.h>

#include <string>

#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;

TEST(InputFilePanelRun, NoWeightItemNoWeightValue) {
  TempDir dir;
  dir.write("d.qta", test::example_bytes("LONGLEY.QTA"));
  // A first run in qta_reg leaves weighting on (DEFLATOR) in conf_qta.
  RunResult reg = test::run_program("qta_reg", dir, "<F1>d.qta<Enter><F2>1<Enter><Esc><Esc>");
  ASSERT_EQ(reg.exit_code, 211);
  RunResult r = test::run_program("qta_tim", dir, "<F1>d.qta<Enter><dump><F4><dump><F4><F4><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const test::ScreenDump& d = r.dumps[i];
    // The panel: F1 on row 11, the weight's row 12 blank, F4 on row 13.
    EXPECT_EQ(d.text(11, 4, 20), "F1 - data file:  ");
    EXPECT_EQ(d.text(12, 1, 80), std::string(80, ' '));
    EXPECT_EQ(d.text(13, 4, 16), "F4 - printer:");
  }
  EXPECT_EQ(r.dumps[1].text(13, 21, 24), "DISK");
  if (::testing::Test::HasFailure()) test::print_dumps(r);
}

}  // namespace
}  // namespace qta
