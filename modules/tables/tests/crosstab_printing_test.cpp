// Printed crosstabulations in a disk report with the plain line characters:
// rows per block, a table wider than the line in column blocks, the narrow
// layout without column rules, and the block header.
#include "modules/tables/crosstab_printing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/core/report_state.h"
#include "shell/core/units.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/screen/tests/screen_fixture.h"

namespace qta {
namespace {

// Cuts the report at each CR LF pair and trims trailing blanks, so expected lines need no padding.
// On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the
// whole line to "". Text after the last CR LF is dropped.
std::vector<std::string> report_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
    std::string l = bytes.substr(start, at - start);
    l.erase(l.find_last_not_of(' ') + 1);
    lines.push_back(l);
  }
  return lines;
}

// NR x NC counts i * 10 + j, one-digit codes, count width 3.
CrosstabPrintGrid grid(int nr, int nc, int column_width, bool rules) {
  CrosstabPrintGrid g;
  for (int i = 1; i <= nr; ++i) {
    // Labels keep only the last digit, so they repeat after ten: row 11 is "1:" again and column
    // 15 is "5:". A test that needs to know which row or column it sees must look at the cell
    // values.
    g.row_labels.push_back(std::to_string(i % 10) + ":");
    g.row_margins.push_back("  9");
  }
  for (int j = 1; j <= nc; ++j) {
    g.column_labels.push_back(std::to_string(j % 10) + ":");
    g.column_margins.push_back("  8");
  }
  // Indexes here count from 0, unlike the 1-based bounds passed to print_tables: (0, 0) gives "
  // 11" and (10, 0), the eleventh row, gives "111". The remainder by 1000 keeps the text to three
  // digits, so the padding length 3 - t.size() cannot wrap below zero.
  g.cell = [](int i, int j) {
    std::string t = std::to_string(((i + 1) * 10 + j + 1) % 1000);
    return std::string(3 - t.size(), ' ') + t;
  };
  g.total = "99";
  g.titles = {"Crosstabulation (% row)", "For:  Z=       1", ""};
  g.short_title = {"qta/6:  ", "tables, ", "banners "};
  g.row_name = "ROWVAR  ";
  g.column_name = "COLVAR  ";
  g.label_width = 13;
  g.column_width = column_width;
  g.count_width = 3;
  g.text_width = 3;
  g.category_width = 1;
  g.column_rules = rules;
  g.title_width = 26;
  return g;
}

// Sends the report to a disk file on unit 6. The output unit in the page state, the unit created
// in SetUp and the one closed in report() must stay the same number.
class CrosstabPrintingTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    reset_units();
    ::setenv("QTA_CLOCK", "2026-03-07 09:05:02", 1);
    SharedSettings& s = shared_settings();
    s.module_title.assign("QTA/6:  TABLES AND BANNERS");
    s.module_title_length = 26;
    s.word(kReportStyle) = 2;
    s.word(kOutputDestination) = 2;
    // The fresh state comes first, because this assignment would overwrite the switch and the unit
    // set below it.
    report_page_state() = ReportPageState{};
    report_page_state().printer_char_switch = 0;  // plain line characters
    report_page_state().output_unit = 6;
    last_page_end_pair() = {13, 10};
    output_terminated() = false;
    select_report_line_chars();
    create_unit(6, UnitName("report.d"));
    // A failure here skips the test body, but TearDown still runs and resets the units.
    ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
    clear_report_line();
    keys("");
  }
  // Undoes SetUp in reverse: the units are reset while the base fixture is still up.
  void TearDown() override {
    reset_units();
    ::unsetenv("QTA_CLOCK");
    ScreenTest::TearDown();
  }
  // Closes the unit before reading the file, so call it once, after all printing is done.
  std::vector<std::string> report() {
    close_unit(6);
    return report_lines(dir_.read("report.d"));
  }
};

TEST(CrosstabPrinting, RowsPerBlockAndColumnsPerBlock) {
  EXPECT_EQ(crosstab_rows_per_block(60), 50);
  EXPECT_EQ(crosstab_rows_per_block(66), 50);
  EXPECT_EQ(crosstab_rows_per_block(35), 20);
  // The rows are the whole tens in the page length less 10: 66 gives 56 and so 50, 35 gives 25 and
  // so 20. Ten is the least.
  EXPECT_EQ(crosstab_rows_per_block(15), 10);  // whole tens of 5 would be none
  EXPECT_EQ(crosstab_columns_per_block(79, 13, 8), 7);
  // (79 - 70 - 4) / 12 is 0, yet one column is still given, so a block is never empty.
  EXPECT_EQ(crosstab_columns_per_block(79, 70, 12), 1);
}

TEST_F(CrosstabPrintingTest, BlockHeaderRulesAndRowsWithThePlainSet) {
  print_tables(grid(2, 3, 8, true), 1, 2, 1, 3);
  const std::vector<std::string> l = report();
  std::size_t k = 0;
  while (k < l.size() && l[k].find("Crosstabulation (% row)") == std::string::npos) ++k;
  // Also fails when the title was not found, since k is then l.size(); the indexing up to k + 10
  // below relies on it.
  ASSERT_LT(k + 10, l.size());
  // Label column 13 (rule at 15), cells of 8 (rules at 23, 31), the right
  // edge after the title: 15 + 2 + 26 + 1 = 44.
  EXPECT_EQ(l[k], "| qta/6:      | Crosstabulation (% row)    |");
  EXPECT_EQ(l[k + 1], "| tables,     | For:  Z=       1           |");
  EXPECT_EQ(l[k + 3], "+-------------+-------+-------+------------+");
  EXPECT_EQ(l[k + 4], "| COLVAR      |  1:   |  2:   |  3:        |");
  EXPECT_EQ(l[k + 5], "| ROWVAR   99 |    8  |    8  |    8       |");
  EXPECT_EQ(l[k + 6], "+-------------+-------+-------+------------+");
  EXPECT_EQ(l[k + 7], "| 1:        9 |   11  |   12  |   13       |");
  EXPECT_EQ(l[k + 8], "| 2:        9 |   21  |   22  |   23       |");
  EXPECT_EQ(l[k + 9], "+-------------+-------+-------+------------+");
  EXPECT_EQ(l[k + 10], "");
}

TEST_F(CrosstabPrintingTest, NarrowCellsHaveNoRulesAndPageLength15GivesBlocksOfTen) {
  // Has to precede the print call; a length of 15 gives ten rows a block.
  report_page_state().page_length = 15;
  print_tables(grid(12, 2, 4, false), 1, 12, 1, 2);
  const std::vector<std::string> l = report();
  std::vector<std::size_t> headers;
  for (std::size_t k = 0; k < l.size(); ++k)
    if (l[k].find("Crosstabulation (% row)") != std::string::npos) headers.push_back(k);
  ASSERT_EQ(headers.size(), 2u);  // rows 1..10, then 11..12
  const std::size_t k = headers[0];
  // No column rules: the cells start one further right, no bar between
  // them, and the rules take the plain set's element 9 at the boundary.
  EXPECT_EQ(l[k + 3].substr(0, 24), "+-------------+---+-----");
  EXPECT_EQ(l[k + 7], "| 1:        9 |  11  12                    |");
  // The label is "1:" again, but 111 = 11 * 10 + 1 shows that this is row 11.
  EXPECT_EQ(l[headers[1] + 7], "| 1:        9 | 111 112                    |");
}

TEST_F(CrosstabPrintingTest, AWideTablePrintsInColumnBlocksWithTheLabelsRepeated) {
  // 20 columns of 8 after a label column of 13: (79 - 13 - 4) / 8 = 7 a block.
  print_whole_crosstab(grid(2, 20, 8, true), 2, 20);
  const std::vector<std::string> l = report();
  std::vector<std::size_t> headers;
  for (std::size_t k = 0; k < l.size(); ++k)
    if (l[k].find("Crosstabulation (% row)") != std::string::npos) headers.push_back(k);
  ASSERT_EQ(headers.size(), 3u);  // 7, 7 and 6 columns
  // Column 7 closes the first block and column 8 opens the second.
  EXPECT_NE(l[headers[0] + 4].find("|  7:   |"), std::string::npos);
  EXPECT_NE(l[headers[1] + 4].find("|  8:   |"), std::string::npos) << l[headers[1] + 4];
  EXPECT_EQ(l[headers[1] + 7].substr(0, 15), "| 1:        9 |");
  // The third block starts at column 15, labelled "5:"; its first-row cell is 1 * 10 + 15 = 25.
  EXPECT_NE(l[headers[2] + 4].find("|  5:   |"), std::string::npos) << l[headers[2] + 4];
  EXPECT_NE(l[headers[2] + 7].find("|   25  |"), std::string::npos) << l[headers[2] + 7];
}

}  // namespace
}  // namespace qta
