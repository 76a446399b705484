// The fitting screen run in-process on key scripts: the group's distribution
// cycle, the refusals of the data checks and the Enter checks, the stored
// binomial trials and the printed report lines.
#include "modules/nonparametrics/distribution_fitting_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nonparametrics/fit_table.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/input_file_panel.h"
#include "shell/data/tests/panel_bench.h"

namespace qta {
namespace {

// Tests queue their whole key script with type and press before calling run, which plays it
// through the screen. What the screen showed at its waits is then searched, and the settings,
// tables and input are read back. The script must end by leaving the screen.
class FitScreen : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Settings and page state are shared by the whole process, so limits or trials typed in one
    // test would otherwise carry over into the next.
    distribution_fit_settings() = DistributionFitSettings{};
    report_page_state() = ReportPageState{};
  }
  void TearDown() override {
    // The report goes through unit 6, and a test that stops early may leave it open; it is closed
    // before the base fixture is torn down.
    close_unit(6);
    PanelTest::TearDown();
  }
  // Writes the two-column file and opens it through the real input panel with its own short key
  // script. A failed ASSERT here ends this helper but not the calling test.
  void open(const std::vector<std::vector<test::FixtureValue>>& rows) {
    test::RawFixture f;
    f.names = {"COUNT", "SCORE"};
    f.missing = {-9.0, -9.0};
    f.rows = rows;
    write_raw("fit.QTA", f);
    shared_settings().word(kInputFileState) = 1;
    press(key::kF1);
    type("fit");
    press(key::kEnter);
    press(key::kEscape);
    int ending = 0;
    ASSERT_EQ(run_input_file_panel(3, 0x83, false, ending), 1);
    // Drops the panel's own waits and any unused keys, so that later searches see the fitting
    // screen alone and the test's script starts from an empty queue.
    waits.clear();
    keys.clear();
  }
  // Rows of every wait that show the text on the row.
  int waits_showing(const std::string& text, int row) const {
    // Rows count from 1 as on the screen, hence the index row - 1; at() throws if a wait has no
    // such row.
    int n = 0;
    for (const auto& w : waits)
      if (w.rows.at(static_cast<std::size_t>(row - 1)).find(text) != std::string::npos) ++n;
    return n;
  }
  int run(std::int16_t code) {
    // The input is a member so that a test can read the analysis code and the valid case count
    // after the run.
    input.analysis_code = code;
    return run_distribution_fitting(input);
  }
  DistributionFittingInput input;
};

std::vector<std::vector<test::FixtureValue>> counts_and_scores() {
  std::vector<std::vector<test::FixtureValue>> rows;
  // COUNT repeats 0 to 5 and suits the discrete group; SCORE runs from 0.25 to 19.75 and always
  // has a fraction, so it suits the continuous group only.
  for (int i = 0; i < 40; ++i) rows.push_back({static_cast<double>(i % 6), 0.5 * i + 0.25});
  return rows;
}

TEST_F(FitScreen, DCyclesTheContinuousGroup) {
  open(counts_and_scores());
  type("v2");
  press(key::kEnter);
  // Six steps in a cycle of six return to the start, which is why the code is 11 again at the end.
  type("dddddd");
  press(key::kEscape);
  EXPECT_EQ(run(11), 1);
  const char* names[] = {"Rectangular", "Exponential", "Gamma", "Lognormal", "Chi-Square"};
  for (const char* n : names)
    EXPECT_GT(waits_showing(std::string("d - Distribution:") + std::string(20, ' ') + n, 5), 0) << n;
  EXPECT_EQ(input.analysis_code, 11);
  EXPECT_EQ(input.valid_case_count, 40);
  EXPECT_GT(waits_showing("   <cr> - execute    ", 19), 0);
}

// A variable number beyond the file's two is refused beside the field, which
// is edited again.
TEST_F(FitScreen, AVariableNumberOutsideTheFileIsRefusedVisibly) {
  open(counts_and_scores());
  type("v9");
  press(key::kEnter);
  // The refused number stays in the field and has to be erased before the new one is typed.
  press(key::kBackspace, 5);
  type("2");
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(11), 1);
  EXPECT_GT(waits_showing("9       TOO  LARGE ", 4), 0);
  EXPECT_GT(waits_showing("v - select Variable:                 SCORE", 4), 0);
}

TEST_F(FitScreen, TheDiscreteGroupRefusesAFractionAndSkipsBernoulli) {
  open(counts_and_scores());
  // SCORE is refused for its fractions. The second Enter answers the message, and COUNT can then
  // be chosen.
  type("v2");
  press(key::kEnter);
  press(key::kEnter);  // the message's key
  type("v1");
  press(key::kEnter);
  // The three steps go to Poisson, Geometric and back to Binomial. Bernoulli is passed over, as
  // COUNT reaches 5, and the code ends at 17.
  type("ddd");
  press(key::kEscape);
  EXPECT_EQ(run(17), 1);
  EXPECT_TRUE(shown("The variable contains non-integer values or negative integers  Press any key..", 25));
  EXPECT_GT(waits_showing("Poisson", 5), 0);
  EXPECT_GT(waits_showing("Geometric", 5), 0);
  EXPECT_EQ(waits_showing("Bernoulli", 5), 0);
  EXPECT_EQ(input.analysis_code, 17);
}

TEST_F(FitScreen, LowerEqualToUpperIsRefusedOnEnter) {
  open(counts_and_scores());
  type("v2");
  press(key::kEnter);
  type("l");
  // The field opens with the current limit in it; the backspaces empty it so that the typed number
  // is not appended.
  press(key::kBackspace, 14);
  type("3");
  press(key::kEnter);
  type("u");
  press(key::kBackspace, 14);
  type("3");
  press(key::kEnter);
  press(key::kEnter);  // execute: refused
  press(key::kEnter);  // the message's key
  press(key::kEscape);
  EXPECT_EQ(run(11), 1);
  EXPECT_TRUE(shown(" Lower limit > upper limit; change limits (options l and u).  Press any key... ", 25));
  // The refusal leaves the typed limit in place, so the user can correct the other one.
  EXPECT_EQ(distribution_fit_settings().lower, 3.0f);
}

TEST_F(FitScreen, GeometricLowerLimitBelowOneIsRefused) {
  open(counts_and_scores());
  type("v1");
  press(key::kEnter);
  // The limit is typed after the distribution has been chosen, because 0.5 breaks the rule of the
  // geometric distribution in particular.
  type("dd");  // Binomial -> Poisson -> Geometric
  type("l");
  press(key::kBackspace, 14);
  type("0.5");
  press(key::kEnter);
  press(key::kEnter);
  press(key::kEnter);
  press(key::kEscape);
  EXPECT_EQ(run(17), 1);
  EXPECT_TRUE(shown(" Invalid lower limit; must be \xF2 1.0.", 25));
}

TEST_F(FitScreen, BinomialTrialsAreStoredWholeAndPrinted) {
  open(counts_and_scores());
  shared_settings().word(kOutputDestination) = 2;
  shared_settings().word(kReportStyle) = 2;
  report_file_name() = FixedText<42>("report.txt");
  type("v1");
  press(key::kEnter);
  type("m");
  press(key::kBackspace, 14);
  // A fraction is typed on purpose: the number of trials must be whole, and 7.6 is stored as 8.
  type("7.6");
  press(key::kEnter);
  press(key::kEnter);  // execute
  // The prompt is emptied before the name is typed; twelve backspaces are enough for the ten
  // characters of report.txt.
  press(key::kBackspace, 12);
  type("report.txt");
  press(key::kEnter);   // the report file's name
  press(key::kEnter);   // and its header
  press(key::kEscape);  // leave the sheet
  press(key::kEscape);
  EXPECT_EQ(run(17), 1);
  EXPECT_EQ(distribution_fit_settings().trials, 8.0f);
  // The table must have been built on the same class count that the settings now hold.
  EXPECT_EQ(fit_tables().k, distribution_fit_settings().categories);
  // The unit is closed before the file is read, so that buffered lines have reached it.
  close_unit(6);
  const std::string report = dir.read("report.txt");
  EXPECT_NE(report.find("No. valid cases:    40"), std::string::npos) << report;
  EXPECT_NE(report.find("Distribution: Binomial"), std::string::npos);
  EXPECT_NE(report.find("number of trials: 8.000000"), std::string::npos);
  EXPECT_NE(report.find("VARIABLE  LIST and missing data values:"), std::string::npos);
}

TEST_F(FitScreen, AGammaFitFromZeroEndsWithTheMessage) {
  open(counts_and_scores());
  type("v2");
  press(key::kEnter);
  type("ddd");  // Normal -> Rectangular -> Exponential -> Gamma
  type("l");
  press(key::kBackspace, 14);
  // A lower limit of 0 gets past the Enter check here. The fit itself then fails, because the
  // gamma distribution function yields the marker at 0.
  type("0");
  press(key::kEnter);
  press(key::kEnter);  // execute
  press(key::kEnter);  // the message's key
  press(key::kEscape);
  EXPECT_EQ(run(11), 1);
  EXPECT_TRUE(shown(" Cannot compute expected values due to invalid parameters or data ranges.", 24));
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Adds nothing to the fixture; it gives the break test a suite name of its own.
class FitScreenBreak : public FitScreen {};

TEST_F(FitScreenBreak, TheBreakKeyDuringTheContinuousTestReturnsSilently) {
  open(counts_and_scores());
  type("v2");
  press(key::kEnter);
  type("kk");
  press(key::kEnter);  // execute
  // Queued behind the Enter that executes, so the break is met while the calculation runs; the y
  // then answers its question.
  press(key::kCtrlBreak);
  type("y");  // the break's question
  press(key::kEscape);
  EXPECT_EQ(run(11), 1);
  // After a break there must be neither a partial table nor an error message, nor a prompt waiting
  // for a key.
  EXPECT_FALSE(shown("observed")) << "no table after a break";
  EXPECT_FALSE(shown("Cannot compute"));
  EXPECT_FALSE(shown("Press any key"));
}

}  // namespace
}  // namespace qta
