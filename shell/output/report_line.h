// Building report lines: texts into the 220-column line, framed header
// lines, table rules, the case-count line, the job header and the date.
//
// Columns are 1-based. Line-drawing characters are indexes 1..20 into
// ReportLineChars: code-page 437 box pieces or plain substitutes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/core/date_time_text.h"

namespace qta {

// Indexes of ReportLineChars.
namespace line_char {
constexpr int kTopLeft = 1;
constexpr int kLeftTee = 2;
constexpr int kBottomLeft = 3;
constexpr int kTopRight = 4;
constexpr int kRightTee = 5;
constexpr int kBottomRight = 6;
constexpr int kTopTee = 7;
constexpr int kBottomTee = 8;
constexpr int kCross = 9;
constexpr int kVertical = 10;
constexpr int kHorizontal = 11;
constexpr int kDoubleHorizontal = 12;
constexpr int kSmallBlock = 13;
constexpr int kHouse = 14;
constexpr int kDarkShade = 15;
}  // namespace line_char

// Character k (1..20) of ReportLineChars.
char report_line_char(int k);
// The 128-character replacement of bytes 128..255 for printers without them.
char printer_translation(std::uint8_t byte);

void clear_report_line();
void put_text_in_line(int column, int n, std::string_view text);
void copy_text_at_column(std::span<char> buffer, int column, int n, std::string_view text);
void fill_line_columns(int column, int n, char character);
// At the output field position, which advances by n.
void append_text_to_line(std::string_view text, int n);
// Leading blanks and NULs skipped; the position advances by the text's
// length without its trailing blanks and NULs; an all-blank text changes nothing.
void put_trimmed_text_at(std::int16_t& position, int n, std::string_view text);
void append_trimmed_text(std::string_view text, int n);
// Clears the line and draws the horizontal line over columns 1..n.
void fill_output_line_with_rule(int n);

// One line of a framed header block: bars at column 1, the separator column
// and the right edge column; the texts at column 3 and at the text column.
// through_separator: the second text runs over the separator column, which
// then stays blank.
void print_header_line(int n, std::string_view first_text, int m, std::string_view second_text,
                       bool through_separator = false);
// Rule styles: 1 top, 2 under the title block, 3 under the column heads, 4 bottom.
// n columns of the table layout; below 0 the rule stops at the last column
// and the right edge gets the bottom right corner.
// through_separator: the title block above runs over the separator column,
// so a top rule has no junction there and the rule under the titles only
// the one down into the label separator.
void print_table_rule(int style, int n, bool through_separator = false);
// "[ " cases " cases with " variables " variables ]", then end_report_line.
void print_case_count_line(std::int32_t cases, std::int16_t variables);
void put_job_header_line();
// The code-page or the plain characters, by the printer character switch.
void select_report_line_chars();

}  // namespace qta
