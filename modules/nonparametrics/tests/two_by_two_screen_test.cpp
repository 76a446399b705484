// The 2 x 2 table screen driven by keys: the statistics shown, the
// refusal of a negative cell, the zero-margin message and the printed
// report in the disk report file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nonparametrics/two_by_two_screen.h"
#include "shell/core/key_codes.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/tests/panel_bench.h"
#include "shell/output/report_line.h"

namespace qta {
namespace {

// Drives run_2x2_tables with queued keys and checks the captured screen rows, the stored cells and
// the printed report. Each test queues its whole key sequence first, four accepted cells and then
// the answers to the MORE prompt, because the run returns once it has read "n". The frequencies
// live in static storage shared by all runs, so the fixture has to reset them before each test.
class TwoByTwoScreenTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    two_by_two_cells() = TwoByTwoCells{};
  }
  void cell(const std::string& typed) {
    // The entry field is 8 characters wide, so eight backspaces empty it whatever value it was
    // opened with.
    press(key::kBackspace, 8);
    type(typed);
    press(key::kEnter);
  }
  // The rows of the last wait that shows the text.
  std::vector<std::string> screen_with(const std::string& text) const {
    // Searches backwards, since the same text can stand in several captured screens and the latest
    // one counts. An empty result means no wait showed the text, so callers must check for it
    // before indexing rows.
    for (auto w = waits.rbegin(); w != waits.rend(); ++w)
      for (const auto& r : w->rows)
        if (r.find(text) != std::string::npos) return w->rows;
    return {};
  }
};

TEST_F(TwoByTwoScreenTest, StatisticsOnTheScreen) {
  cell("10");
  cell("0");
  cell("0");
  cell("10");
  type("n");
  EXPECT_EQ(run_2x2_tables(), 0);
  const std::vector<std::string> rows = screen_with("MORE ? (y/n)");
  ASSERT_FALSE(rows.empty());
  // 20, 19, 1, Fisher 10!10!/20! = 5.4125E-6, McNemar A/D (0 - 1)^2 / 20.
  EXPECT_NE(rows[14].find("X\xFD (N=    20) =  20.000000 p \xF3"), std::string::npos) << rows[14];
  EXPECT_NE(rows[15].find("V\xFD (N=    20) =  19.000000 p \xF3"), std::string::npos) << rows[15];
  EXPECT_NE(rows[16].find("Phi\xFD =    1.0000000"), std::string::npos) << rows[16];
  EXPECT_NE(rows[17].find("Fisher Exact Probability: .0000054125"), std::string::npos) << rows[17];
  EXPECT_NE(rows[18].find("McNemar X\xFD (A/D) =.05000000 p \xF3  .82"), std::string::npos) << rows[18];
  // B and C are both 0, so this McNemar statistic has no denominator and dashes stand for the
  // value and its p.
  EXPECT_NE(rows[19].find("X\xFD (B/C) =  ---     p \xF3  ---  "), std::string::npos) << rows[19];
  EXPECT_NE(rows[6].find("    10"), std::string::npos);
  EXPECT_NE(rows[7].find("  50.0 %"), std::string::npos) << rows[7];
  EXPECT_EQ(two_by_two_cells().d, 10.0f);
}

TEST_F(TwoByTwoScreenTest, NegativeCellRefusedAndZeroRowMessage) {
  // The refused -1 keeps the cursor in cell A, so the next 0 goes there too. Five entries thus
  // fill four cells: A = 0, B = 0, C = 5, D = 5, and row 1 sums to zero.
  cell("-1");
  cell("0");
  cell("0");
  cell("5");
  cell("5");
  type("n");
  run_2x2_tables();
  EXPECT_TRUE(shown(" must be > 0 "));
  EXPECT_TRUE(shown("The specified table contains one column or one row of zeros", 17));
  EXPECT_TRUE(shown("and cannot be evaluated.", 18));
  EXPECT_FALSE(shown("Fisher Exact Probability"));
}

TEST_F(TwoByTwoScreenTest, PrintedReportUsesTheLineCharacters) {
  SharedSettings& s = shared_settings();
  // Destination 2 makes the screen accept the p key; with a destination other than 2 or 3 the key
  // is ignored.
  s.word(kOutputDestination) = 2;
  s.word(kReportStyle) = 2;
  report_page_state() = ReportPageState{};
  report_page_state().printer_char_switch = 0;
  // Must match the unit created below, which is where the report lines end up.
  report_page_state().output_unit = 6;
  select_report_line_chars();
  create_unit(6, UnitName("report.d"));
  clear_report_line();
  cell("1");
  cell("0");
  cell("0");
  cell("1");
  // Printing returns to the same prompt, so an "n" is still needed to end the run.
  type("p");
  type("n");
  run_2x2_tables();
  // The unit is closed before the file is read, so that the whole report is on disk.
  close_unit(6);
  const std::string bytes = dir.read("report.d");
  EXPECT_NE(bytes.find("QTA/3:  2 x 2 TABLES"), std::string::npos);
  const char cross = report_line_char(line_char::kCross), bar = report_line_char(line_char::kVertical),
             dash = report_line_char(line_char::kHorizontal);
  std::string rule = "+---------+---------+";
  // The report replaces + and - by the line characters selected above, so the expected rule is
  // translated the same way.
  for (char& c : rule) c = c == '+' ? cross : c == '-' ? dash : c;
  EXPECT_NE(bytes.find(rule), std::string::npos);
  const std::string count_line = std::string(1, bar) + "      1  " + bar + "      0  " + bar + "      1";
  EXPECT_NE(bytes.find(count_line), std::string::npos);
  // For 1, 0, 0, 1 chi-square is 2 * (1*1 - 0*0)^2 / 1 = 2, Fisher is 1/2 and McNemar A/D is (0 -
  // 1)^2 / 2 = .5.
  EXPECT_NE(bytes.find("Chi-Square (N =      2) =  2.0000000 p < .1573"), std::string::npos);
  EXPECT_NE(bytes.find("Fisher Exact Probability:    .5000000"), std::string::npos);
  EXPECT_NE(bytes.find("McNemar Chi-Square (A/D) =  .5000000 p <"), std::string::npos);
  EXPECT_NE(bytes.find("Chi-Square (B/C) =  ----  ----"), std::string::npos);
}

}  // namespace
}  // namespace qta
