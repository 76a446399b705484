// The report line, the current output field and the report page state.
//
// The report line has 220 columns, 1-based; its first 127 columns are also
// the general work text line of the shell. Every number and text writer puts
// its characters at the output field's position and advances it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kReportLineColumns = 220;
constexpr int kWorkLineColumns = 127;

struct TextWorkBuffer {
  std::array<char, kReportLineColumns> line{};
  TextWorkBuffer() { line.fill(' '); }
  // Column c (1-based) of the line.
  char& at(int column) { return line.at(static_cast<std::size_t>(column - 1)); }
  char at(int column) const { return line.at(static_cast<std::size_t>(column - 1)); }
  // Columns first..first + count - 1.
  std::span<char> columns(int first, int count) {
    return std::span<char>(line).subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
  }
};

// Flag bits of the output field.
namespace field_flag {
constexpr std::uint8_t kAlwaysSign = 0x01;
constexpr std::uint8_t kNoPointIfIntegral = 0x02;
constexpr std::uint8_t kLeftAligned = 0x04;
constexpr std::uint8_t kAllDecimalsBelowOne = 0x08;
constexpr std::uint8_t kShowOnScreen = 0x10;
constexpr std::uint8_t kIntoReportLine = 0x20;
constexpr std::uint8_t kBlankAfter = 0x40;
constexpr std::uint8_t kZeroFill = 0x80;
}  // namespace field_flag

struct OutputField {
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::int16_t count = 0;     // out: characters written by the last writer
  std::int16_t position = 1;  // column in the report line
  std::uint8_t flags = 0;
};

struct ReportPageState {
  std::int16_t line_width = 79;
  std::int16_t current_line = 1;
  std::int16_t page_number = 1;
  std::array<std::uint8_t, 2> page_end{13, 12};  // CR FF; CR LF = 13, 10
  std::int16_t printer_char_switch = 2;
  std::int16_t page_length = 60;
  std::int16_t output_unit = 6;
  std::int16_t separator_column = 0;
  std::int16_t text_column = 0;
  std::int16_t column_width = 0;
  std::int16_t right_edge_column = 0;

  // The page-end pair as one word, low byte first (CR LF = 2573, CR FF = 3085).
  std::int16_t page_end_word() const { return static_cast<std::int16_t>(page_end[0] | page_end[1] << 8); }
  void set_page_end_word(std::int16_t w) {
    page_end[0] = static_cast<std::uint8_t>(w & 0xFF);
    page_end[1] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
  }
};

// Until the output is opened: the code-page pieces, as with printer character switch 2.
struct ReportLineChars {
  std::uint8_t code_page_in_use = 1;
  std::array<char, 20> chars{'\xDA', '\xC3', '\xC0', '\xBF', '\xB4', '\xD9', '\xC2', '\xC1', '\xC5', '\xB3',
                             '\xC4', '\xCD', '\xFE', '\x7F', '\xB2', ' ',    ' ',    ' ',    ' ',    ' '};
};

TextWorkBuffer& text_work_buffer();
OutputField& output_field();
ReportPageState& report_page_state();
ReportLineChars& report_line_chars();
// Name of the report output (its first 40 characters are the file name).
FixedText<42>& report_file_name();
// Set after "Terminated by user" was written; silences the report.
bool& output_terminated();

}  // namespace qta
