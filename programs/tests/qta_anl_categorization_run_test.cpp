// The categorization dialog of qta_anl, headless: typed bounds are refused
// only when they leave out the data's minimum or maximum; the free scales
// show the range as loaded; the Mode key and Esc.
#include <gtest/gtest.h>

#include <string>

#include "tests/data_file_fixture.h"
#include "tests/headless.h"
#include "tests/program_runs.h"

namespace qta {
namespace {

using test::RunResult;
using test::TempDir;
using test::find_dump;
using test::run_program;

// W: whole numbers 4, 6, 8 (default range 3.000001 .. 8.000001);
// N: negative, -7.5 .. -2; C: 1 .. 8; H: -2.5 .. -0.5, whose default
// categories are too narrow for the CATEGORIZED scale.
test::RawFixture fixture() {
  test::RawFixture f;
  f.names = {"W", "N", "C", "H"};
  const double w[] = {4, 6, 8, 4, 6, 8, 4, 8};
  const double n[] = {-7.5, -5, -2, -3, -4, -6, -7, -2.5};
  const double h[] = {-2.5, -2, -1.5, -1, -0.5, -1, -2, -1.5};
  for (int i = 0; i < 8; ++i) f.rows.push_back({w[i], n[i], i + 1.0, h[i]});
  return f;
}

constexpr const char* kNarrow = " Ranges too narrow; make sure that ranges include min and max.  Press any key...";

TEST(QtaAnlCategorization, TypedBoundsMustTakeInTheDataRange) {
  struct Case {
    std::string job;        // the job and its variables
    const char* mode_keys;  // 'm' presses before the bounds
    const char* bounds;
    bool accepted;
  };
  const Case cases[] = {
      {"h1", "", "3.5 4.5 5.5 6.5 7.5 8.5", true},  // above the proposed low end, below the minimum
      {"h1", "", "4 6 8", true},                    // the bounds at the minimum and the maximum
      {"h1", "", "4.5 6 8", false},
      {"h1", "", "3 6 7.5", false},
      {"h2", "", "-7.5 -5 -2", true},
      {"h2", "", "-8 -5 -2.5", false},
      {"h2", "", "-7 -5 -2", false},
      {"h3", "m", "1 4 8", true},      // RELATIVE
      {"h3", "mm", "1.5 4 8", false},  // INTEGER
      {"h3", "", "0.5 4 8", true},
      // The box plot's grouping variable goes through the same dialog.
      {"b1<Enter>3", "", "3.5 4.5 5.5 6.5 7.5 8.5", true},
      {"b1<Enter>3", "", "4.5 6 8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job + " " + c.mode_keys + " " + c.bounds);
    TempDir dir;
    dir.write("d.qta", test::raw_file_bytes(fixture()));
    // A refusal waits for a key and asks again: Esc leaves the entry, the
    // dialog and the menu. An accepted set executes with Enter.
    const std::string keys = "<F1>d.qta<Enter>" + c.job + "<Enter><Enter>" + c.mode_keys + "b" +
                             c.bounds + "<Enter><dump>" + (c.accepted ? "<Enter><dump><Esc>" : " <dump><Esc>") +
                             "<Esc><Esc><Esc><Esc>";
    RunResult r = run_program("qta_anl", dir, keys);
    EXPECT_EQ(r.exit_code, 211);
    ASSERT_GE(r.dumps.size(), 2u);
    if (c.accepted) {
      EXPECT_EQ(r.dumps[0].row(24).find("Ranges too narrow"), std::string::npos);
      EXPECT_TRUE(r.dumps[1].contains(c.job[0] == 'h' ? "d - Display all statistics" : "select box plot mode"));
    } else {
      EXPECT_NE(r.dumps[0].row(24).find(kNarrow), std::string::npos) << r.dumps[0].row(24);
      // The key takes the refusal away; the entry is asked again.
      EXPECT_EQ(r.dumps[1].row(24).find("Ranges too narrow"), std::string::npos) << r.dumps[1].row(24);
      EXPECT_TRUE(r.dumps[1].contains(" Enter boundaries: "));
    }
  }
}

// The accepted bounds of the whole numbers count every case: 3 of 4
// cylinders under 4.5, 2 of 6 under 6.5 and 3 of 8 under 8.5.
TEST(QtaAnlCategorization, BoundsAroundWholeNumbersCountEveryCase) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter>b3.5 4.5 5.5 6.5 7.5 8.5<Enter><Enter> d<dump>"
                                            "<Esc><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  const test::ScreenDump* table = find_dump(r, "Histogram: W");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->contains("║        3 ║    37.50 ║        3 ║    37.50 ║"));
  EXPECT_TRUE(table->contains("║        2 ║    25.00 ║        5 ║    62.50 ║"));
  EXPECT_TRUE(table->contains("║        3 ║    37.50 ║        8 ║   100.00 ║"));
}

TEST(QtaAnlCategorization, ModeShowsTheLoadedRangeAndCyclesBack) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  // C: CATEGORIZED (the proposed range), RELATIVE, INTEGER, CATEGORIZED.
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h3<Enter><Enter><dump>m<dump>m<dump>m<dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 4u);
  EXPECT_NE(r.dumps[0].row(12).find("Min.value = .000; Max.value = 8.000"), std::string::npos) << r.dumps[0].row(12);
  EXPECT_NE(r.dumps[0].row(14).find("CATEGORIZED"), std::string::npos);
  for (int k : {1, 2}) {
    EXPECT_NE(r.dumps[k].row(12).find("Min.value = 1; Max.value = 8"), std::string::npos) << r.dumps[k].row(12);
  }
  EXPECT_NE(r.dumps[1].row(14).find("RELATIVE"), std::string::npos);
  EXPECT_NE(r.dumps[2].row(14).find("INTEGER"), std::string::npos);
  EXPECT_NE(r.dumps[3].row(14).find("CATEGORIZED"), std::string::npos);
  EXPECT_NE(r.dumps[3].row(12).find("Min.value = .000"), std::string::npos) << r.dumps[3].row(12);
  EXPECT_NE(r.dumps[3].row(16).find("no. of intervals = 8"), std::string::npos) << r.dumps[3].row(16);
}

// The scale is kept from one diagram to the next. Entered on RELATIVE, the
// dialog still reaches CATEGORIZED where the default range serves (W), and
// passes it by where its categories are too narrow (H).
TEST(QtaAnlCategorization, ModeKeptFromAnEarlierDiagram) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h3<Enter><Enter>m<Enter> <Esc>"
                                            "h1<Enter><Enter><dump>m<dump>m<dump><Enter> <Esc>"
                                            "h3<Enter><Enter>m<Enter> <Esc>"
                                            "h4<Enter><Enter><dump>m<dump>m<dump><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 6u);
  EXPECT_NE(r.dumps[0].row(14).find("RELATIVE"), std::string::npos) << r.dumps[0].row(14);
  EXPECT_NE(r.dumps[0].row(12).find("Min.value = 4; Max.value = 8"), std::string::npos) << r.dumps[0].row(12);
  EXPECT_NE(r.dumps[1].row(14).find("INTEGER"), std::string::npos);
  EXPECT_NE(r.dumps[2].row(14).find("CATEGORIZED"), std::string::npos) << r.dumps[2].row(14);
  EXPECT_NE(r.dumps[2].row(12).find("Min.value = 3.000"), std::string::npos) << r.dumps[2].row(12);
  // H: RELATIVE, INTEGER, and RELATIVE again.
  EXPECT_NE(r.dumps[3].row(14).find("RELATIVE"), std::string::npos) << r.dumps[3].row(14);
  EXPECT_NE(r.dumps[3].row(12).find("Min.value = -2.500; Max.value = -.500"), std::string::npos) << r.dumps[3].row(12);
  EXPECT_NE(r.dumps[4].row(14).find("INTEGER"), std::string::npos);
  EXPECT_NE(r.dumps[5].row(14).find("RELATIVE"), std::string::npos) << r.dumps[5].row(14);
}

// Esc in the dialog drops the job with its variables; the next Esc leaves.
TEST(QtaAnlCategorization, EscapeDropsTheJob) {
  TempDir dir;
  dir.write("d.qta", test::raw_file_bytes(fixture()));
  RunResult r = run_program("qta_anl", dir, "<F1>d.qta<Enter>h1<Enter><Enter><Esc><dump><Esc>");
  EXPECT_EQ(r.exit_code, 211);
  ASSERT_GE(r.dumps.size(), 1u);
  EXPECT_TRUE(r.dumps[0].contains("SELECT JOB"));
  EXPECT_EQ(r.dumps[0].row(12).find("v1: W"), std::string::npos) << r.dumps[0].row(12);
}

}  // namespace
}  // namespace qta
