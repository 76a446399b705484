// Value fields, the range check and the weight variable.
#include "shell/data/value_entry.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/fixed_text.h"
#include "shell/data/case_reader.h"
#include "shell/core/units.h"
#include "shell/data/value_labels.h"
#include "shell/data/values_picker.h"
#include "shell/core/number_fields.h"
#include "shell/core/number_parse.h"
#include "shell/core/report_state.h"
#include "shell/screen/input_context.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Turns what is typed in a screen field into a number, keeping the user in the field until the
// text is acceptable or Escape is pressed. The core is one edit loop that takes three kinds of
// input: a number, a value label in quotes, or a value picked with F1. The 16-bit entry, the range
// check and the weight prompt are layers on top of it. Shared state, namely the number format and
// the output field, is saved and restored around its use. Messages are 12 characters wide, and the
// code that erases them relies on that width.
constexpr std::string_view kCorrectIt = " CORRECT IT ";
constexpr std::string_view kTooLarge = " TOO  LARGE ";
constexpr std::string_view kTooSmall = " TOO  SMALL ";
constexpr std::int32_t kPickerWindowBytes = 3840;
constexpr std::int32_t kPickerBlockBytes = 17408;
constexpr int kPickerValueLimit = 15000;

void show_value_message(const ValueFieldSpec& f, std::string_view text) {
  sound_beep();
  set_input_field_colour();
  put_text_at(f.error_row, f.error_column, 12, text);
  set_normal_colour();
}

// The room left is the distance from the start of the save area to the top recorded for the
// current depth. A depth outside the table gives 0, which makes the caller refuse to open the
// picker.
std::int32_t screen_save_free_bytes() {
  const ScreenSaveStack& s = screen_save_stack();
  if (s.depth < 1 || s.depth > kScreenSaveEntries + 1) return 0;
  return s.tops[static_cast<std::size_t>(s.depth - 1)] - static_cast<std::int32_t>(s.start);
}

// F1: the values picker for the field's variable; true with a picked value.
bool pick_into_field(const ValueFieldSpec& f, float& picked) {
  // Checked before any memory is taken, so a refusal has nothing to undo.
  if (screen_save_free_bytes() < kPickerWindowBytes) {
    show_message(19);
    return false;
  }
  const std::span<const char> names = input_context().variable_names;
  FixedText<8> name;
  // Names are packed eight characters each without separators: variable 3 lies at 16 to 23. A
  // shorter span leaves the name unset.
  if (names.size() >= static_cast<std::size_t>(f.variable) * 8)
    name = std::string_view(names.data() + static_cast<std::size_t>(f.variable - 1) * 8, 8);
  LinearAddress block = 0;
  if (allocate_data_block(kPickerBlockBytes, block) != 0) return false;
  int result = 0;
  FixedText<8> label;
  // The window opens ten rows above the field but never above row 2: a field on row 15 gives row
  // 5. Its height is at most 20 and shrinks to stay on the screen.
  const int row = std::max(2, f.row - 10);
  pick_variable_value(result, block, kPickerBlockBytes, f.variable, false, row, std::min(f.column, 55),
                      std::min(20, module_screen_rows() - row), name, kPickerValueLimit, picked, label);
  // Freed whatever the picker returned; only then is the result judged.
  free_data_block(true);
  return result != kPickEscape && result != kPickNone;
}

// A quoted label of the variable: 0 found (code set), 1 not found, 2 read error.
int label_code(const ValueFieldSpec& f, std::string_view text, float& code) {
  // The caller must have seen a quote in the text, as the position found is used without a test.
  const std::size_t open = text.find_first_of("'\"");
  const char quote = text[open];
  std::size_t close = text.find(quote, open + 1);
  // The closing quote may be left out; the label then runs to the end of the field. Only a quote
  // of the opening kind closes it, so a label in double quotes can hold an apostrophe.
  if (close == std::string_view::npos) close = text.size();
  std::string label(text.substr(open + 1, std::min<std::size_t>(close - open - 1, 8)));
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FixedText<8> wanted(label);
  return lookup_value_label(code, wanted, f.variable, true);
}

}  // namespace

std::string value_field_text(const ValueFieldSpec& f, float value, std::int32_t code) {
  std::string text(static_cast<std::size_t>(std::max(1, f.length)), ' ');
  TextFormatParams& p = text_format_params();
  // The format parameters are shared by the whole program, so they are replaced only for this one
  // conversion and put back.
  const TextFormatParams saved = p;
  p = TextFormatParams{1, static_cast<std::int16_t>(f.length), static_cast<std::int16_t>(f.decimals)};
  if (f.real) format_real4_to_text(value, text);
  else format_int4_to_text(code, text);
  p = saved;
  // Left-aligned in the field, so that typing starts at its first column.
  const auto first = text.find_first_not_of(' ');
  // Leading blanks move to the end and the length stays the same: "    3.50" becomes "3.50    ".
  // An all-blank text is left alone.
  if (first != std::string::npos && first > 0) text = text.substr(first) + std::string(first, ' ');
  return text;
}

// Works on a local text and writes `value` or `code` only just before leaving with 0. Each refused
// entry goes round the loop with its text still in the field. A failed label read also ends with
// 1, like Escape.
int edit_value_field(const ValueFieldSpec& f, int& cursor, float& value, std::int32_t& code) {
  // The F10 hint only where the key reader's F10 chooses a variable: a field
  // for a variable number, with the names at hand.
  const bool names_in_use = !input_context().variable_names.empty() && input_context().variable_control_word != nullptr;
  if (f.variable > 0) show_hint_line(3);
  else if (names_in_use) show_hint_line(2);
  const OutputField saved_field = output_field();
  std::string text = value_field_text(f, value, code);
  int result = 1;
  cursor = 1;  // the first key typed replaces the value shown
  for (;;) {
    int key = 0, used = 1;
    edit_line(-1, key, f.row, f.column, text, f.length, f.width, cursor, used);
    if (key == key_code::kEscape) break;
    if (key == key_code::kF1 && f.variable > 0) {
      float picked = 0.0f;
      if (pick_into_field(f, picked)) {
        // A code field holds whole numbers: a picked missing-data code or a
        // value beyond 32 bits has no integer to show.
        if (!f.real && !(std::isfinite(picked) && std::fabs(picked) < 2147483520.0f)) {
          show_value_message(f, kCorrectIt);
          continue;
        }
        const std::string shown = value_field_text(f, picked, static_cast<std::int32_t>(picked));
        // The picked value replaces the text and then falls through to the same parsing as typed
        // input.
        std::copy(shown.begin(), shown.end(), text.begin());
      } else {
        continue;
      }
    } else if (key != key_code::kEnter) {
      continue;
    }
    // The old message goes as soon as a new entry is to be judged, and stays visible while the
    // user corrects the text.
    clear_span_at(f.error_row, f.error_column, 12);
    const std::string_view typed(text.data(), text.size());
    const std::size_t first = typed.find_first_not_of(' ');
    // A quote means a label only where the variable is known; elsewhere the text goes on to the
    // number parser.
    if (first != std::string_view::npos && (typed[first] == '\'' || typed[first] == '"') && f.variable > 0) {
      float found = 0.0f;
      const int r = label_code(f, typed, found);
      if (r == 2) break;
      if (r == 1) {
        show_value_message(f, kCorrectIt);
        continue;
      }
      // Converting a NaN, an infinity or a value beyond 32 bits to an integer is undefined in C++,
      // so it is refused before the cast below.
      if (!f.real && !(std::isfinite(found) && std::fabs(found) < 2147483520.0f)) {
        show_value_message(f, kCorrectIt);
        continue;
      }
      if (f.real) value = found;
      else code = static_cast<std::int32_t>(found);
      result = 0;
      break;
    }
    std::int16_t position = 1;
    const ParsedValue v = parse_field(f.real ? 4 : 3, 0x0D | (f.real ? 0 : 0x02), text, position, f.length);
    bool rest_blank = true;
    // Starts one character before the parser's stop position and demands blanks to the end of the
    // field, so a number followed by other text is refused.
    for (int p = std::max<int>(1, position - 1); p <= f.length; ++p)
      if (text[static_cast<std::size_t>(p - 1)] != ' ') rest_blank = false;
    // Overflow is tested before the general error, so the user reads that the number is too large
    // and not just that it is wrong.
    if (v.overflow || v.result == kParseIntegerOverflow || v.result == kParseRealOverflow ||
        v.result == kParseExponentOverflow) {
      show_value_message(f, kTooLarge);
      cursor = std::clamp<int>(position, 1, f.length);
      continue;
    }
    if (v.result != kParseOk || !rest_blank) {
      show_value_message(f, kCorrectIt);
      cursor = std::clamp<int>(position, 1, f.length);
      continue;
    }
    if (f.real) value = static_cast<float>(v.real);
    else code = v.integer;
    result = 0;
    break;
  }
  if (result == 0) {
    // Shown again from the stored number, so the field has its standard form: 3.5 typed with two
    // decimals appears as 3.50.
    const std::string shown = value_field_text(f, value, code);
    set_highlight_colour();
    put_text_at(f.row, f.column, std::min<int>(f.width, static_cast<int>(shown.size())), shown);
    set_normal_colour();
  }
  output_field() = saved_field;
  if (f.variable > 0 || names_in_use) clear_bottom_line();
  clear_span_at(f.error_row, f.error_column, 12);
  return result;
}

// Uses the 32-bit field and narrows the result afterwards, so 40000 is caught here instead of
// wrapping. After a refusal the field shows the old `value` again, and the message remains until
// the next Enter.
int enter_value(const ValueFieldSpec& field, int& cursor, std::int16_t& value) {
  ValueFieldSpec f = field;
  f.real = false;
  for (;;) {
    float unused = 0.0f;
    std::int32_t code = value;
    if (edit_value_field(f, cursor, unused, code) != 0) return 1;
    if (code >= -32767 && code <= 32767) {
      value = static_cast<std::int16_t>(code);
      return 0;
    }
    show_value_message(f, kTooLarge);
    cursor = 1;
  }
}

// Both limits belong to the range. With 1 to 20, the value 0 is too small, 21 is too large and 20
// passes.
int check_value_range(int row, int column, std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
  if (value >= minimum && value <= maximum) return 0;
  sound_beep();
  set_input_field_colour();
  put_text_at(row, column, 12, value < minimum ? kTooSmall : kTooLarge);
  set_normal_colour();
  return 1;
}

int enter_weight_variable(std::span<const char> names, int row, int column) {
  WeightState& w = weight_state();
  // The weight goes back to 1 at every switch, on or off, so no case weight from the former
  // setting remains.
  w.weight4 = 1.0f;
  w.weight8 = 1.0;
  w.on = !w.on;
  const SharedSettings& s = shared_settings();
  if (s.word(kInputFileState) != 3 || s.variable_count < 1) {
    w.on = false;
    return 1;
  }
  if (w.on) {
    const int prompt_row = module_screen_rows();
    set_prompt_colour();
    put_text_at(prompt_row, 1, 23, " Enter variable number ");
    set_normal_colour();
    // The field's variable stays 0, so neither F1 nor a quoted label works here: a variable's
    // number is asked, not one of its values.
    ValueFieldSpec f;
    f.row = row;
    f.column = column;
    f.width = 4;
    f.length = 4;
    f.error_row = row;
    f.error_column = column + 5;
    // The last weight variable is offered again, brought into the range of the present file.
    std::int16_t number = std::clamp<std::int16_t>(w.variable, 1, s.variable_count);
    for (;;) {
      int cursor = 1;  // the first key typed replaces the number
      if (enter_value(f, cursor, number) != 0) {
        // Escape at the prompt leaves weighting off, although the switch had just turned it on.
        w.on = false;
        break;
      }
      if (check_value_range(f.error_row, f.error_column, number, 1, s.variable_count) == 0) {
        w.variable = number;
        if (names.size() >= static_cast<std::size_t>(number) * 8)
          w.name = std::string_view(names.data() + static_cast<std::size_t>(number - 1) * 8, 8);
        break;
      }
    }
    clear_span_at(prompt_row, 1, 23);
    clear_span_at(f.error_row, f.error_column, 12);
  }
  // Drawn last, since it covers the entry field with the name or with OFF.
  put_weight_variable_name(row, column, false);
  return 0;
}

void put_weight_variable_name(int row, int column, bool to_report) {
  const WeightState& w = weight_state();
  // OFF is padded to eight characters so that it fully replaces a name shown before.
  const std::string text = w.on ? std::string(w.name.view()) : std::string("OFF     ");
  if (to_report) {
    std::span<char> line = text_work_buffer().columns(column, 8);
    std::copy_n(text.begin(), 8, line.begin());
    return;
  }
  set_highlight_colour();
  put_text_at(row, column, 8, text);
  set_normal_colour();
}

}  // namespace qta
