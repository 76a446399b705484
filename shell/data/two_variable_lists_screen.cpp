// The screen of two variable lists and its review window.
#include "shell/data/two_variable_lists_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/data_file_format.h"
#include "shell/data/two_variable_lists.h"
#include "shell/data/value_labels.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/keyboard_macro_state.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Two text fields are typed, parsed and checked in turn until both hold at least one number, or
// Esc gives up. The main loop edits one field, passes a copy of its text to the parser together
// with the other field's accepted numbers, and stores the result only when no message comes back.
// Candidates are sorted first, because the review window and the parser both work on the sorted
// set. The output lists are written just once, after the loop; until then everything lives in
// local pairs indexed by the current line.
constexpr int kReviewTop = 3;
constexpr int kReviewRows = 10;
constexpr int kWarningRow = 22;
// The texts take two rows each (152 characters in 76 columns).
constexpr int kHintRow = 23;
constexpr std::uint8_t kUpScan = 0x48;
constexpr std::uint8_t kDownScan = 0x50;

// Sorts the candidates ascending by exchanging neighbours, the names in step.
void sort_candidates(std::span<std::int16_t> numbers, std::span<FixedText<8>> names) {
  // Passes repeat until one makes no exchange. Signs are ignored by comparing absolute values, and
  // equal numbers are never exchanged, so duplicates cannot keep the loop going. Candidates 7, -3,
  // 5 become -3, 5, 7.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    // Written as i + 1 < size because size - 1 would wrap around for an empty span.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
      if (std::abs(numbers[i]) > std::abs(numbers[i + 1])) {
        std::swap(numbers[i], numbers[i + 1]);
        // There may be fewer names than candidates; a name moves only when both places exist.
        if (i + 1 < names.size()) std::swap(names[i], names[i + 1]);
        exchanged = true;
      }
  }
}

// Gives an empty string when the file has no variable labels, is closed or the read fails, so the
// review row simply ends after the name.
std::string label_of(int variable) {
  if (!data_description().has_variable_labels) return {};
  const DosHandle handle = unit_table().handle_of(shared_settings().data_file_unit);
  if (handle == kClosedHandle) return {};
  int length = 0;
  FixedText<kLabelTextBytes> text;
  if (read_variable_label(handle, variable, length, text) != 0) return {};
  return text.str().substr(0, 40);
}

// Takes three rows: the title on the row above `row`, then two rows of text. All three are cleared
// first, so a shorter text leaves no remains of a longer one.
void draw_line(int row, std::string_view title, const std::string& text, int width) {
  set_normal_colour();
  clear_rows(row - 1, 3);
  put_text_at(row - 1, 2, static_cast<int>(title.size()), title);
  set_highlight_colour();
  // At most two pieces are drawn. With 152 characters and width 76 they start at 0 and 76; text
  // beyond two widths is not shown.
  for (std::size_t part = 0; part * static_cast<std::size_t>(width) < text.size() && part < 2; ++part) {
    const std::string piece = text.substr(part * static_cast<std::size_t>(width), static_cast<std::size_t>(width));
    put_text_at(row + static_cast<int>(part), 2, static_cast<int>(piece.size()), piece);
  }
  set_normal_colour();
}

void draw_edit_hint(int row, int line, int max_length) {
  clear_rows(row, 1);
  set_prompt_colour();
  const std::string hint = std::string(line == 1 ? "Enter vars. in first list; max=" : "Enter vars. in second list; max=") +
                           std::to_string(max_length);
  put_text_at(row, 2, static_cast<int>(hint.size()), hint);
  // In the PC character set 0x19 is the down arrow and 0x18 the up arrow, so the hint points
  // towards the other list.
  const char arrow = line == 1 ? '\x19' : '\x18';
  put_char_at(row, 2 + static_cast<int>(hint.size()) + 2, arrow);
  put_text_at(row, 2 + static_cast<int>(hint.size()) + 3, 8, " -window");
  put_text_at(row, 56, 22, " F10-Review Variables ");
  set_normal_colour();
}

}  // namespace

void clear_list_text(std::span<char> text, int n) {
  // A negative n counts as 0 and a large one stops at the end of the span.
  std::fill_n(text.begin(), std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), text.size()), ' ');
}

// Redraws the whole box after each key, from two pieces of state: the layout and the first row
// shown. The covered screen area is pushed before the loop and popped after it, so every way out
// must pass the pop.
void review_variables(std::span<const FixedText<8>> names, std::span<const std::int16_t> candidates) {
  bool spread = false;
  int top = 0;
  push_screen_area(kReviewTop, 2, 78, kReviewRows + 3);
  for (;;) {
    const int per_row = spread ? 1 : 6;
    // Rounds up so that a partly filled last row counts: 13 candidates at 6 per row give (13 + 5)
    // / 6 = 3 rows.
    const int rows = (static_cast<int>(candidates.size()) + per_row - 1) / per_row;
    // The key branches below change `top` without checking it; this clamp brings it back before
    // drawing. With 25 rows the highest `top` is 15, and with ten rows or fewer it stays 0.
    top = std::clamp(top, 0, std::max(0, rows - kReviewRows));
    open_box(kReviewTop, 2, 78, kReviewRows + 3, 1);
    set_box_colour();
    put_text_at(kReviewTop, 30, 21, spread ? "F10 - compress/SPREAD" : "F10 - COMPRESS/spread");
    for (int r = 0; r < kReviewRows && top + r < rows; ++r) {
      std::string line;
      for (int c = 0; c < per_row; ++c) {
        const auto k = static_cast<std::size_t>((top + r) * per_row + c);
        if (k >= candidates.size()) break;
        char number[8];
        // The remainder keeps the number to three digits, so the text with its blank fits the
        // eight-byte buffer.
        std::snprintf(number, sizeof number, "%3d ", std::abs(candidates[k]) % 1000);
        std::string name = k < names.size() ? std::string(names[k].view()) : std::string();
        name.resize(8, ' ');
        line += std::string(number) + name + (spread ? "  " : " ");
        if (spread) line += label_of(std::abs(candidates[k]));
      }
      put_text_at(kReviewTop + 1 + r, 4, std::min<int>(74, static_cast<int>(line.size())), line);
    }
    set_normal_colour();
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) break;
    if (kind != 1) continue;
    const int scan = key;
    // The same `top` means other candidates in the other layout, so a switch starts again at the
    // first row.
    if (scan == scan_key::kF10) spread = !spread, top = 0;
    else if (scan == scan_key::kDown) ++top;
    else if (scan == scan_key::kUp) --top;
    else if (scan == scan_key::kPgDn) top += kReviewRows;
    else if (scan == scan_key::kPgUp) top -= kReviewRows;
  }
  pop_screen_area();
}

int enter_two_variable_lists(std::span<FixedText<8>> names, int candidate_count, std::span<std::int16_t> candidates,
                             int /*candidate_count_2*/, int max_length_1, int max_length_2, std::span<std::int16_t> list_1,
                             std::span<std::int16_t> list_2, int row_1, int row_2, int width, int text_length,
                             int& count_1, int& count_2, std::string_view title_1, std::string_view title_2) {
  // The count is held within the span, so taking the first n candidates cannot run past its end.
  const int n = std::clamp(candidate_count, 0, static_cast<int>(candidates.size()));
  const std::span<std::int16_t> set = candidates.first(static_cast<std::size_t>(n));
  // The notice stands only while the candidates are sorted.
  push_screen_area(12, 34, 19, 1);
  show_wait_notice(12, 34, 12, "Please wait ");
  sort_candidates(set, names);
  pop_screen_area();
  const int length = std::clamp(text_length, 1, kListTextLength);
  std::array<std::vector<char>, 2> texts{std::vector<char>(static_cast<std::size_t>(length), ' '),
                                         std::vector<char>(static_cast<std::size_t>(length), ' ')};
  std::array<std::vector<std::int16_t>, 2> lists;
  // Kept apart from the lists themselves, because an accepted list can still be empty.
  std::array<bool, 2> parsed{false, false};
  const std::array<int, 2> rows{row_1, row_2};
  // Each limit is also held to the size of the caller's span, since the accepted numbers are
  // copied there without another check.
  const std::array<int, 2> maxima{std::min<int>(max_length_1, static_cast<int>(list_1.size())),
                                  std::min<int>(max_length_2, static_cast<int>(list_2.size()))};
  const std::array<std::string_view, 2> titles{title_1, title_2};
  for (int l = 0; l < 2; ++l)
    draw_line(rows[static_cast<std::size_t>(l)], titles[static_cast<std::size_t>(l)],
              std::string(texts[static_cast<std::size_t>(l)].begin(), texts[static_cast<std::size_t>(l)].end()), width);
  int line = 0;
  // Leaves the output lists untouched and clears both the warning row and the hint row under it.
  auto give_up = [&] {
    count_1 = count_2 = 0;
    clear_rows(kWarningRow, 2);
    return 1;
  };
  for (;;) {
    const auto li = static_cast<std::size_t>(line);
    draw_edit_hint(kHintRow, line + 1, maxima[li]);
    int ending = 0, cursor = 1, used = 1;
    set_input_field_colour();
    edit_line(0, ending, rows[li], 2, texts[li], length, width, cursor, used);
    set_normal_colour();
    if (ending == key_code::kEscape) return give_up();
    if (ending == key_code::kF10) {
      // The typed text stays in `texts`, so editing resumes with it after the window closes.
      review_variables(names.first(static_cast<std::size_t>(std::min<int>(n, static_cast<int>(names.size())))), set);
      continue;
    }
    if (ending != key_code::kEnter) continue;
    // Taken before anything else can read a key, such as the wait after an error message. An arrow
    // key reaches this point as an Enter ending; a zero character with the up or down scan code
    // tells it from a real Enter.
    const std::uint8_t scan = keyboard_macro_state().last_key_scan;
    const bool arrow = keyboard_macro_state().last_key_char == 0 && (scan == kUpScan || scan == kDownScan);
    show_wait_notice(kHintRow, 2, 39, "Checking variable list; please wait ...");
    // The parser may rewrite the text for "*", so it gets a copy. On an error the copy is dropped
    // and the line is redrawn as it was typed.
    std::string text(texts[li].begin(), texts[li].end());
    const std::span<const std::int16_t> other(lists[1 - li]);
    ParsedList p = parse_variable_list(text, set, other, maxima[li], line + 1);
    clear_rows(kHintRow, 1);
    if (p.message != kListOk) {
      show_message_and_wait(30, list_message_text(p.message), true);
      draw_line(rows[li], titles[li], std::string(texts[li].begin(), texts[li].end()), width);
      continue;
    }
    // Brought back to the field's length, as the copy goes into a vector of exactly that size.
    text.resize(static_cast<std::size_t>(length), ' ');
    std::copy(text.begin(), text.end(), texts[li].begin());
    draw_line(rows[li], titles[li], text, width);
    lists[li] = std::move(p.numbers);
    parsed[li] = true;
    clear_rows(kWarningRow, 1);
    if (p.duplicates_skipped && !lists[li].empty()) {
      sound_beep();
      const std::string warning = list_duplicate_warning(line + 1);
      set_prompt_colour();
      put_text_at(kWarningRow, 10, 61, warning);
      set_normal_colour();
    }
    // An arrow moves to the other list even when both are complete; only a real Enter can finish
    // the screen.
    if (arrow) {
      line = 1 - line;
      continue;
    }
    if (parsed[0] && parsed[1] && !lists[0].empty() && !lists[1].empty()) break;
    // Enter on a good first list moves to a second one not yet filled. If the other list is
    // already filled and this one is empty, the cursor stays here.
    if (lists[1 - li].empty() || !parsed[1 - li]) line = 1 - line;
  }
  std::copy(lists[0].begin(), lists[0].end(), list_1.begin());
  std::copy(lists[1].begin(), lists[1].end(), list_2.begin());
  count_1 = static_cast<int>(lists[0].size());
  count_2 = static_cast<int>(lists[1].size());
  return 0;
}

}  // namespace qta
