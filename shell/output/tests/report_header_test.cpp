// The printed report header of a fixture data file with labels and a
// selection, in the layouts of the report styles, checked line by line in
// the disk report file (plain line characters).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/data/case_reader.h"
#include "shell/data/data_file_header.h"
#include "shell/data/selection_condition.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/output/report_header.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "tests/report_lines.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

using test::at_columns;
using test::rule;

// Each test starts with survey.qta, three cases of three variables, validated on unit 3 and an
// empty report.d open on unit 6. The printing calls add to unit 6, and lines_from_data_file_line
// then closes it and returns the text for comparison. Settings, page state, selection and weights
// are shared state outside the class, so SetUp and TearDown put them into a known condition.
class ReportHeaderTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    ::setenv("QTA_CLOCK", "2026-03-07 09:05:02", 1);
    test::RawFixture f;
    f.names = {"AGE", "SEX", "INC"};
    f.variable_labels = {{1, "Age in years"}, {2, "Sex of respondent"}};
    f.value_labels = {{2, {{1.0f, "MALE"}, {2.0f, "FEMALE"}}}};
    // The key is the variable number and the code, so this long label belongs to code 2 of SEX.
    // Only the long style test expects it, beside the short label FEMALE.
    f.long_labels = {{{2, 2.0f}, "female respondent"}};
    f.rows = {{31.0, 1.0, 1200.0}, {45.0, 2.0, 900.0}, {22.0, 2.0, 400.0}};
    f.text = "Survey of 1990";
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("survey.qta"), "survey.qta", f);
    // An assertion that fails in SetUp keeps the test body from running, so a fixture file that
    // was not accepted does not show up as a wrong report.
    ASSERT_EQ(opened.result, kHeaderAccepted);
    SharedSettings& s = shared_settings();
    s.word(kInputFileState) = 3;  // open and validated, as the input-file panel leaves it
    s.input_file_name.assign("survey.qta");
    s.input_file_header.assign("Survey of 1990");
    s.module_title.assign("QTA/3:  NONLINEAR ESTIMATION");
    s.module_title_length = 28;
    s.word(kOutputDestination) = 2;
    report_page_state() = ReportPageState{};
    report_page_state().printer_char_switch = 0;
    report_page_state().output_unit = 6;
    last_page_end_pair() = {13, 10};
    output_terminated() = false;
    // The line characters are picked from the switch set to 0 above, so the rules and edges come
    // out as plain characters, the ones the expected lines are built from.
    select_report_line_chars();
    create_unit(6, UnitName("report.d"));
    clear_report_line();
    // One missing-data code for each variable, as the four raw bytes of a float, twelve bytes in
    // all. The lists show it as -9999. behind each name.
    for (int k = 0; k < 3; ++k) {
      const float code = -9999.0f;
      const auto* p = reinterpret_cast<const std::byte*>(&code);
      codes.insert(codes.end(), p, p + 4);
    }
  }
  void TearDown() override {
    // Selection and weights live outside the fixture object; left on, they would add their lines
    // to the report of the next test.
    selection_active() = 0;
    case_selection_condition() = CaseSelectionCondition{};
    weight_state() = WeightState{};
    ::unsetenv("QTA_CLOCK");
    DataFileTest::TearDown();
  }
  // The report's lines from the "data file: " line on.
  std::vector<std::string> lines_from_data_file_line() {
    // The unit is closed before the file is read, so that the whole report is on disk. Nothing
    // more can be printed to unit 6 afterwards unless it is created again.
    close_unit(6);
    const std::string bytes = dir.read("report.d");
    std::vector<std::string> lines;
    // The page header in front is skipped. Without a data file line the start is npos, the loop
    // finds no line end and the result is empty. Text after the last line end is left out as well.
    std::size_t start = bytes.find("data file: ");
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
      lines.push_back(bytes.substr(start, at - start));
    return lines;
  }
  // Prints the three parts in report order: header, variable list, then the selection, weight and
  // SD lines. The style has to be in the settings first, as none of the calls takes it as an
  // argument.
  void print_all(int style) {
    shared_settings().word(kReportStyle) = static_cast<std::int16_t>(style);
    print_report_header();
    const std::vector<std::int16_t> numbers{1, 2, 3};
    // Names are packed without separators in fields of eight characters, so the second name starts
    // at character 9 and three names take 24.
    const std::string names = "AGE     SEX     INC     ";
    std::vector<std::int16_t> counts(3);
    std::vector<std::int32_t> offsets(3), long_offsets(3);
    print_variable_list(3, numbers, names, codes, counts, offsets, long_offsets);
    print_selection_condition();
  }
  // Mode 1 prints as "Include if:" and mode 0 as "Exclude if:". The file name goes on the title
  // line of the condition as long as the condition is not marked as changed.
  void select_adults() {
    selection_active() = 1;
    case_selection_condition().mode = 1;
    case_selection_condition().text.assign("AGE >= 18");
    shared_settings().selection_file_name.assign("adults.sel");
  }
  std::vector<std::byte> codes;
};

const std::string kDataFileLine = "data file: survey.qta   [ 3 cases with 3 variables ]";

// An entry of the compact list is 26 columns wide: the numbers stand in columns 5, 31 and 57 and
// the edges in 1, 27, 53 and 79. Labels are not shown in this style.
TEST_F(ReportHeaderTest, BriefStyleGivesTheCompactList) {
  select_adults();
  print_all(1);
  const std::vector<std::string> expected{
      kDataFileLine,
      "Survey of 1990",
      "",
      rule({1, 27, 53, 79}),
      at_columns({{1, "|"}, {5, "1 AGE      (  -9999.) |"}, {31, "2 SEX      (  -9999.) |"},
                  {57, "3 INC      (  -9999.) |"}}),
      rule({1, 27, 53, 79}),
      "",
      "CASE SELECTION CONDITION: adults.sel",
      " Include if:",
      "  AGE >= 18",
      std::string(79, ' '),  // a blank line goes out as the line width
      "SD = SQRT (SUM (d**2)/n)",
  };
  EXPECT_EQ(lines_from_data_file_line(), expected);
}

TEST_F(ReportHeaderTest, MediumStyleGivesTheLabelledList) {
  // The switch turns the divisor of the closing SD line from n into n-1. Selection stays off here,
  // so the weight line follows the list directly.
  shared_settings().sd_divisor_switch = 1;
  weight_state().on = true;
  weight_state().name.assign("INC");
  shared_settings().word(kWeightVariable) = 3;
  print_all(3);
  // The number is passed already right-aligned in three columns. The missing-data code fills nine,
  // columns 69 to 77, which leaves one blank before the edge in 79.
  auto line = [](const std::string& number, const std::string& name, const std::string& label) {
    return at_columns({{1, "|"}, {3, "var."}, {7, number}, {10, ": " + name}, {23, label}, {65, "MD: "},
                       {69, "   -9999."}, {79, "|"}});
  };
  const std::vector<std::string> expected{
      kDataFileLine,
      "Survey of 1990",
      "",
      rule({1, 79}),
      line("  1", "AGE", "Age in years"),
      line("  2", "SEX", "Sex of respondent"),
      line("  3", "INC", ""),
      rule({1, 79}),
      "",
      "Cases weighted by INC",
      "SD = SQRT (SUM (d**2)/(n-1))",
  };
  EXPECT_EQ(lines_from_data_file_line(), expected);
}

// Below a variable come its value labels: the code right-aligned in columns 17 to 24, the short
// label from 27 and the long one from 38. AGE and INC have no value labels and take one line each.
TEST_F(ReportHeaderTest, LongStyleListsValueLabelsAndLongLabels) {
  select_adults();
  case_selection_condition().mode = 0;
  case_selection_condition().changed = 1;  // not as saved: no file name
  print_all(4);
  auto variable = [](const std::string& number, const std::string& name, const std::string& label) {
    return at_columns({{1, "|"}, {2, " var. "}, {8, number}, {11, ": " + name}, {23, label}, {65, "MD: "},
                       {69, "   -9999."}, {79, "|"}});
  };
  const std::vector<std::string> expected{
      kDataFileLine,
      "Survey of 1990",
      "",
      rule({1, 79}),
      variable("  1", "AGE", "Age in years"),
      variable("  2", "SEX", "Sex of respondent"),
      at_columns({{1, "|"}, {17, "       1"}, {27, "MALE"}, {79, "|"}}),
      at_columns({{1, "|"}, {17, "       2"}, {27, "FEMALE"}, {38, "female respondent"}, {79, "|"}}),
      variable("  3", "INC", ""),
      rule({1, 79}),
      "",
      "CASE SELECTION CONDITION:",
      " Exclude if:",
      "  AGE >= 18",
      std::string(79, ' '),  // a blank line goes out as the line width
      "SD = SQRT (SUM (d**2)/n)",
  };
  EXPECT_EQ(lines_from_data_file_line(), expected);
}

// The name has 36 + 4 = 40 characters, so the data file line is already 51 long. Three blanks and
// the 28 characters of the counts would bring it to 82, more than the 79 columns of the line, and
// the counts are expected on a line of their own under the name.
TEST_F(ReportHeaderTest, ALongNameMovesTheCountsAndSevenEntriesTakeThreeLines) {
  shared_settings().input_file_name.assign(std::string(36, 'd') + ".qta");
  shared_settings().word(kReportStyle) = 2;
  print_report_header();
  const std::vector<std::int16_t> numbers{1, 2, 3, 1, 2, 3, 1};
  const std::string names = "AGE     SEX     INC     AGE     SEX     INC     AGE     ";
  std::vector<std::byte> seven;
  // Seven entries need 7 * 4 = 28 bytes of codes; three copies of the twelve bytes give 36, which
  // is enough.
  for (int k = 0; k < 3; ++k) seven.insert(seven.end(), codes.begin(), codes.end());
  std::vector<std::int16_t> counts(3);
  std::vector<std::int32_t> offsets(3), long_offsets(3);
  print_variable_list(7, numbers, names, seven, counts, offsets, long_offsets);
  // An empty list prints nothing at all.
  print_variable_list(0, {}, {}, {}, counts, offsets, long_offsets);
  const std::vector<std::string> lines = lines_from_data_file_line();
  // Two lines for the file, its header, a blank line, a rule, three rows of entries, a rule and a
  // blank line make ten. Anything printed by the call with the empty list would raise the count.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "data file: " + std::string(36, 'd') + ".qta");
  EXPECT_EQ(lines[1], "           [ 3 cases with 3 variables ]");
  EXPECT_EQ(lines[4], rule({1, 27, 53, 79}));
  // The seventh entry stands alone in the third row: its own text ends with the edge in column 27,
  // and the empty places still get their edges in 53 and 79.
  EXPECT_EQ(lines[7], at_columns({{1, "|"}, {5, "1 AGE      (  -9999.) |"}, {53, "|"}, {79, "|"}}));
  EXPECT_EQ(lines[8], rule({1, 27, 53, 79}));
  EXPECT_EQ(lines[9], "");
}

// A file of one variable with c value labels, opened in place of the survey.
class ManyLabelsTest : public ReportHeaderTest {
 protected:
  void reopen(int labels) {
    // The survey opened by SetUp still holds unit 3, which the new file is about to take.
    close_unit(3);
    test::RawFixture f;
    f.names = {"Q1"};
    // The label list is that of variable 1, with the codes 1 to the given count and the texts L1,
    // L2 and so on.
    for (int k = 1; k <= labels; ++k) f.value_labels[1].push_back({static_cast<float>(k), "L" + std::to_string(k)});
    f.rows = {{1.0}};
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("many.qta"), "many.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
    const std::int16_t v = opened.variables;
    shared_settings().variable_count = v;
  }
  // Prints the list from line 20 of a page: true when a page began before the variable's line.
  bool moved_to_a_new_page(int labels) {
    // Can be used once in a test, because it closes unit 6 at the end.
    reopen(labels);
    shared_settings().word(kReportStyle) = 4;
    report_page_state().current_line = 20;
    const std::vector<std::int16_t> numbers{1};
    std::vector<std::int16_t> counts(1);
    std::vector<std::int32_t> offsets(1), long_offsets(1);
    // One entry needs only the first four of the twelve code bytes.
    print_variable_list(1, numbers, "Q1      ", std::span(codes).first(4), counts, offsets, long_offsets);
    close_unit(6);
    const std::string bytes = dir.read("report.d");
    const std::size_t variable = bytes.find(" var. ");
    EXPECT_NE(variable, std::string::npos);
    // The last label line: its code in columns 17-24, its label from column 27.
    const std::string n = std::to_string(labels);
    EXPECT_NE(bytes.find(std::string(8 - n.size(), ' ') + n + "  L" + n), std::string::npos);
    // No report header is printed here, so the word PAGE in front of the variable can only come
    // from a page begun by the list itself.
    return bytes.substr(0, variable).find("PAGE") != std::string::npos;
  }
};

TEST_F(ManyLabelsTest, AVariableWhoseLabelsFitAPageStartsOnANewOne) {
  EXPECT_TRUE(moved_to_a_new_page(50));  // 20 + 50 + 4 >= 60, and 54 < 60
}

TEST_F(ManyLabelsTest, AVariableWithMoreLabelsThanAPageHoldsIsNotMoved) {
  // The list would overrun this page too, as 20 + 60 + 4 = 84, but 64 is not below 60: a new page
  // would not hold it either, so the variable starts where it is.
  EXPECT_FALSE(moved_to_a_new_page(60));
}

// Five entries of 26 columns and the first edge reach column 5 * 26 + 1 = 131, the last that fits
// in 132. The sixth entry goes to a second row.
TEST_F(ReportHeaderTest, WideLinesHoldFiveEntries) {
  report_page_state().line_width = 132;
  shared_settings().word(kReportStyle) = 2;
  const std::vector<std::int16_t> numbers{1, 2, 3, 1, 2, 3};
  const std::string names(48, 'X');
  std::vector<std::byte> six;
  for (int k = 0; k < 2; ++k) six.insert(six.end(), codes.begin(), codes.end());
  std::vector<std::int16_t> counts(3);
  std::vector<std::int32_t> offsets(3), long_offsets(3);
  print_variable_list(6, numbers, names, six, counts, offsets, long_offsets);
  EXPECT_EQ(report_page_state().right_edge_column, 131);
  close_unit(6);
  const std::string bytes = dir.read("report.d");
  EXPECT_NE(bytes.find(rule({1, 27, 53, 79, 105, 131}) + "\r\n"), std::string::npos);
}

// Only an open input file gets the data-file line: a name carried over from
// the settings file (state 2), no file (state 1) or a blank name has none.
TEST_F(ReportHeaderTest, NoDataFileLineWithoutAnOpenFile) {
  const struct {
    int state;
    std::string name;
    bool line;
  } cases[] = {{3, "survey.qta", true}, {2, "survey.qta", false}, {1, "survey.qta", false}, {3, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    SCOPED_TRACE(c.name);
    shared_settings().word(kInputFileState) = static_cast<std::int16_t>(c.state);
    shared_settings().input_file_name.assign(c.name);
    // Each round needs an empty report.d: the first writes the data file line, which the later
    // ones must not find.
    create_unit(6, UnitName("report.d"));
    report_page_state().current_line = 0;
    print_report_header();
    close_unit(6);
    const std::string bytes = dir.read("report.d");
    EXPECT_EQ(bytes.find("data file: ") != std::string::npos, c.line) << bytes;
    EXPECT_EQ(bytes.find("cases with") != std::string::npos, c.line) << bytes;
    // The header text of the file is printed in all four cases, even where the line with name and
    // counts is left out.
    EXPECT_NE(bytes.find("Survey of 1990\r\n"), std::string::npos) << bytes;
  }
}

}  // namespace
}  // namespace qta
