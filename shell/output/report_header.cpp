// The printed report header and variable list.
#include "shell/output/report_header.h"

#include <algorithm>
#include <string_view>

#include "platform/memory_arena.h"
#include "shell/core/byte_codec.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/data/value_labels.h"
#include "shell/core/number_fields.h"
#include "shell/output/report_line.h"
#include "shell/output/report_pages.h"
#include "shell/core/report_state.h"
#include "shell/output/sheet_printing.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/core/shared_settings.h"

namespace qta {
namespace {

// Prints the opening block of a report and the list of its variables, in a layout picked by the
// report style and the labels the data file has. Lines are built in the shared work line: it is
// cleared, texts, numbers and bars are put at fixed columns, and end_report_line writes it.
// Numbers also pass through the shared output field, whose width, decimals and flags must be set
// first. The value-label layout depends on the arrays that read_label_arrays loads before it. The
// list layouts compare the shared current line with the page length to close and reopen their
// boxes.
constexpr int kListColumns = 79;
constexpr int kShortStyle = 2, kMediumStyle = 3;

std::string_view as_view(std::span<const char> s) { return {s.data(), s.size()}; }

DosHandle data_file_handle() { return unit_table().handle_of(shared_settings().data_file_unit); }

// Names lie end to end without separators, so k = 3 starts 2 * kVariableNameBytes into the span.
// An entry beyond its end gives eight blanks, which keeps the columns of the list aligned.
std::string_view name_of(std::span<const char> names, int k) {
  const std::size_t at = static_cast<std::size_t>(k - 1) * kVariableNameBytes;
  if (at + kVariableNameBytes > names.size()) return "        ";
  return as_view(names.subspan(at, kVariableNameBytes));
}

// Codes are packed at the file's value width, taken as 4 unless it is 8: k = 3 starts at byte 8 or
// at byte 16. Past the end the result is empty, which put_code_at takes as nothing to print.
std::span<const std::byte> code_of(std::span<const std::byte> codes, int k) {
  const std::size_t w = data_description().value_width == 8 ? 8 : 4;
  const std::size_t at = static_cast<std::size_t>(k - 1) * w;
  if (at + w > codes.size()) return {};
  return codes.subspan(at, w);
}

// Reads a 1-based element, with zero for an index outside the span. A variable number without an
// entry thus gets a label count of 0 and is listed without value labels.
template <typename T>
T entry(std::span<T> a, int x) {
  return x >= 1 && static_cast<std::size_t>(x) <= a.size() ? a[static_cast<std::size_t>(x - 1)] : T{};
}

void set_field(int width, int decimals, std::uint8_t flags) {
  OutputField& f = output_field();
  f.width = static_cast<std::int16_t>(width);
  f.decimals = static_cast<std::int16_t>(decimals);
  f.flags = flags;
}

// Overrides the width given to set_field with 3, while decimals and flags stay in force. A code
// put after it therefore needs its own width, which put_code_at sets.
void put_number_at(int column, std::int16_t value) {
  output_field().position = static_cast<std::int16_t>(column);
  output_field().width = 3;
  put_int2(value);
}

void put_code_at(int column, int width, std::span<const std::byte> code) {
  OutputField& f = output_field();
  f.position = static_cast<std::int16_t>(column);
  f.width = static_cast<std::int16_t>(width);
  if (code.empty()) return;
  put_data_value(code);
}

void put_bar(int column) { text_work_buffer().at(column) = report_line_char(line_char::kVertical); }

// A label that cannot be read becomes blank text, so the variable is still listed.
void variable_label_text(int variable, FixedText<kLabelTextBytes>& text) {
  int length = 0;
  if (read_variable_label(data_file_handle(), variable, length, text) != 0) text.clear();
}

// The three label arrays from section 6 on: 2v bytes of counts, 4v of
// offsets, 4v of long-label offsets. 0 read.
int read_label_arrays(std::span<std::int16_t> counts, std::span<std::int32_t> offsets,
                      std::span<std::int32_t> long_offsets) {
  const int v = shared_settings().variable_count;
  if (v <= 0) return 0;
  // Ten bytes for each variable: 2 for the count and 4 for each of the two offsets. The block is
  // asked for in 16-byte paragraphs, rounded up: 50 variables need 500 bytes, hence 32 paragraphs.
  const std::size_t bytes = static_cast<std::size_t>(v) * 10;
  const LinearAddress buffer = allocate_dos_block(static_cast<std::uint32_t>((bytes + 15) / 16));
  if (buffer == 0) return 1;
  const std::int32_t start = data_description().section6_offset;
  int result = 0;
  // The buffer mirrors the file layout, so the same displacements serve both: with 50 variables
  // the counts start at 0, the offsets at 100 and the long-label offsets at 300.
  if (read_at_position(data_file_handle(), start, buffer, static_cast<std::int16_t>(2 * v)) != 0 ||
      read_at_position(data_file_handle(), start + 2 * v, buffer + static_cast<LinearAddress>(2 * v),
                       static_cast<std::int16_t>(4 * v)) != 0 ||
      read_at_position(data_file_handle(), start + 6 * v, buffer + static_cast<LinearAddress>(6 * v),
                       static_cast<std::int16_t>(4 * v)) != 0) {
    result = 1;
  } else {
    const std::span<const std::byte> b = linear_span(buffer, bytes);
    for (int x = 0; x < v; ++x) {
      const std::size_t i = static_cast<std::size_t>(x);
      // Each span is checked separately, so a work array shorter than the variable count takes
      // only the entries it has room for.
      if (i < counts.size()) counts[i] = get_i16le(b, 2 * i);
      if (i < offsets.size()) offsets[i] = get_i32le(b, 2 * static_cast<std::size_t>(v) + 4 * i);
      if (i < long_offsets.size()) long_offsets[i] = get_i32le(b, 6 * static_cast<std::size_t>(v) + 4 * i);
    }
  }
  // Reached after a failed read as well, so the block is released on both paths.
  free_dos_block(buffer);
  return result;
}

void print_compact_list(int n, std::span<const std::int16_t> numbers, std::span<const char> names,
                        std::span<const std::byte> codes) {
  ReportPageState& r = report_page_state();
  // As many entries as the line holds, but no more than n, so a short list gets a narrow box. A
  // line width of 79 gives 81 / 26 = 3 entries and a right edge at column 79; the maximum with 1
  // keeps the division below valid.
  const int per_line = std::max(1, std::min(n, (r.line_width + 2) / kCompactEntryWidth));
  r.right_edge_column = static_cast<std::int16_t>(kCompactEntryWidth * per_line + 1);
  // Rounds up without a remainder test: 7 entries at 3 to a line give 6 / 3 + 1 = 3 lines.
  const int lines = (n - 1) / per_line + 1;
  set_field(8, 0, 0x28);
  print_column_box_rule(7, kCompactEntryWidth, per_line);
  int k = 0;
  for (int line = 1; line <= lines; ++line) {
    clear_report_line();
    put_bar(1);
    int position = 3;
    for (int e = 1; e <= per_line; ++e) {
      // Runs over all cells of the line, even when the entries are used up, so that the last line
      // keeps its bars. With position starting at 3 they fall on columns 27, 53 and 79, under the
      // tees of print_column_box_rule.
      if (k < n) {
        ++k;
        put_number_at(position, entry(numbers, k));
        put_text_in_line(position + 4, 8, name_of(names, k));
        put_text_in_line(position + 13, 1, "(");
        put_code_at(position + 14, 8, code_of(codes, k));
        put_text_in_line(position + 22, 1, ")");
      }
      put_bar(position + 24);
      position += kCompactEntryWidth;
    }
    end_report_line();
    // Closes the box while there is still room for its bottom rule and reopens it on the new page.
    // The test on line keeps an empty box from being opened after the last entries.
    if (r.current_line + 2 == r.page_length && line < lines) {
      print_column_box_rule(8, kCompactEntryWidth, per_line);
      start_report_page();
      print_column_box_rule(7, kCompactEntryWidth, per_line);
    }
  }
  print_column_box_rule(8, kCompactEntryWidth, per_line);
}

void print_labelled_list(int n, std::span<const std::int16_t> numbers, std::span<const char> names,
                         std::span<const std::byte> codes) {
  const ReportPageState& r = report_page_state();
  set_field(9, 0, field_flag::kIntoReportLine);
  if (std::min(2, n) + r.current_line + 2 > r.page_length) start_report_page();
  print_list_rule(1);
  for (int k = 1; k <= n; ++k) {
    clear_report_line();
    FixedText<kLabelTextBytes> label;
    variable_label_text(entry(numbers, k), label);
    // The label goes in first, so the fixed texts and the right bar overwrite it should it reach
    // their columns.
    put_text_in_line(23, kLabelTextBytes, label.view());
    put_bar(1);
    put_text_in_line(3, 4, "var.");
    put_number_at(7, entry(numbers, k));
    put_text_in_line(10, 2, ": ");
    put_text_in_line(12, 8, name_of(names, k));
    put_text_in_line(65, 4, "MD: ");
    put_code_at(69, 9, code_of(codes, k));
    put_bar(kListColumns);
    end_report_line();
    // The test on k keeps a new box from being opened when no variable is left to fill it.
    if (r.current_line + 1 >= r.page_length && k < n) {
      print_list_rule(2);
      print_list_rule(1);
    }
  }
  print_list_rule(2);
}

}  // namespace

void print_report_header() {
  const SharedSettings& s = shared_settings();
  start_report_page();
  skip_report_lines(1);
  // Only an open input file has cases to count: a name alone (carried over
  // from the settings file, or no file at all for the 2 x 2 tables) is not one.
  if (s.word(kInputFileState) == 3 && !s.input_file_name.is_blank()) {
    clear_report_line();
    put_text_in_line(1, 11, "data file: ");
    put_text_in_line(12, 40, s.input_file_name.view());
    int end = 1;
    find_text_end(std::span<const char>(text_work_buffer().line).first(55), 55, end);
    int position = end + 3;
    // 36 is the longest case-count text: 2 + 7 + 12 + 3 + 12 columns. On a 79-column line it may
    // start at column 43 at the latest; otherwise it moves to the next line, under the file name.
    if (position + 36 > report_page_state().line_width) {
      end_report_line();
      clear_report_line();
      position = 12;
    }
    // print_case_count_line continues from this position and also ends the line.
    output_field().position = static_cast<std::int16_t>(position);
    print_case_count_line(s.case_count, s.variable_count);
  }
  clear_report_line();
  put_text_in_line(1, 79, s.input_file_header.view());
  end_report_line();
  skip_report_lines(1);
}

void print_list_rule(int style) {
  fill_output_line_with_rule(kListColumns);
  text_work_buffer().at(1) = report_line_char(style == 2 ? line_char::kBottomLeft : line_char::kTopLeft);
  text_work_buffer().at(kListColumns) = report_line_char(style == 2 ? line_char::kBottomRight : line_char::kTopRight);
  end_report_line();
}

void print_column_box_rule(int style, int width, int entries) {
  const bool bottom = style == 8;
  // The width is capped at the work line. Three entries of 26 give a rule of 79 columns with tees
  // at 27 and 53; a tee that would fall on or beyond a capped end is left out, so the corner
  // stays.
  const int last = std::min(width * entries + 1, kReportLineColumns);
  fill_output_line_with_rule(last);
  text_work_buffer().at(1) = report_line_char(bottom ? line_char::kBottomLeft : line_char::kTopLeft);
  for (int k = 1; k < entries; ++k)
    if (k * width + 1 < last) text_work_buffer().at(k * width + 1) = report_line_char(bottom ? line_char::kBottomTee : line_char::kTopTee);
  text_work_buffer().at(last) = report_line_char(bottom ? line_char::kBottomRight : line_char::kTopRight);
  end_report_line();
}

void print_variable_list(int n, std::span<const std::int16_t> numbers, std::span<const char> names,
                         std::span<const std::byte> missing_codes, std::span<std::int16_t> counts,
                         std::span<std::int32_t> offsets, std::span<std::int32_t> long_offsets) {
  // An empty list prints nothing (the compact layout would divide by zero).
  if (n <= 0) return;
  const int style = shared_settings().word(kReportStyle);
  const DataDescription& d = data_description();
  const bool any_labels = d.has_variable_labels || d.has_value_labels || d.has_long_labels;
  // Without labels the longer layouts have nothing to add, so the compact list serves any style.
  if (style <= kShortStyle || !any_labels) {
    print_compact_list(n, numbers, names, missing_codes);
  } else {
    // The arrays are loaded for the labelled list too, although only the value-label list uses
    // them, so a failed read ends either layout before its first line.
    if (read_label_arrays(counts, offsets, long_offsets) != 0) return;
    if (style == kMediumStyle || (!d.has_value_labels && !d.has_long_labels)) {
      print_labelled_list(n, numbers, names, missing_codes);
    } else if (print_value_label_list(n, numbers, counts, offsets, long_offsets, names, missing_codes) != 0) {
      return;
    }
  }
  skip_report_lines(1);
}

int print_value_label_list(int n, std::span<const std::int16_t> numbers, std::span<std::int16_t> counts,
                           std::span<std::int32_t> offsets, std::span<const std::int32_t> long_offsets,
                           std::span<const char> names, std::span<const std::byte> missing_codes) {
  // A window of its own, so that no saved screen is overwritten.
  const std::uint32_t paragraphs = (kScreenSaveAreaBytes + 15) / 16;
  const LinearAddress window = allocate_dos_block(paragraphs);
  if (window == 0) return 1;
  // Frees the window on every way out, including the error returns in the middle of the list.
  struct Release {
    LinearAddress a;
    ~Release() { free_dos_block(a); }
  } release{window};
  const DosHandle handle = data_file_handle();
  if (load_value_label_index(handle, shared_settings().variable_count, counts, offsets, window,
                             static_cast<std::int32_t>(paragraphs * 16)) != 0)
    return 1;
  const ReportPageState& r = report_page_state();
  const std::span<const std::int16_t> counts_in(counts.data(), counts.size());
  const std::span<const std::int32_t> offsets_in(offsets.data(), offsets.size());
  // Tells of a failed long-label read in the variable at hand. It is cleared for each variable, so
  // only a failure in the last one suppresses the closing rule.
  bool last_failed = false;
  for (int k = 1; k <= n; ++k) {
    const int x = entry(numbers, k);
    const int c = entry(counts_in, x);
    last_failed = false;
    if (r.current_line + c + 4 >= r.page_length && c + 4 < r.page_length) {
      if (k > 1) print_list_rule(2);
      start_report_page();
      print_list_rule(1);
    } else if (k == 1) {
      print_list_rule(1);
    }
    // Needed for each variable, because the value lines of the one before leave the field at 7
    // decimals with another flag.
    set_field(9, 0, field_flag::kIntoReportLine);
    clear_report_line();
    put_bar(1);
    put_text_in_line(2, 6, " var. ");
    put_number_at(8, static_cast<std::int16_t>(x));
    put_text_in_line(11, 2, ": ");
    put_text_in_line(13, 8, name_of(names, k));
    FixedText<kLabelTextBytes> label;
    variable_label_text(x, label);
    put_text_in_line(23, kLabelTextBytes, label.view());
    put_text_in_line(65, 4, "MD: ");
    put_code_at(69, 9, code_of(missing_codes, k));
    put_bar(kListColumns);
    end_report_line();
    if (c <= 0) continue;
    // A copy is passed because located, not x, picks the long-label offset afterwards.
    int located = x;
    const int found = locate_value_labels(located, counts_in, offsets_in);
    // A result of 2 gives up the whole list without a closing rule; another nonzero result only
    // skips the labels of this variable.
    if (found == 2) return 1;
    if (found != 0) continue;
    set_field(8, 7, field_flag::kIntoReportLine | field_flag::kNoPointIfIntegral);
    for (int j = 1; j <= c; ++j) {
      if (r.current_line + 2 >= r.page_length) {
        print_list_rule(2);
        start_report_page();
        print_list_rule(1);
      }
      clear_report_line();
      put_bar(1);
      float code = 0.0f;
      FixedText<8> value_label;
      int length = 0;
      // Starts negative, which stands for no long label in the test below.
      std::int16_t long_offset = -1;
      get_value_label(j, code, value_label, length, long_offset);
      put_text_in_line(27, 8, value_label.view());
      output_field().position = 17;
      output_field().width = 8;
      put_real4(code);
      if (long_offset >= 0) {
        FixedText<kLabelTextBytes> long_label;
        if (read_value_long_label(handle, entry(long_offsets, located), long_offset, length, long_label) != 0) {
          last_failed = true;
          // Leaves only the value loop: the half-built line is not written, and the next variable
          // clears it.
          break;
        }
        put_text_in_line(38, kLabelTextBytes, long_label.view());
      }
      put_bar(kListColumns);
      end_report_line();
    }
  }
  if (!last_failed) print_list_rule(2);
  return 0;
}

void print_selection_condition() {
  print_selection_header();
  clear_report_line();
  put_text_in_line(1, 22, "SD = SQRT (SUM (d**2)/");
  // Column 23 directly follows the 22 characters above, so the divisor completes the formula.
  if (shared_settings().sd_divisor_switch == 0) put_text_in_line(23, 2, "n)");
  else put_text_in_line(23, 6, "(n-1))");
  end_report_line();
}

}  // namespace qta
