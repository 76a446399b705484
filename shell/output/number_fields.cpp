// Integer field writers and the work-line integer readers.
#include "shell/output/number_fields.h"

#include <array>

#include "platform/video_memory.h"
#include "shell/output/number_format.h"
#include "shell/output/number_parse.h"
#include "shell/output/report_state.h"

namespace qta {
namespace {

// Integers go out through one writer, which formats either into the report's work line or into
// this scratch text, then optionally shows the result on the screen. The 16- and 32-bit writers
// feed it from the current output field and let it advance that field's position. In the other
// direction, the readers parse a column range of the same work line. The scratch text is shared,
// so each call that uses it overwrites the last.
std::array<char, 24>& scratch_text() {
  static std::array<char, 24> t{};
  return t;
}

}  // namespace

void format_integer_field(std::int32_t value, int width, std::int16_t& count, std::int16_t& position,
                          std::uint8_t flags) {
  const bool into_line = flags & field_flag::kIntoReportLine;
  std::span<char> target = into_line ? std::span<char>(text_work_buffer().line) : std::span<char>(scratch_text());
  // Report positions are 1-based and buffer offsets 0-based.
  const int start = into_line ? position - 1 : 0;
  set_number_format(static_cast<std::uint8_t>(flags & 0x8F), width, 0, target, start, 14);
  format_integer(value);
  int end = number_format().position;
  // The blank counts as a column even when it falls beyond the buffer and cannot be stored. At
  // position 5, a number ending at offset 10 plus the blank gives count 7 and new position 12.
  if (flags & field_flag::kBlankAfter) {
    if (end >= 0 && end < static_cast<int>(target.size())) target[static_cast<std::size_t>(end)] = ' ';
    ++end;
  }
  if (flags & field_flag::kShowOnScreen)
    for (int i = start; i < end && i < static_cast<int>(target.size()); ++i) put_char(target[static_cast<std::size_t>(i)]);
  count = static_cast<std::int16_t>(end - start);
  if (into_line) position = static_cast<std::int16_t>(position + count);
}

void put_int4(std::int32_t value) {
  OutputField& f = output_field();
  format_integer_field(value, f.width, f.count, f.position, f.flags);
}

void put_int2(std::int16_t value) { put_int4(value); }

namespace {

ParsedValue parse_line_field(int kind, int first_column, int last_column) {
  std::int16_t position = static_cast<std::int16_t>(first_column);
  // Flags 2Fh: the width is the last column, integer mode, blanks skipped,
  // exponent allowed, position to the field end.
  return parse_field(kind, 0x2F, std::span<const char>(text_work_buffer().line), position, last_column);
}

}  // namespace

bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value) {
  // Kind 2 marks results outside -32767 to 32767 as overflow, so -32768 is out of range as well.
  // On failure value keeps its old contents.
  ParsedValue v = parse_line_field(2, first_column, last_column);
  if (!v.ok()) return false;
  value = static_cast<std::int16_t>(v.integer);
  return true;
}

bool parse_int4_from_line(int first_column, int last_column, std::int32_t& value) {
  ParsedValue v = parse_line_field(3, first_column, last_column);
  if (!v.ok()) return false;
  value = v.integer;
  return true;
}

}  // namespace qta
