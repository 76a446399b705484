// Scanning variable lists.
#include "shell/data/variable_lists.h"

#include <algorithm>
#include <cstdlib>

#include "shell/data/variable_window.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {

// Turns typed text such as "5 7-9 2" into int16 variable numbers and runs the field and box in
// which it is typed. enter_variable_list draws the box and loops over parse_variable_list, which
// edits the text and passes it to scan_variable_list on Enter; a scan message puts the user back
// in the field. The text and cursor belong to enter_variable_list and are changed in place, so
// they survive a trip to the names window.
std::string variable_list_message(int n) {
  switch (n) {
    case 1:
    case 2: return " UNEXP. \"-\"";
    case 3: return " CHARACTER ";
    case 4: return " TOO LARGE ";
    case 5: return " TOO SMALL ";
    case 6: return " TOO MANY  ";
    default: return {};
  }
}

std::string all_variables_text(int capacity) { return "1-" + std::to_string(capacity); }

// Numbers are stored as they are met, so after a message the list holds those before the fault.
// Repeats are kept. `highest` must fit an int16, because values are narrowed when stored.
VariableListScan scan_variable_list(std::string_view text, std::span<std::int16_t> list, int& count, int highest) {
  VariableListScan r;
  count = 0;
  const int capacity = static_cast<int>(list.size());
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  if (text.substr(0, n).find('*') != std::string_view::npos) {
    r.star = true;
    return r;
  }
  auto fail = [&](int message, std::size_t index) {
    r.message = message;
    // The 0-based index equals the 1-based position one to the left: in "5 x" the fault at index 2
    // gives cursor 2, the blank.
    r.cursor = std::max(1, static_cast<int>(index));  // the character before the fault
    // Message 7 arrives with its text already built, and variable_list_message has none for it.
    if (r.message_text.empty()) r.message_text = variable_list_message(message);
    return r;
  };
  bool have_single = false;  // a number that may start a range was just appended
  bool range_open = false;
  long range_start = 0;
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    // Guarantees room for the single number stored below; a full list refuses a '-' as well.
    if (count == capacity) return fail(6, i);
    if (c == '-') {
      if (range_open) return fail(1, i);
      if (!have_single) return fail(2, i);
      range_open = true;
      ++i;
      continue;
    }
    if (c < '0' || c > '9') return fail(3, i);
    const std::size_t start = i;
    long value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      // The cap at each digit keeps a long run of digits from overflowing; 1000000 is still above
      // an int16 `highest` and gives message 4.
      value = std::min(value * 10 + (text[i] - '0'), 1000000L);
      ++i;
    }
    if (value < 1) return fail(5, start);
    if (value > highest) return fail(4, start);
    if (range_open) {
      // Equal ends are refused like falling ones, so "5-5" gives message 7 too.
      if (value <= range_start) {
        std::string a = std::to_string(range_start), b = std::to_string(value);
        r.message_text = b + '\xF3' + a + " IN: " + a + "-" + b;
        return fail(7, start);
      }
      // The start was stored when it was read, so "7-9" adds only 8 and 9 here.
      for (long v = range_start + 1; v <= value; ++v) {
        if (count == capacity) return fail(6, start);
        list[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(v);
      }
      range_open = false;
      // The end of a range cannot start another: "1-3-5" stops at the second '-' with message 2.
      have_single = false;
    } else {
      list[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(value);
      have_single = true;
      range_start = value;
    }
  }
  return r;
}

int parse_variable_list(int& cursor, int text_length, int row, int column, int width, std::span<std::int16_t> list,
                        int& count, int capacity, int highest, std::span<char> text) {
  const int L = std::min(text_length, static_cast<int>(text.size()));
  // The clamp keeps the scan inside the list even when `capacity` is larger than it or negative.
  const std::span<std::int16_t> room = list.first(static_cast<std::size_t>(std::clamp(capacity, 0, static_cast<int>(list.size()))));
  const int message_row = row + 2;
  constexpr int kMessageColumn = 69;
  constexpr int kMessageEnd = 79;  // the frame's corner stays
  int message_start = kMessageColumn;
  for (;;) {
    int key = 0, used = 1;
    edit_line(0, key, row, column, text.first(static_cast<std::size_t>(L)), L, width, cursor, used);
    if (key == key_code::kF10) return kListNamesWanted;
    if (key == key_code::kEscape) {
      count = 0;
      return kListEscape;
    }
    if (key != key_code::kEnter) continue;
    clear_span_at(message_row, kMessageColumn, 11);
    if (message_start < kMessageColumn) {
      // A longer message covered the frame's line left of the usual place.
      set_box_colour();
      put_text_at(message_row, message_start, kMessageColumn - message_start,
                  std::string(static_cast<std::size_t>(kMessageColumn - message_start), '\xCD'));
      set_normal_colour();
      message_start = kMessageColumn;
    }
    const VariableListScan r = scan_variable_list(std::string_view(text.data(), static_cast<std::size_t>(L)), room,
                                                  count, highest);
    if (r.star) {
      const std::string all = all_variables_text(capacity);
      // Blanks first, so no tail of the old text is scanned with the new one. The count stays 0
      // until Enter is pressed again.
      std::fill_n(text.begin(), L, ' ');
      std::copy_n(all.begin(), std::min<std::size_t>(all.size(), static_cast<std::size_t>(L)), text.begin());
      cursor = 1;
      continue;
    }
    if (r.message == 0) return kListParsed;
    sound_beep();
    // The range message grows with its numbers: set apart from the frame's
    // line by blanks and shown whole, ending before the corner.
    const std::string text = r.message == 7 ? " " + r.message_text + " " : r.message_text;
    const int length = std::min<int>(static_cast<int>(text.size()), kMessageEnd - 1);
    // Places the message to end at column 79. For "9-7" it has 13 characters with its blanks and
    // starts at 67; the fixed ones have 11 and start at 69.
    message_start = std::min(kMessageColumn, kMessageEnd + 1 - length);
    set_input_field_colour();
    put_text_at(message_row, message_start, length, text);
    set_normal_colour();
    cursor = r.cursor;
  }
}

int enter_variable_list(std::span<const char> names, int row, std::span<std::int16_t> list, int& count,
                        int capacity, int highest, std::string_view prompt) {
  const int variables = shared_settings().variable_count;
  // Six names a row plus two frame rows: 13 variables want 3 + 2 = 5. The window ends on row - 2,
  // just above the box, and is left out when fewer than 3 rows fit.
  const int wanted = (std::max(variables, 1) + 5) / 6 + 2;
  const int height = std::min(wanted, row - 2);
  const int top = height >= 3 ? row - 1 - height : row - 1;
  // Covers rows top to row + 2, the list window and the box together.
  push_screen_area(top, 1, 80, row + 3 - top);
  if (height >= 3) show_variable_list(top, height, names, variables, true);
  open_box(row - 1, 1, 80, 4, 2);
  set_input_field_colour();
  put_text_at(row - 1, 3, 12, " VAR. LIST: ");
  set_normal_colour();
  put_hot_key_text_at(row - 1, 60, 3, 16, "F10 - var.names ");
  set_prompt_colour();
  put_text_at(row + 1, 3, static_cast<int>(std::min<std::size_t>(prompt.size(), 76)), prompt);
  set_normal_colour();
  std::array<char, 76> text;
  text.fill(' ');
  int cursor = 1, result = 1;
  for (;;) {
    const int r = parse_variable_list(cursor, 76, row, 2, 76, list, count, capacity, highest, text);
    if (r == kListNamesWanted) {
      // This form takes keys, unlike the one drawn above the box. Afterwards the same text is
      // edited at the same cursor.
      if (variables > 0) show_variable_list(1, std::min(23, module_screen_rows() - 2), names, variables, false);
      continue;
    }
    result = r == kListParsed ? 0 : 1;
    break;
  }
  pop_screen_area();
  pop_screen_area();
  return result;
}

int count_digits(std::int32_t value) {
  // Widened first, since the magnitude of the lowest int32 does not fit in 32 bits. -120 gives 3
  // digits plus 1 for the sign, 4.
  long long magnitude = std::llabs(static_cast<long long>(value));
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits + (value < 0 ? 1 : 0);
}

}  // namespace qta
