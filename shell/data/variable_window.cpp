// The variable window over the names of the open data file.
#include "shell/data/variable_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/core/units.h"
#include "shell/data/value_labels.h"
#include "shell/data/values_picker.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Shows variable names in a framed window, six to a row, and zooms to one variable per row with
// its label. show_variable_list holds the current variable and the scroll position and redraws the
// rows before each key it reads. Enter leads from names to details and from there to the value
// picker; Escape goes back one level. The drawing helpers share the display's output position and
// colour, so the order of their calls matters.
constexpr int kPerRow = 6;
// Four columns of number and dash, eight of name and one blank; six cells fill columns 2 to 79
// inside the frame.
constexpr int kCellWidth = 13;
// At 4 bytes a value the block has room for 4352 values, or 1243 at 14 bytes with label slots, so
// it fills before the limit of 15000 is reached.
constexpr std::int32_t kPickerBlockBytes = 17408;
constexpr int kPickerValueLimit = 15000;

// Names are packed 8 characters each: variable 3 starts at offset 16. A name beyond the span reads
// as blanks. The view points into the caller's storage, and `variable` must be at least 1.
std::string_view name_of(std::span<const char> names, int variable) {
  const std::size_t at = static_cast<std::size_t>(variable - 1) * 8;
  if (at + 8 > names.size()) return "        ";
  return {names.data() + at, 8};
}

std::string number3(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%3d", n);
  return b;
}

// `first_row` counts rows of six from 0, so with first_row 2 the top left cell is variable 13. A
// `current` of 0 marks no cell.
void draw_overview(int top_row, int rows, std::span<const char> names, int variables, int first_row, int current) {
  for (int r = 0; r < rows; ++r) {
    clear_span_at(top_row + 1 + r, 2, 78);
    for (int c = 0; c < kPerRow; ++c) {
      const int k = (first_row + r) * kPerRow + c + 1;
      if (k > variables) break;
      const int column = 2 + c * kCellWidth;
      if (k == current) set_input_field_colour();
      else set_normal_colour();
      const std::string number = number3(k) + "-";
      put_text_at(top_row + 1 + r, column, 4, number);
      put_left_justified(8, name_of(names, k));
    }
  }
  set_normal_colour();
}

void draw_details(int top_row, int rows, std::span<const char> names, int variables, int first, int current) {
  const DataDescription& d = data_description();
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  for (int r = 0; r < rows; ++r) {
    const int k = first + r;
    const int row = top_row + 1 + r;
    clear_span_at(row, 2, 78);
    // Goes on rather than stopping, so that rows below the last variable are cleared too.
    if (k > variables) continue;
    const bool here = k == current;
    auto colour = [&](bool highlight) {
      if (here) set_input_field_colour();
      else if (highlight) set_highlight_colour();
      else set_normal_colour();
    };
    colour(false);
    const std::string head = " Variable number " + std::to_string(k) + ": ";
    put_text_at(row, 3, static_cast<int>(head.size()), head);
    colour(true);
    put_text(8, name_of(names, k));
    if (d.has_variable_labels && handle != kClosedHandle) {
      int length = 0;
      FixedText<kLabelTextBytes> label;
      if (read_variable_label(handle, k, length, label) == 0) {
        colour(false);
        put_text(3, "  =");
        colour(true);
        // Takes off the 8-character name, the 3 of "  =" and 1 more, so the label ends by column
        // 79 whatever the number's length. Variable 5 has a 20-character head, which leaves 46.
        const int room = std::max(0, 78 - static_cast<int>(head.size()) - 11 - 1);
        put_text(std::min<int>(room, static_cast<int>(label.used_length())), label.trimmed());
      }
    }
  }
  set_normal_colour();
}

bool value_review_allowed() {
  return shared_settings().word(kInputFileState) == 3 &&
         unit_table().handle_of(shared_settings().data_file_unit) != kClosedHandle;
}

// The picked value is dropped here. The values are collected afresh at each call, and without a
// block nothing is shown.
void review_values(int top_row, int height, std::span<const char> names, int variable) {
  LinearAddress block = 0;
  if (allocate_data_block(kPickerBlockBytes, block) != 0) return;
  int result = 0;
  float value = 0.0f;
  FixedText<8> label;
  pick_variable_value(result, block, kPickerBlockBytes, variable, false, top_row, 54, height,
                      FixedText<8>(name_of(names, variable)), kPickerValueLimit, value, label);
  free_data_block(true);
}

}  // namespace

void put_left_justified(int length, std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  std::string_view t = first == std::string_view::npos ? std::string_view() : text.substr(first);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  // A copy, because the fill and the text below move the shared position.
  const DisplayOutputState start = display_output_state();
  fill_chars_keep_colour(length, ' ');
  display_output_state().output_position = start.output_position;
  put_text(std::min<int>(length, static_cast<int>(t.size())), t);
  // A screen cell takes two bytes, so a field of 8 moves on by 16 however short the text was.
  display_output_state().output_position = start.output_position + 2 * length;
}

void show_variable_list(int top_row, int height, std::span<const char> names, int variables, bool display_only) {
  // Two rows go to the frame, so 3 is the least height that shows a name.
  height = std::max(3, height);
  const int rows = height - 2;
  if (display_only) {
    fill_rectangle(top_row, 1, 80, height, colour_attribute(1));
    draw_frame(top_row, 1, 80, height, 1);
    draw_overview(top_row, rows, names, variables, 0, 0);
    return;
  }
  open_window(top_row, 1, 80, height, 1);
  set_input_field_colour();
  put_text_at(top_row + height - 1, 60, 10, " <cr>-Zoom");
  put_text_at(top_row + height - 1, 72, 7, " <esc> ");
  set_normal_colour();
  bool details = false;
  int current = 1, first_row = 0, first = 1;
  for (;;) {
    if (details) {
      // Scrolls just far enough to show the current variable: with 3 rows, moving to 9 makes 7 the
      // first.
      if (current < first) first = current;
      if (current >= first + rows) first = current - rows + 1;
      draw_details(top_row, rows, names, variables, first, current);
    } else {
      const int r = (current - 1) / kPerRow;
      if (r < first_row) first_row = r;
      if (r >= first_row + rows) first_row = r - rows + 1;
      draw_overview(top_row, rows, names, variables, first_row, current);
    }
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) {
      if (!details) break;
      details = false;
      continue;
    }
    if (kind == 0 && key == key_code::kEnter) {
      if (!details) {
        details = true;
        // The zoomed variable starts on the top row.
        first = current;
      } else if (value_review_allowed()) {
        review_values(top_row, height, names, current);
      }
      continue;
    }
    // With no variables the clamp below would get an upper bound under its lower one, which is
    // undefined.
    if (kind != 1 || variables < 1) continue;
    // Up and Down in the names view move by six and so stay in the same column, unless the clamp
    // stops them: with 14 variables, Down from 12 lands on 14.
    const int step = details ? 1 : kPerRow;
    const int page = details ? rows : rows * kPerRow;
    switch (key) {
      case scan_key::kUp: current -= step; break;
      case scan_key::kDown: current += step; break;
      case scan_key::kLeft: current -= 1; break;
      case scan_key::kRight: current += 1; break;
      case scan_key::kPgUp: current -= page; break;
      case scan_key::kPgDn: current += page; break;
      case scan_key::kHome: current = 1; break;
      case scan_key::kEnd: current = variables; break;
      default: break;
    }
    current = std::clamp(current, 1, variables);
  }
  pop_screen_area();
}

}  // namespace qta
