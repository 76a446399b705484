// Report lines and pages written to a disk report file: page headers with a
// fixed clock, page numbers, page-end bytes, table rules, translation for
// the printer, continuation of a report in the next program through conf_qta.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/core/units.h"
#include "shell/output/report_destination.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/startup/conf_exchange.h"
#include "shell/startup/module_frame.h"
#include "shell/core/shared_settings.h"
#include "tests/headless.h"

namespace qta {
namespace {

const std::string kCrLf = "\r\n";
// The bytes between two pages: carriage return and form feed, where the text lines end in carriage
// return and line feed.
const std::string kCrFf = "\r\f";

// Fills up with blanks on the right, and would cut a text longer than the width.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The line with each text at its 1-based column, cut to the width.
std::string columns(std::size_t width, std::initializer_list<std::pair<int, std::string>> texts) {
  std::string l(width, ' ');
  for (const auto& [column, text] : texts) l.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return l;
}

// The report file is created directly on unit 6, without the dialog, so the tests can compare the
// whole file byte for byte. The clock is fixed because date and time stand in the page title.
class ReportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    report_page_state() = ReportPageState{};
    // The pair used last goes in front of page 1, so a fresh report begins with a plain line end
    // and not with a form feed.
    last_page_end_pair() = {13, 10};
    output_terminated() = false;
    test::use_script_console(dir, "");
    ::setenv("QTA_CLOCK", "2026-03-07 09:05:02", 1);
    SharedSettings& s = shared_settings();
    s.module_title.assign("QTA/3:  NONLINEAR ESTIMATION");
    s.module_title_length = 28;
    s.job_header.assign("Growth of the test plots");
    s.word(kReportStyle) = 2;
    s.word(kOutputDestination) = 2;
    ReportPageState& r = report_page_state();
    // The word holds both bytes of the pair, the first in the low half: 3085 = 12 * 256 + 13,
    // carriage return and then form feed.
    r.set_page_end_word(3085);
    r.output_unit = 6;
    select_report_line_chars();
    // The continuation test clears this name and relies on read_exchange_file to get the report
    // going again.
    report_file_name().assign("report.d");
    create_unit(6, UnitName("report.d"));
    ASSERT_NE(unit_table().handle_of(6), kClosedHandle);
    clear_report_line();
  }
  void TearDown() override {
    reset_units();
    disarm_break_trap();
    ::unsetenv("QTA_CLOCK");
  }
  void write_text_line(const std::string& text) {
    clear_report_line();  // the work line also carries conf_qta's lines
    put_text_in_line(1, static_cast<int>(text.size()), text);
    write_report_line();
  }
  // The tests call this after close_unit(6), when the whole report has reached the file.
  std::string report() { return dir.read("report.d"); }

  // Builds the bytes from the end of one page to the first text line of the next: the page-end
  // pair, the title, the job header and a blank line. The page number ends in column 79, so page 1
  // starts there and a page 12 would start in column 78.
  std::string header(const std::string& pair, int page) const {
    const std::string number = std::to_string(page);
    const std::string title =
        columns(79, {{1, "QTA/3:  NONLINEAR ESTIMATION"}, {50, "03-07-26"}, {60, "09:05:02"}, {72, "PAGE"},
                     {80 - static_cast<int>(number.size()), number}});
    return pair + kCrLf + title + kCrLf + padded("Growth of the test plots", 79) + kCrLf + kCrLf;
  }

  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(ReportOutputTest, ThreePagesAndTheirContinuationInTheNextProgram) {
  // The header takes four of the eight lines and leaves four for text. Nine lines therefore fill
  // two pages and put one on the third, with the position at 4 + 1 = 5.
  report_page_state().page_length = 8;
  start_report_page();
  for (int k = 1; k <= 9; ++k) write_text_line("line " + std::to_string(k));
  EXPECT_EQ(report_page_state().page_number, 4);  // the number of the next page
  EXPECT_EQ(report_page_state().current_line, 5);

  // The program ends; the next one continues the report where conf_qta says.
  write_exchange_file();
  // Units, page state and file name are wiped, so the page length, the position and the open
  // report seen below have to come from the exchange file.
  reset_units();
  report_page_state() = ReportPageState{};
  report_file_name().clear();
  ASSERT_EQ(read_exchange_file(), 0);
  ASSERT_EQ(shared_settings().word(kOutputDestination), 2);
  EXPECT_EQ(report_page_state().page_length, 8);
  write_text_line("line 10");
  close_unit(6);

  // The last line of a full page has no line end of its own: the page-end pair follows its text
  // directly.
  const std::string expected = header(kCrLf, 1) + "line 1\r\nline 2\r\nline 3\r\nline 4" + header(kCrFf, 2) +
                               "line 5\r\nline 6\r\nline 7\r\nline 8" + header(kCrFf, 3) + "line 9\r\nline 10\r\n";
  EXPECT_EQ(report(), expected);
}

// The brief header has no title or job header, only the page-end pair and four line ends.
TEST_F(ReportOutputTest, BriefHeadersPageWrapBlankLinesAndPrinterTranslation) {
  SharedSettings& s = shared_settings();
  ReportPageState& r = report_page_state();
  s.word(kReportStyle) = 1;
  // Page 999 is followed by page 1, so the number wraps and does not grow to four digits.
  r.page_number = 999;
  // The position must differ from the 4 left by a header, or start_report_page would take the page
  // as just begun and do nothing.
  r.current_line = 12;
  start_report_page();
  EXPECT_EQ(r.page_number, 1);
  EXPECT_EQ(r.current_line, 4);
  start_report_page();  // just after a header: nothing
  write_report_line();  // a blank line is the full line width
  // From here on texts are translated for the printer: the byte 82 hex comes out as a plain e and
  // the NUL as a blank, giving "cafe x".
  r.printer_char_switch = 1;
  write_text_line(std::string("caf\x82") + '\0' + "x");
  // In front of page 1 comes the pair used last.
  r.current_line = 9;
  start_report_page();
  close_unit(6);
  const std::string brief_after = kCrLf + kCrLf + kCrLf + kCrLf;
  EXPECT_EQ(report(), kCrFf + brief_after + std::string(79, ' ') + kCrLf + "cafe x" + kCrLf + kCrFf + brief_after);
}

TEST_F(ReportOutputTest, OnlyTrailingBlanksAreCutNotTrailingNuls) {
  // The cut stops at the last character that is not a blank. The two NULs count as such, stay in
  // the line and go out as two blanks.
  write_text_line(std::string("ab") + '\0' + '\0');
  close_unit(6);
  EXPECT_EQ(report(), "ab  \r\n");
}

// Two separate reasons for silence: destination 1, which is the screen only, and the terminated
// flag, which holds back lines even with the disk file as destination.
TEST_F(ReportOutputTest, ScreenOnlyAndTerminatedOutputWriteNothing) {
  shared_settings().word(kOutputDestination) = 1;
  start_report_page();
  write_text_line("not written");
  shared_settings().word(kOutputDestination) = 2;
  output_terminated() = true;
  write_text_line("silenced");
  close_unit(6);
  EXPECT_EQ(report(), "");
}

TEST_F(ReportOutputTest, TableRulesHeaderLinesAndTheCaseCount) {
  ReportPageState& r = report_page_state();
  r.line_width = 40;
  // The edges follow from these values: separator in column 10, then steps of 8 to 18 and 26, and
  // the right edge in 34. That gives runs of 8 lines before the separator and of 7 in each column.
  r.separator_column = 10;
  r.text_column = 12;
  r.column_width = 8;
  r.right_edge_column = 34;
  r.printer_char_switch = 2;
  select_report_line_chars();
  // A rule from its pieces: a character, or a run of n horizontal lines.
  const auto rule = [](std::initializer_list<std::pair<char, int>> pieces) {
    std::string out;
    for (const auto& [c, n] : pieces) out.append(static_cast<std::size_t>(n), c);
    out.append(kCrLf);
    return out;
  };
  const char h = '\xC4';
  // The first argument chooses the kind of rule: 1 the top, 2 one inside the table with columns
  // opening below it, 4 the bottom. With no columns only the separator gets a junction.
  print_table_rule(1, 0);
  print_table_rule(2, 3);
  // The count -2 puts junctions in columns 18 and 26, the same places as the count 3 above.
  print_table_rule(4, -2);
  // The numbers are the lengths of the texts. The first text starts in column 3, the second in the
  // text column, 12.
  print_header_line(4, "Name", 5, "Value");
  r.column_width = 5;
  r.right_edge_column = 21;
  print_table_rule(3, 2);  // narrow columns: no junctions, the last one column on
  r.printer_char_switch = 0;
  // The rule characters are picked here and not by setting the switch, so the call is repeated
  // after the change.
  select_report_line_chars();
  print_table_rule(3, 2);
  output_field().position = 1;
  print_case_count_line(1234, 5);
  close_unit(6);

  std::string expected;
  expected += rule({{'\xDA', 1}, {h, 8}, {'\xC2', 1}, {h, 23}, {'\xBF', 1}});
  expected += rule({{'\xC3', 1}, {h, 8}, {'\xC5', 1}, {h, 7}, {'\xC2', 1}, {h, 7}, {'\xC2', 1}, {h, 7}, {'\xB4', 1}});
  expected += rule({{'\xC0', 1}, {h, 8}, {'\xC1', 1}, {h, 7}, {'\xC1', 1}, {h, 7}, {'\xC1', 1}, {h, 7}, {'\xD9', 1}});
  expected += columns(34, {{1, "\xB3"}, {3, "Name"}, {10, "\xB3"}, {12, "Value"}, {34, "\xB3"}});
  expected += kCrLf;
  expected += rule({{'\xC3', 1}, {h, 8}, {'\xC5', 1}, {h, 10}, {'\xB4', 1}});
  // With plain characters the narrow columns keep their junctions, at 10 + 5 = 15 and 20. The
  // right edge in 21 follows at once, hence the two plus signs at the end.
  expected += "+--------+----+----++\r\n";
  expected += "[ 1234 cases with 5 variables ]\r\n";
  EXPECT_EQ(report(), expected);
}

TEST(ReportLineTexts, TrimmedTextsAndTheJobHeaderLine) {
  clear_report_line();
  std::int16_t position = 5;
  put_trimmed_text_at(position, 8, std::string_view("  AB\0  ", 7));
  EXPECT_EQ(position, 9);  // advanced by the length without the trailing blanks and NULs
  // The leading blanks are dropped from the text, so AB stands in columns 5 and 6, yet they count
  // in the advance: 5 + 4 = 9.
  EXPECT_EQ(std::string(text_work_buffer().line.data(), 8), "    AB  ");
  // A blank text has length 0 and leaves the position where it was.
  put_trimmed_text_at(position, 4, "    ");
  EXPECT_EQ(position, 9);

  SharedSettings& s = shared_settings();
  s = SharedSettings{};
  s.job_header.assign(std::string(79, 'j'));
  report_page_state().line_width = 132;
  s.word(kReportOptionBits) = 4;
  clear_report_line();
  put_job_header_line();
  // Centred: from column (132 - 79) / 2 + 1 = 27 to 105.
  EXPECT_EQ(text_work_buffer().at(26), ' ');
  EXPECT_EQ(text_work_buffer().at(27), 'j');
  EXPECT_EQ(text_work_buffer().at(105), 'j');
  EXPECT_EQ(text_work_buffer().at(106), ' ');
  // This test has no fixture to clean up after it, and the width of 132 would otherwise stay in
  // the shared page state.
  report_page_state() = ReportPageState{};
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

// Destination 3 is the printer, on unit 7. QTA_PRINTER names the file that stands in for it and
// has to be set before open_report_output, so SetUp opens nothing.
class PrinterOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    shared_settings() = SharedSettings{};
    report_page_state() = ReportPageState{};
    output_terminated() = false;
    shared_settings().word(kOutputDestination) = 3;
  }
  void TearDown() override {
    reset_units();
    ::unsetenv("QTA_PRINTER");
  }
  test::TempDir dir;
  test::ScopedDirectory here{dir.path()};
};

TEST_F(PrinterOutputTest, LinesGoToThePrinterSink) {
  test::use_script_console(dir, "");
  ::setenv("QTA_PRINTER", dir.file("printed.txt").c_str(), 1);
  report_page_state().printer_char_switch = 0;
  // Set on purpose, to see that opening the output lifts an earlier termination.
  output_terminated() = true;
  open_report_output();
  ASSERT_EQ(shared_settings().word(kOutputDestination), 3);
  EXPECT_EQ(report_page_state().output_unit, 7);
  EXPECT_FALSE(output_terminated());
  EXPECT_EQ(report_page_state().current_line, 1);
  EXPECT_EQ(report_line_chars().code_page_in_use, 0);
  clear_report_line();
  put_text_in_line(1, 5, "first");
  write_report_line();
  report_page_state().separator_column = 10;
  report_page_state().right_edge_column = 79;
  print_table_rule(1, 0);
  close_output_file(7);
  // Closing the printer also puts the destination back to the screen.
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  // Between the separator in column 10 and the edge in 79 lie 79 - 10 - 1 = 68 dashes.
  EXPECT_EQ(dir.read("printed.txt"), "first\r\n+--------+" + std::string(68, '-') + "+\r\n");
}

TEST_F(PrinterOutputTest, APrinterThatCannotBeOpenedIsAskedAboutThenGivenUp) {
  // The directory does not exist, so the second attempt after y fails as well, and n gives the
  // printer up.
  test::use_script_console(dir, "yn");
  ::setenv("QTA_PRINTER", dir.file("no/such/dir/printer").c_str(), 1);
  const FixedText<79> header("kept");
  shared_settings().job_header = header;
  open_report_output();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  EXPECT_EQ(unit_table().handle_of(7), kClosedHandle);
  EXPECT_EQ(shared_settings().job_header, header);
}

TEST_F(PrinterOutputTest, APrinterThatStopsIsAskedAboutAndSwitchedOff) {
  test::use_script_console(dir, "<dump>n");
  ::setenv("QTA_PRINTER", "/dev/full", 1);
  open_report_output();
  ASSERT_NE(unit_table().handle_of(7), kClosedHandle);
  clear_report_line();
  put_text_in_line(1, 4, "lost");
  write_report_line();
  EXPECT_EQ(shared_settings().word(kOutputDestination), 1);
  EXPECT_EQ(unit_table().handle_of(7), kClosedHandle);
  EXPECT_NE(dir.read("screen.txt").find(" Printer not ready. Try again? (Y/N)"), std::string::npos);
}

// Any one of the bits 10, 40 and 80 hex is enough for ready, and no bit at all is not. The bits
// 08, 20 and 01 overrule them: 98 is 90 with 08 added.
TEST(PrinterStatus, ReadyBits) {
  EXPECT_EQ(printer_ready(0x90), 1);
  EXPECT_EQ(printer_ready(0x10), 1);
  EXPECT_EQ(printer_ready(0x40), 1);
  EXPECT_EQ(printer_ready(0x80), 1);
  EXPECT_EQ(printer_ready(0x00), 0);
  EXPECT_EQ(printer_ready(0x98), 0);  // I/O error
  EXPECT_EQ(printer_ready(0xB0), 0);  // out of paper
  EXPECT_EQ(printer_ready(0x91), 0);  // time-out
}

}  // namespace
}  // namespace qta
