// qtavdata: the data-file viewer that the modules start on a ".QTA" file.
//
// One argument, a DOS-style name of a raw-data file. The file is opened by
// the shell's header reader and read by its case and label readers; the
// pager shows the header, every variable (name, missing-data value, label
// and value labels) and the first cases. Esc ends with 0. A file that cannot
// be opened or is refused by the header reader (after its own two lines
// and key wait) ends with 1 and the reason on stderr.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_text.h"
#include "platform/memory_arena.h"
#include "shell/core/byte_codec.h"
#include "shell/data/case_reader.h"
#include "shell/data/case_value.h"
#include "shell/data/data_file_format.h"
#include "shell/data/data_file_header.h"
#include "shell/core/units.h"
#include "shell/data/value_labels.h"
#include "shell/core/number_format.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"
#include "shell/screen/text_pager.h"
#include "shell/screen/viewer_frame.h"
#include "shell/core/shared_settings.h"
#include "shell/startup/shell_hooks.h"

namespace {

using namespace qta;

// Turns one raw-data file into lines of text and shows them in the pager. main opens the file on a
// fixed unit; the header reader fills the section buffers, and three functions append the header,
// the variables and the first cases to one list of lines. They also rely on shared shell state:
// the data description for value width and label flags, and the work line for case names. All
// reading happens before the unit is closed, and the pager works from the finished lines alone.
constexpr std::string_view kProgram = "qtavdata";
constexpr int kUnit = 3;
constexpr int kShownCases = 100;
constexpr int kValueWidth = 11;            // a value column: 11 characters and a blank
constexpr std::int32_t kLabelWindowBytes = 32000;
// Room for one 8-byte entry per variable, the widest that is read from a section here, and 8 bytes
// more.
constexpr std::size_t kSectionBytes = 8 * kMaxVariables + 8;

// A value in a right-aligned field (missing-data codes as the reports show them).
std::string value_text(double value, int width) {
  std::string field(static_cast<std::size_t>(width), ' ');
  // The digits follow the stored precision: a four-byte real carries about 7 significant digits.
  const int digits = data_description().eight_byte_values ? 14 : 7;
  using namespace number_flag;
  // This makes the local field the target of the format_real8 call that follows, so the two calls
  // belong together.
  set_number_format(kNoPointIfIntegral | kStripZeros | kSmallExponent, width, 4, std::span(field), 0, digits);
  format_real8(value);
  // Special values keep the placing the formatter gave them.
  if (special_value_kind(value) != 0) return field;
  // Numbers stand right-aligned, whatever the stripped zeros left behind them.
  const auto last = field.find_last_not_of(' ');
  if (last == std::string::npos) return field;
  // With width 5, "2.5  " has its last character at 2, so two blanks go in front and the result is
  // "  2.5".
  return std::string(field.size() - last - 1, ' ') + field.substr(0, last + 1);
}

double value_at(std::span<const std::byte> bytes, std::size_t k) {
  // k counts from 0: value 3 starts at byte 24 in an eight-byte file and at byte 12 in a four-byte
  // one.
  if (data_description().eight_byte_values) return get_f64le(bytes, 8 * k);
  return widen_real4(get_f32le(bytes, 4 * k));
}

std::string right(std::string_view text, std::size_t width) {
  // Cutting first keeps width - s.size() from wrapping below zero. Text that is too long loses its
  // end.
  std::string s(text.substr(0, width));
  return std::string(width - s.size(), ' ') + s;
}

std::string left(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  return s + std::string(width - s.size(), ' ');
}

// The counts and sections delivered by the header reader. The vectors own the bytes that the
// reader's buffers refer to, so they must not be resized before it has run. Used here are section
// 1 (header text), 2 (variable names), 4 (missing-data values) and 7 (long-label bases).
struct OpenFile {
  std::int32_t cases = 0;
  int variables = 0;
  int sections = 0;
  std::array<std::vector<std::byte>, kSectionBuffers> section;
};

void add_header_lines(const std::string& name, const OpenFile& f, std::vector<std::string>& lines) {
  FixedText<kHeaderTextBytes> text;
  for (std::size_t k = 0; k < kHeaderTextBytes; ++k) text[k] = static_cast<char>(f.section[1][k]);
  const DataDescription& d = data_description();
  lines.push_back(" Data file     " + name);
  lines.push_back(" Header text   " + text.str());
  lines.push_back(" Cases         " + std::to_string(f.cases));
  lines.push_back(" Variables     " + std::to_string(f.variables));
  lines.push_back(" Values        " + std::to_string(d.value_width) + " bytes");
  if (d.case_name_length > 0) lines.push_back(" Case names    " + std::to_string(d.case_name_length) + " characters");
}

void add_variable_lines(const OpenFile& f, std::vector<std::string>& lines) {
  const DosHandle handle = unit_table().handle_of(kUnit);
  const auto v = static_cast<std::size_t>(f.variables);
  std::vector<std::int16_t> counts(v);
  std::vector<std::int32_t> offsets(v);
  // The block is asked for in 16-byte paragraphs, 32000 / 16 = 2000. A result of 0 means no
  // memory, and the variables are then listed without value labels.
  const LinearAddress window = allocate_dos_block(static_cast<std::uint32_t>(kLabelWindowBytes / 16));
  // The order of the tests matters: the index is loaded only with a window to load it into and
  // labels to read.
  const bool labels = window != 0 && data_description().has_value_labels &&
                      load_value_label_index(handle, f.variables, counts, offsets, window, kLabelWindowBytes) == 0;
  // Sections count from 0, so section 7 exists only when there are at least 8.
  const bool long_labels = data_description().has_long_labels && f.sections >= 8;

  lines.emplace_back();
  lines.push_back(" Variables");
  lines.push_back("   No.  Name      Missing value  Label");
  for (int j = 1; j <= f.variables; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    // Names lie 8 bytes apart, whatever part of that kVariableNameBytes takes.
    std::string name(reinterpret_cast<const char*>(f.section[2].data()) + 8 * k, kVariableNameBytes);
    int length = 0;
    FixedText<kLabelTextBytes> label;
    read_variable_label(handle, j, length, label);
    lines.push_back(right(std::to_string(j), 6) + "  " + left(name, 8) + "  " +
                    value_text(value_at(f.section[4], k), 13) + "  " + label.str());
    int owner = j;
    if (!labels || locate_value_labels(owner, counts, offsets) != 0) continue;
    // The base is looked up under owner as locate_value_labels leaves it, which may differ from j.
    // For owner 3 it is at byte 8; -1 marks that there are no long labels.
    const std::int32_t base =
        long_labels ? get_i32le(f.section[7], 4 * static_cast<std::size_t>(owner - 1)) : std::int32_t{-1};
    for (int r = 1; r <= value_label_window().current_count; ++r) {
      float code = 0.0f;
      FixedText<8> short_label;
      std::int16_t long_offset = -1;
      get_value_label(r, code, short_label, length, long_offset);
      std::string line = std::string(20, ' ') + value_text(widen_real4(code), 11) + " = " + left(short_label.str(), 8);
      FixedText<kLabelTextBytes> long_text;
      // If the long text cannot be read, the line still goes out with the code and its short
      // label.
      if (long_labels && base >= 0 && read_value_long_label(handle, base, long_offset, length, long_text) == 0)
        line += "  " + long_text.str();
      lines.push_back(line);
    }
  }
  if (window != 0) free_dos_block(window);
}

void add_case_lines(const OpenFile& f, std::vector<std::string>& lines) {
  const DataDescription& d = data_description();
  const int names = d.case_name_length;
  const int shown = std::min(f.cases, std::int32_t{kShownCases});
  lines.emplace_back();
  lines.push_back(" First " + std::to_string(shown) + " of " + std::to_string(f.cases) + " cases");
  // The heading mirrors the rows below: 7 characters for the case number, then two blanks and the
  // name if cases have names.
  std::string head = "   Case" + std::string(names > 0 ? static_cast<std::size_t>(names) + 2 : 0, ' ');
  for (int j = 1; j <= f.variables; ++j) {
    // Trailing blanks go first, or right() would align the padding instead of the name.
    std::string name(reinterpret_cast<const char*>(f.section[2].data()) + 8 * (j - 1), kVariableNameBytes);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    head += " " + right(name, kValueWidth);
  }
  lines.push_back(head);
  // One record holds the case number and then the values: 10 variables of 4 bytes need 40 bytes
  // beyond kCaseNumberBytes.
  std::vector<std::byte> record(kCaseNumberBytes + static_cast<std::size_t>(f.variables * d.value_width));
  for (int c = 1; c <= shown; ++c) {
    // The case reader puts a case name into the work line from column 1.
    output_field().position = 1;
    // Blanking the line keeps the end of a longer, earlier name from showing behind a shorter one.
    text_work_buffer().line.fill(' ');
    // A stop from the reader ends the list with the rows gathered so far.
    if (read_next_case(c, record) == kCaseStop) break;
    std::string line = right(std::to_string(c), 7);
    if (names > 0) line += "  " + std::string(text_work_buffer().line.data(), static_cast<std::size_t>(names));
    for (int j = 1; j <= f.variables; ++j) {
      line += " " + value_text(case_value_real8(record, case_value_place(j)), kValueWidth);
    }
    lines.push_back(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  install_shell_hooks();
  // argv[1] is read next, so this call must not return.
  if (argc != 2) end_viewer_with_error(kProgram, "expects one file name");
  const std::string name = argv[1];
  if (name.size() > UnitName::size()) end_viewer_with_error(kProgram, name + ": name longer than 40 characters");
  if (!file_exists(name)) end_viewer_with_error(kProgram, name + ": " + std::string(dos_error_text(2)));
  prepare_viewer_screen();

  OpenFile f;
  SectionBuffers buffers;
  // Each vector gets its full size before its buffer is taken, and f has to outlive the header
  // call.
  for (std::size_t k = 0; k < f.section.size(); ++k) buffers[k] = (f.section[k] = std::vector<std::byte>(kSectionBytes));
  std::int16_t variables = 0;
  int name_length = 0;
  SectionLengths lengths{};
  if (open_data_file_header(false, 10, 1, kUnit, kRawDataKind, f.cases, variables, UnitName(name), name_length,
                            f.sections, lengths, buffers) != kHeaderAccepted)
    end_viewer_with_error(kProgram, name + ": not a QTA raw data file that can be read");
  f.variables = variables;
  SharedSettings& s = shared_settings();
  // read_next_case is given only a case number and a buffer, so the unit and the counts are put
  // into the shared settings before any line is built.
  s.data_file_unit = kUnit;
  s.variable_count = variables;
  s.case_count = f.cases;

  std::vector<std::string> lines;
  add_header_lines(name, f, lines);
  add_variable_lines(f, lines);
  add_case_lines(f, lines);
  // The label and case readers need the unit open, so it is closed only after the last lines are
  // added.
  close_unit(kUnit);
  show_text_pages(name, lines);
  end_viewer();
}
