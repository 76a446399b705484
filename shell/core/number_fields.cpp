// The field writers and the parse wrappers.
#include "shell/core/number_fields.h"

#include <array>
#include <string_view>

#include "platform/video_memory.h"
#include "shell/core/number_format.h"
#include "shell/core/number_parse.h"
#include "shell/core/number_special.h"
#include "shell/core/report_state.h"

namespace qta {
namespace {

// Writes numbers into the report line or a scratch text, and reads them back from typed text or
// fixed columns. A writer picks its target, loads the shared NumberFormat, runs the formatter and
// then works out from the position left there how many columns were used. The forms without field
// arguments take width, flags and position from the shared output_field(), so consecutive calls
// with the report-line flag continue along the line. The parse wrappers hand the work to
// parse_field and store a value only on success.
constexpr int kScratchColumns = 24;
constexpr int kWriterDigits = 14;

std::array<char, kScratchColumns>& scratch_text() {
  static std::array<char, kScratchColumns> t{};
  return t;
}

// Where one field goes: the buffer, its first index there, and whether the caller's column must
// advance afterwards.
struct Target {
  std::span<char> buffer;
  int start;  // 0-based
  bool into_line;
};

// The report line is addressed from the caller's 1-based column, so column 1 becomes index 0. The
// scratch text is shared by all calls and is blanked here, or characters of an earlier, longer
// number could remain beside the new one.
Target field_target(std::int16_t position, std::uint8_t flags) {
  if (flags & field_flag::kIntoReportLine) return {std::span<char>(text_work_buffer().line), position - 1, true};
  scratch_text().fill(' ');
  return {std::span<char>(scratch_text()), 0, false};
}

// The blank after, the screen echo, the count and the position.
void finish_field(const Target& t, std::int16_t& count, std::int16_t& position, std::uint8_t flags) {
  // The formatter leaves its position one past what it used. A right-aligned field of width 8 at
  // column 11 starts at index 10 and ends at 18; with the blank after it, end is 19, count 9 and
  // the new column 20.
  int end = number_format().position;
  if (flags & field_flag::kBlankAfter) {
    // At the end of the buffer the blank is not stored, but it still counts as a column.
    if (end >= 0 && end < static_cast<int>(t.buffer.size())) t.buffer[static_cast<std::size_t>(end)] = ' ';
    ++end;
  }
  if (flags & field_flag::kShowOnScreen)
    for (int i = std::max(t.start, 0); i < end && i < static_cast<int>(t.buffer.size()); ++i)
      put_char(t.buffer[static_cast<std::size_t>(i)]);
  count = static_cast<std::int16_t>(end - t.start);
  // For scratch output the caller's position stays put, although count is still set.
  if (t.into_line) position = static_cast<std::int16_t>(position + count);
}

// The size of the span chooses the type: 8 bytes or more are read as an 8-byte real, 4 to 7 as a
// 4-byte one. Anything shorter yields a special value instead of a read past the end.
double value_of_item(std::span<const std::byte> value) {
  if (value.size() >= 8) return real8_from_bytes(value.first<8>());
  if (value.size() >= 4) return widen_real4(real4_from_bytes(value.first<4>()));
  return special_value8(-1);
}

// Count and position go in by reference, so the shared output field itself is updated for the next
// writer.
void put_current_real(double value, bool small_exponent, int significant_digits) {
  OutputField& f = output_field();
  format_real_field(value, f.width, f.decimals, f.count, f.position, f.flags, small_exponent, significant_digits);
}

}  // namespace

void format_real_field(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                       std::uint8_t flags, bool small_exponent, int significant_digits) {
  const Target t = field_target(position, flags);
  // Only the low four bits mean the same to the formatter. The higher ones are translated one by
  // one, because field bit 10h asks for the screen echo while formatter bit 10h is zero fill.
  std::uint8_t format_flags = flags & 0x0F;
  if (flags & field_flag::kZeroFill) format_flags |= number_flag::kZeroFill;
  if (small_exponent) format_flags |= number_flag::kSmallExponent;
  set_number_format(format_flags, width, decimals, t.buffer, t.start, significant_digits);
  format_real8(value);
  finish_field(t, count, position, flags);
}

void format_integer_field(std::int32_t value, int width, std::int16_t& count, std::int16_t& position,
                          std::uint8_t flags) {
  const Target t = field_target(position, flags);
  // The mask drops 10h, 20h and 40h, which the formatter would take for zero fill, full-width
  // advance and small exponent.
  set_number_format(static_cast<std::uint8_t>(flags & 0x8F), width, 0, t.buffer, t.start, kWriterDigits);
  format_integer(value);
  finish_field(t, count, position, flags);
}

void put_real8_at(double value, int width, int decimals, std::int16_t& count, std::int16_t& position,
                  std::uint8_t flags) {
  format_real_field(value, width, decimals, count, position, flags, false, kWriterDigits);
}

void put_real_at(std::span<const std::byte> value, int width, int decimals, std::int16_t& count,
                 std::int16_t& position, std::uint8_t flags) {
  format_real_field(value_of_item(value), width, decimals, count, position, flags, false, kWriterDigits);
}

void put_real4(float value) { put_current_real(widen_real4(value), false, kWriterDigits); }
void put_real8(double value) { put_current_real(value, false, kWriterDigits); }
void put_data_value(std::span<const std::byte> value) { put_current_real(value_of_item(value), false, kWriterDigits); }
void put_real8_exp(double value) { put_current_real(value, true, 15); }
void put_real4_exp(float value) { put_current_real(widen_real4(value), true, 7); }

void put_int4(std::int32_t value) {
  OutputField& f = output_field();
  format_integer_field(value, f.width, f.count, f.position, f.flags);
}

void put_int2(std::int16_t value) { put_int4(value); }

void put_int2_at(std::int16_t value, int width, std::int16_t& count, std::int16_t& position, std::uint8_t flags) {
  format_integer_field(value, width, count, position, flags);
}

// Works on a copy of the position and without the report-line flag, so the report column does not
// move; the shared count is still overwritten.
void put_byte_value(std::uint8_t value, int width) {
  OutputField& f = output_field();
  std::int16_t position = f.position;
  format_integer_field(value, width, f.count, position, field_flag::kShowOnScreen);
}

void put_int2_as_real(std::int16_t value) {
  OutputField& f = output_field();
  // Keeps just the report-line and screen bits of the current field; alignment, sign and
  // blank-after settings are dropped. The value is integral, so the field's decimals have no
  // effect: 7 in width 3 becomes "007", while -7 is padded with a blank.
  const std::uint8_t flags = static_cast<std::uint8_t>((f.flags & 0x30) | field_flag::kZeroFill |
                                                       field_flag::kNoPointIfIntegral);
  format_real_field(value, f.width, f.decimals, f.count, f.position, flags, false, kWriterDigits);
}

TextFormatParams& text_format_params() {
  static TextFormatParams p;
  return p;
}

namespace {

// Turns the 1-based position into the formatter's 0-based one and back, so repeated calls append.
// Starting at 1 with width 8, the next number starts at 9.
void real_to_text(double value, std::span<char> text) {
  TextFormatParams& p = text_format_params();
  set_number_format(number_flag::kNoPointIfIntegral, p.width, p.decimals, text, p.position - 1, kWriterDigits);
  format_real8(value);
  p.position = static_cast<std::int16_t>(number_format().position + 1);
}

// The decimals parameter is ignored here, so it may keep its value between reals.
void integer_to_text(std::int32_t value, std::span<char> text) {
  TextFormatParams& p = text_format_params();
  set_number_format(0, p.width, 0, text, p.position - 1, kWriterDigits);
  format_integer(value);
  p.position = static_cast<std::int16_t>(number_format().position + 1);
}

}  // namespace

void format_real4_to_text(float value, std::span<char> text) { real_to_text(widen_real4(value), text); }
void format_real8_to_text(double value, std::span<char> text) { real_to_text(value, text); }
void format_int4_to_text(std::int32_t value, std::span<char> text) { integer_to_text(value, text); }
void format_int2_to_text(std::int16_t value, std::span<char> text) { integer_to_text(value, text); }

void show_count(std::int32_t count) {
  // Width and suffix change together to keep nine columns: 99999 shows as " 99999c *" and 100000
  // as " 100000c*".
  const int width = count > 99999 ? 7 : 6;
  std::int16_t written = 0;
  std::int16_t position = 1;
  format_integer_field(count, width, written, position, field_flag::kShowOnScreen);
  const std::string_view suffix = width == 7 ? "c*" : "c *";
  put_text(static_cast<int>(suffix.size()), suffix);
}

namespace {

constexpr std::uint8_t kTextParseFlags = 0x0F;  // last position, integer mode, blanks skipped, exponent
constexpr std::uint8_t kLineParseFlags = 0x2F;  // and the position to the field end
// Differs from the text flags by leaving out 02h, the integer mode.
constexpr std::uint8_t kRealParseFlags = 0x0D;

}  // namespace

// The overflow flag is set on failure too, so a caller can tell a number that is too large from
// text that holds none. In both cases value keeps its old content.
bool parse_int1(std::span<const char> text, std::int16_t& position, int last, std::int8_t& value, bool& overflow) {
  const ParsedValue v = parse_field(1, kTextParseFlags, text, position, last);
  overflow = v.overflow;
  if (v.result != kParseOk) return false;
  if (!v.overflow) value = static_cast<std::int8_t>(v.integer);
  return !v.overflow;
}

// A false return gives no reason, and value is then unchanged.
bool parse_int4(std::span<const char> text, std::int16_t& position, int last, std::int32_t& value) {
  const ParsedValue v = parse_field(3, kTextParseFlags, text, position, last);
  if (!v.ok()) return false;
  value = v.integer;
  return true;
}

bool parse_real(std::span<const char> text, std::int16_t& position, int last, int kind, double& value,
                bool& overflow) {
  // Any kind other than 4 is read as an 8-byte real.
  const ParsedValue v = parse_field(kind == 4 ? 4 : 5, kRealParseFlags, text, position, last);
  // Overflow can arrive as a flag or as either of two result codes; callers see one answer.
  overflow = v.overflow || v.result == kParseRealOverflow || v.result == kParseExponentOverflow;
  if (!v.ok()) return false;
  value = v.real;
  return true;
}

namespace {

// The position is a local copy, so where parsing ended is not passed on; the columns are fixed by
// the caller.
ParsedValue parse_line_field(int kind, int first_column, int last_column) {
  std::int16_t position = static_cast<std::int16_t>(first_column);
  return parse_field(kind, kLineParseFlags, std::span<const char>(text_work_buffer().line), position, last_column);
}

}  // namespace

bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value, bool& overflow) {
  const ParsedValue v = parse_line_field(2, first_column, last_column);
  overflow = v.overflow;
  if (!v.ok()) return false;
  value = static_cast<std::int16_t>(v.integer);
  return true;
}

bool parse_int2_from_line(int first_column, int last_column, std::int16_t& value) {
  bool overflow = false;
  return parse_int2_from_line(first_column, last_column, value, overflow);
}

bool parse_int4_from_line(int first_column, int last_column, std::int32_t& value) {
  const ParsedValue v = parse_line_field(3, first_column, last_column);
  if (!v.ok()) return false;
  value = v.integer;
  return true;
}

}  // namespace qta
