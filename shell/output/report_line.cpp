// Report-line texts, rules and header lines.
#include "shell/output/report_line.h"

#include <algorithm>
#include <array>

#include "platform/video_memory.h"
#include "shell/core/units.h"
#include "shell/core/number_fields.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Builds the texts, rules and header lines of the report in one shared work line. Line characters
// are named by position and looked up in the set that select_report_line_chars installed, so that
// call has to come before any rule or bar is drawn. Text placement is bounds-checked, and the
// appending methods advance the shared output field's position from one piece to the next. Rules
// and table headers take their columns from the shared page state, which must be set up
// beforehand.
constexpr std::string_view kPlainChars = "+++++++++|-=*+#     ";
// Must keep the order of the plain set, since the same position is looked up in whichever of the
// two is in use.
constexpr std::array<std::uint8_t, 20> kCodePageChars{0xDA, 0xC3, 0xC0, 0xBF, 0xB4, 0xD9, 0xC2, 0xC1, 0xC5, 0xB3,
                                                      0xC4, 0xCD, 0xFE, 0x7F, 0xB2, ' ',  ' ',  ' ',  ' ',  ' '};
// One substitute for each byte from 128 to 255, indexed by byte - 128; the assertion below guards
// that length.
constexpr std::string_view kPrinterTranslation =
    "CueaaaaceeeiiiAAEaAooouuuOUCLYPfaiounNao?--24!<>OOO|++++++|+++++++++-++++++++-+++++++++++++OOOOOabGpSsmgPPOdiPEO="
    "+><II/=...Rn2o ";
static_assert(kPrinterTranslation.size() == 128);

// Start, separator-column character, column separator, end of each rule style.
struct RuleStyle {
  // These are positions in the character set, not characters, so a rule follows the set in use
  // when it is printed.
  int start, at_separator, column_separator, end;
};
constexpr std::array<RuleStyle, 4> kRuleStyles{{
    {line_char::kTopLeft, line_char::kTopTee, line_char::kHorizontal, line_char::kTopRight},
    {line_char::kLeftTee, line_char::kCross, line_char::kTopTee, line_char::kRightTee},
    {line_char::kLeftTee, line_char::kCross, line_char::kCross, line_char::kRightTee},
    {line_char::kBottomLeft, line_char::kBottomTee, line_char::kBottomTee, line_char::kBottomRight},
}};

constexpr int kJobHeaderColumns = 79;

// Copies up to n characters but does not pad a shorter text, so the columns after it keep what
// they held. Characters outside the buffer are dropped one by one: "abc" at column 0 leaves "b" in
// column 1.
void put_in(std::span<char> buffer, int column, int n, std::string_view text) {
  for (int k = 0; k < n && k < static_cast<int>(text.size()); ++k) {
    const int at = column - 1 + k;
    if (at >= 0 && at < static_cast<int>(buffer.size())) buffer[static_cast<std::size_t>(at)] = text[static_cast<std::size_t>(k)];
  }
}

void set_line_column(int column, char c) {
  if (column >= 1 && column <= kReportLineColumns) text_work_buffer().at(column) = c;
}

bool blank_or_nul(char c) { return c == ' ' || c == '\0'; }

}  // namespace

// A position outside 1 to 20 gives a blank.
char report_line_char(int k) {
  const auto& c = report_line_chars().chars;
  return k >= 1 && k <= 20 ? c[static_cast<std::size_t>(k - 1)] : ' ';
}

char printer_translation(std::uint8_t byte) {
  return byte >= 128 ? kPrinterTranslation[byte - 128] : static_cast<char>(byte);
}

void clear_report_line() { text_work_buffer().line.fill(' '); }

void put_text_in_line(int column, int n, std::string_view text) {
  put_in(std::span<char>(text_work_buffer().line), column, n, text);
}

void copy_text_at_column(std::span<char> buffer, int column, int n, std::string_view text) {
  put_in(buffer, column, n, text);
}

void fill_line_columns(int column, int n, char character) {
  for (int k = 0; k < n; ++k) set_line_column(column + k, character);
}

void append_text_to_line(std::string_view text, int n) {
  OutputField& f = output_field();
  put_text_in_line(f.position, n, text);
  // Advances by n even when the text is shorter, so the next piece starts at a fixed distance.
  f.position = static_cast<std::int16_t>(f.position + n);
}

// Drops blanks and NULs at both ends, but moves position by the length up to the last character
// kept, leading blanks included: "  ab  " puts "ab" at position and advances it by 4. A blank text
// changes nothing.
void put_trimmed_text_at(std::int16_t& position, int n, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), text.size()));
  std::size_t used = text.size();
  while (used > 0 && blank_or_nul(text[used - 1])) --used;
  // Also ensures that the scan for leading blanks below meets a character to stop at.
  if (used == 0) return;
  std::size_t lead = 0;
  while (blank_or_nul(text[lead])) ++lead;
  put_text_in_line(position, static_cast<int>(used - lead), text.substr(lead, used - lead));
  position = static_cast<std::int16_t>(position + static_cast<int>(used));
}

void append_trimmed_text(std::string_view text, int n) { put_trimmed_text_at(output_field().position, n, text); }

void fill_output_line_with_rule(int n) {
  clear_report_line();
  fill_line_columns(1, n, report_line_char(line_char::kHorizontal));
}

void print_header_line(int n, std::string_view first_text, int m, std::string_view second_text,
                       bool through_separator) {
  const ReportPageState& r = report_page_state();
  clear_report_line();
  const char bar = report_line_char(line_char::kVertical);
  set_line_column(1, bar);
  // With through_separator the first text may run across the separator column without a bar there.
  if (!through_separator) set_line_column(r.separator_column, bar);
  set_line_column(r.right_edge_column, bar);
  // The texts go in after the bars, so a long one overwrites them.
  put_text_in_line(3, n, first_text);
  put_text_in_line(r.text_column, m, second_text);
  write_report_line();
}

void print_table_rule(int style, int n, bool through_separator) {
  const ReportPageState& r = report_page_state();
  // A style outside 1 to 4 takes the nearest row.
  const RuleStyle& s = kRuleStyles[static_cast<std::size_t>(std::clamp(style, 1, 4) - 1)];
  fill_output_line_with_rule(r.line_width);
  set_line_column(1, report_line_char(s.start));
  int at_separator = s.at_separator;
  // The junction is adapted to a header line without a separator bar: a plain line in the top
  // rule, and a tee that opens only downward in the rule below the header.
  if (through_separator && style == 1) at_separator = line_char::kHorizontal;
  if (through_separator && style == 2) at_separator = line_char::kTopTee;
  set_line_column(r.separator_column, report_line_char(at_separator));
  int c = r.separator_column;
  const int columns = n < 0 ? -n : n;
  const bool narrow = r.column_width <= 6;
  for (int k = 1; k <= columns; ++k) {
    // c steps from separator to separator: from column 20 with a width of 10, three columns give
    // 30, 40 and 50.
    c += r.column_width;
    if (!narrow) {
      set_line_column(c, report_line_char(s.column_separator));
    } else {
      // Narrow columns: no junctions; the last one gets its separator one column on.
      const bool code_page = report_line_chars().code_page_in_use == 1;
      set_line_column(c, report_line_char(code_page ? line_char::kHorizontal : line_char::kCross));
      // The increment also moves the end of the rule: from column 20 with a width of 6, three
      // columns reach 38 and the rule ends at 39.
      if (k == columns) set_line_column(++c, report_line_char(s.column_separator));
    }
  }
  int last;
  // A negative n draws the separators of -n columns and then runs the line on to the right edge,
  // closed by a bottom corner whatever the style. For n = 0 the rule spans to the right edge too,
  // but with the style's own end character.
  if (n < 0 && c != r.right_edge_column) {
    last = r.right_edge_column;
    set_line_column(last, report_line_char(line_char::kBottomRight));
  } else {
    last = n == 0 ? r.right_edge_column : c;
    set_line_column(last, report_line_char(s.end));
  }
  // The line was filled over its whole width at the start, so the part beyond the end has to be
  // blanked.
  for (int k = std::max(last + 1, 1); k <= r.line_width; ++k) set_line_column(k, ' ');
  write_report_line();
}

// The caller sets output_field().position first; each piece is placed from there.
void print_case_count_line(std::int32_t cases, std::int16_t variables) {
  OutputField& f = output_field();
  const std::uint8_t flags = field_flag::kLeftAligned | field_flag::kIntoReportLine;
  append_text_to_line("[ ", 2);
  format_integer_field(cases, 7, f.count, f.position, flags);
  append_text_to_line(" cases with ", 12);
  format_integer_field(variables, 3, f.count, f.position, flags);
  append_text_to_line(" variables ]", 12);
  end_report_line();
}

void put_job_header_line() {
  const SharedSettings& s = shared_settings();
  const ReportPageState& r = report_page_state();
  if (s.word(kReportOptionBits) & 4) {
    // Centres the 79 columns: a line width of 133 starts them at column 28.
    put_text_in_line((r.line_width - kJobHeaderColumns) / 2 + 1, kJobHeaderColumns, s.job_header.view());
  } else {
    put_text_in_line(1, kJobHeaderColumns, s.job_header.view());
    fill_line_columns(kJobHeaderColumns + 1, kWorkLineColumns - kJobHeaderColumns, ' ');
  }
}

// Copies the chosen set into the shared state, so printer_char_switch must be set before the call.
void select_report_line_chars() {
  ReportLineChars& c = report_line_chars();
  if (report_page_state().printer_char_switch == 2) {
    c.code_page_in_use = 1;
    for (std::size_t k = 0; k < c.chars.size(); ++k) c.chars[k] = static_cast<char>(kCodePageChars[k]);
  } else {
    c.code_page_in_use = 0;
    std::copy(kPlainChars.begin(), kPlainChars.end(), c.chars.begin());
  }
  const int unit = report_page_state().output_unit;
  // A handle of 0 is turned into kClosedHandle because open_report_output, which calls this first,
  // tests for that value alone and would otherwise take the unit as open.
  if (!is_invalid_unit(unit) && unit_table().handle_of(unit) == 0) {
    unit_table().handle_of(unit) = kClosedHandle;
    set_cursor_position(1, screen_rows() + 1);
  }
}

}  // namespace qta
