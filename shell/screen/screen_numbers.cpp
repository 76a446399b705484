// Numbers in screen fields: shown, and entered through the line editor.
#include "shell/screen/screen_numbers.h"

#include <span>
#include <string>
#include <string_view>

#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_format.h"
#include "shell/core/number_parse.h"
#include "shell/core/report_state.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"

namespace qta {
namespace {

// Shows numbers in screen fields and lets the user edit them as text. Both editors write the value
// into a buffer as long as the field and pass it to one shared loop, which alternates between line
// editor and parser until Enter gives a valid number or Esc gives up. A small parse object carries
// the number kind and the place for the result, and the caller's variable changes only on success.
constexpr int kMessageCells = 12;

// The shell's value-entry messages: text that is no number, and a number
// beyond its type.
constexpr std::string_view kCorrectIt = " CORRECT IT ";
constexpr std::string_view kTooLarge = " TOO  LARGE ";

// Edits the text until Enter or Esc; the parse decides whether Enter holds.
// A refused text gets its message at the error place and is edited again
// from position 1, where the first key typed replaces it.
template <typename Parse>
int edit_number_text(int row, int column, std::string& text, Parse parse, const FieldErrorPlace& error) {
  const int length = static_cast<int>(text.size());
  int cursor = 1;
  for (;;) {
    int key = 0;
    int used = 1;
    // Other keys that make the line editor return lead straight back into it, with the same text
    // and cursor variable.
    do {
      edit_line(-1, key, row, column, std::span<char>(text.data(), text.size()), length, length, cursor, used);
    } while (key != key_code::kEnter && key != key_code::kEscape);
    // Wiped before the key is examined, so an earlier refusal does not stay on the screen after
    // Esc either.
    if (error.column > 0) clear_span_at(error.row, error.column, kMessageCells);
    if (key == key_code::kEscape) return 1;
    std::int16_t position = 1;
    ParsedValue v = parse_field(parse.kind, parse_flag::kSkipWhiteSpace | parse_flag::kAllowExponent,
                                std::span<const char>(text.data(), text.size()), position, length);
    bool rest_blank = true;
    // The parser may stop before the end of the field; only blanks may follow. "12 a" is refused
    // although 12 alone would parse. Positions are 1-based, hence p - 1.
    for (int p = position; p <= length; ++p) rest_blank &= text[static_cast<std::size_t>(p - 1)] == ' ';
    // accept comes last because it stores the number: a text that fails either earlier test never
    // reaches it.
    if (v.ok() && rest_blank && parse.accept(v)) return 0;
    sound_beep();
    const bool too_large = v.overflow || v.result == kParseIntegerOverflow || v.result == kParseRealOverflow ||
                           v.result == kParseExponentOverflow;
    if (error.column > 0) {
      set_input_field_colour();
      put_text_at(error.row, error.column, kMessageCells, too_large ? kTooLarge : kCorrectIt);
      set_normal_colour();
    }
    cursor = 1;
  }
}

std::string formatted(double value, int length, int decimals) {
  std::string text(static_cast<std::size_t>(length), ' ');
  // The buffer and layout must be set before format_real8, which takes only the value.
  set_number_format(0, length, decimals, std::span<char>(text.data(), text.size()), 0, 14);
  format_real8(value);
  // Left-aligned in the field, as typed text would be.
  const std::size_t first = text.find_first_not_of(' ');
  // The leading blanks move to the end, so the text keeps the field length the editor works with:
  // "   12.50" becomes "12.50   ".
  if (first != std::string::npos && first > 0) text = text.substr(first) + std::string(first, ' ');
  return text;
}

}  // namespace

void show_integer_at(int row, int column, std::int32_t value, int width) {
  set_output_position(row, column);
  std::int16_t count = 0;
  std::int16_t position = 1;
  format_integer_field(value, width, count, position, field_flag::kShowOnScreen);
}

void show_real_at(int row, int column, double value, int width, int decimals) {
  set_output_position(row, column);
  std::int16_t count = 0;
  std::int16_t position = 1;
  format_real_field(value, width, decimals, count, position, field_flag::kShowOnScreen, false, 14);
}

int edit_real_field(int row, int column, int length, int decimals, int kind, double& value,
                    const FieldErrorPlace& error) {
  std::string text = formatted(value, length, decimals);
  double parsed = value;
  // The object is handed on by value, so it holds a pointer to parsed; a number stored in the copy
  // itself would be lost.
  struct {
    int kind;
    double* out;
    bool accept(const ParsedValue& v) const {
      *out = v.real;
      return true;
    }
  } parse{kind, &parsed};
  const int result = edit_number_text(row, column, text, parse, error);
  if (result == 0) value = parsed;
  return result;
}

int edit_integer_field(int row, int column, int length, std::int32_t& value, const FieldErrorPlace& error) {
  std::string text = std::to_string(value);
  // Pads with blanks to the field length: 42 in a field of 5 becomes "42" and three blanks.
  text.resize(static_cast<std::size_t>(length), ' ');
  std::int32_t parsed = value;
  struct {
    int kind;
    std::int32_t* out;
    bool accept(const ParsedValue& v) const {
      *out = v.integer;
      return true;
    }
  } parse{2, &parsed};
  const int result = edit_number_text(row, column, text, parse, error);
  if (result == 0) value = parsed;
  return result;
}

}  // namespace qta
