// The value-list editor.
//
// Window: 79 columns and lines + 9 rows from row top + 1 (lines = min(16,
// ceil(count / 3))): the title on the top line, the input-file line, a rule
// at top + 4, the item lines from top + 5 in three cells of 26 columns from
// columns 2, 28 and 54 (dividers at 27 and 53), a rule under them, the key
// line at top + lines + 7. In a cell: the number at +0 (3 wide), the name at
// +4, the value at +14 (7 wide; its edit field 8).
#include "shell/data/value_list_editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/screen/screen_numbers.h"
#include "platform/video_memory.h"
#include "shell/data/data_file_format.h"
#include "shell/data/input_file_panel.h"
#include "shell/core/number_special.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/messages.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"
#include "shell/core/shared_settings.h"
#include "shell/core/key_codes.h"

namespace qta {
namespace {

// Sixteen lines of three cells make the 48 items of kValueListPage. Layout::row_of wraps at that
// page size, so the two constants must change together or items would land on the wrong rows.
constexpr int kMaxLines = 16;
constexpr int kCellWidth = 26;
constexpr int kValueOffset = 14;
constexpr int kValueWidth = 7;
// The edit field is one column wider than the shown value, so a cell has to be cleared over
// kFieldLength before the narrower value is put back.
constexpr int kFieldLength = 8;
// A refused value's message, on the key line after its prompt.
constexpr int kMessageColumn = 66;

constexpr std::string_view kHeading = "Parameter List and ";
constexpr std::string_view kNewValues = " n - enter new values ";
constexpr std::string_view kAccept = "    <cr>-accept  ";
constexpr std::string_view kPrevious = " <esc>-prev ";
constexpr std::string_view kReview = "F1 - review";
constexpr std::string_view kCommonQuestion = " Enter a common value? ";
constexpr std::string_view kCommonPrompt = "     Common value: ";
constexpr std::string_view kItemPrompt = "Type new value and/or press <cr> to accept current value";

// The one source of screen positions, filled once in edit_value_list and then only read. For k =
// 50, row_of wraps 49 to 1 and gives the first item line, top + 5, and column_of gives 2 + 1 * 26
// = 28. column_of needs no wrap at the page size because 48 is a multiple of 3.
struct Layout {
  int top = 0;
  int lines = 0;
  int count = 0;
  int file_line_kind = 1;  // the kind of the input-file line
  int key_row() const { return top + lines + 7; }
  // Screen row and first column of item k (1-based) on its page.
  int row_of(int k) const { return top + 5 + ((k - 1) % kValueListPage) / 3; }
  int column_of(int k) const { return 2 + ((k - 1) % 3) * kCellWidth; }
};

void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// The decimals are worked out in a local variable, so redrawing a page leaves the caller's
// `decimals` as it was.
void show_value(const Layout& l, int k, float value) {
  std::int16_t d = 0;
  value_field_decimals(value, d);
  set_highlight_colour();
  show_real_at(l.row_of(k), l.column_of(k) + kValueOffset, widen_real4(value), kValueWidth, d);
  set_normal_colour();
}

// The pieces after the first follow one another without a position of their own, so their order is
// the layout. The numbers 8 and 6 split each text just behind its bracketed key name, "    <cr>"
// and " <esc>", to colour the key apart from its meaning; a changed text needs a changed split.
void draw_key_line(const Layout& l) {
  const int row = l.key_row();
  clear_span_at(row, 2, 77);
  set_input_field_colour();
  put(row, 2, kNewValues);
  set_prompt_colour();
  put_text(8, kAccept.substr(0, 8));
  set_normal_colour();
  put_text(static_cast<int>(kAccept.size()) - 8, kAccept.substr(8));
  set_prompt_colour();
  put_text(6, kPrevious.substr(0, 6));
  set_normal_colour();
  put_text(static_cast<int>(kPrevious.size()) - 6, kPrevious.substr(6));
  if (l.count > kValueListPage) put(row, 66, kReview);
}

void draw_items(const Layout& l, int page, std::span<const std::int16_t> numbers, std::span<const float> values,
                std::span<const FixedText<8>> names) {
  // Every cell of the page is cleared, also those without an item, so a short last page keeps
  // nothing of the page before it. Clearing one column less than the cell width spares the
  // dividers: the first cell clears columns 2 to 26.
  for (int line = 0; line < l.lines; ++line) {
    for (int cell = 0; cell < 3; ++cell) clear_span_at(l.top + 5 + line, 2 + cell * kCellWidth, kCellWidth - 1);
  }
  // With 60 items, page 2 runs from item 49 to min(60, 96) = 60.
  const int first = (page - 1) * kValueListPage + 1;
  const int last = std::min(l.count, page * kValueListPage);
  for (int k = first; k <= last; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    set_normal_colour();
    // `numbers` and `names` may be shorter than the list: a missing number is replaced by the
    // item's position and a missing name leaves its place blank. `values` has no such check and
    // must hold l.count entries.
    const std::int16_t number = i < numbers.size() ? numbers[i] : static_cast<std::int16_t>(k);
    show_integer_at(l.row_of(k), l.column_of(k), number, 3);
    if (i < names.size()) put(l.row_of(k), l.column_of(k) + 4, names[i].view());
    show_value(l, k, values[i]);
  }
}

void draw_window(const Layout& l, int page, std::span<const std::int16_t> numbers, std::span<const float> values,
                 std::span<const FixedText<8>> names, std::string_view title) {
  clear_to_bottom(l.top);
  const int height = l.lines + 9;
  set_frame_colour();
  draw_frame(l.top + 1, 1, 79, height, 1);
  set_frame_colour();
  const FrameStyle& f = frame_style(1);
  const char single_left = static_cast<char>(0xC3);
  const char single_right = static_cast<char>(0xB4);
  draw_horizontal_line(single_left, static_cast<char>(0xC4), single_right, l.top + 4, 1, 79);
  draw_horizontal_line(single_left, static_cast<char>(0xC4), single_right, l.top + l.lines + 5, 1, 79);
  // The dividers come after both rules because their end characters replace rule characters. With
  // 2 item lines they cover 4 rows, top + 4 to top + 7, which are the rows of the two rules.
  for (int column : {27, 53}) {
    draw_vertical_line(static_cast<char>(0xC2), f[kVertical], static_cast<char>(0xC1), l.top + 4, column,
                       l.lines + 2);
  }
  set_normal_colour();
  put(l.top + 1, 7, kHeading);
  std::string t(title);
  // resize both pads and cuts, so the 40 characters written next are there for a title of whatever
  // length.
  t.resize(40, ' ');
  set_highlight_colour();
  put_text(40, t);
  set_normal_colour();
  show_input_file_line(l.top + 3, 3, l.file_line_kind);
  draw_items(l, page, numbers, values, names);
  draw_key_line(l);
}

}  // namespace

void value_field_decimals(float value, std::int16_t& decimals) {
  const double x = widen_real4(value);
  double m = x;
  if (x < 0.0) m = std::max(10.0, -10.0 * x);
  int digits = 1;
  // Zero, infinities and non-numbers have no usable logarithm and stay at one digit, so 6
  // decimals. The cap of 7 digits keeps the decimals of a large value from going below 0.
  if (m > 0.0 && std::isfinite(m)) digits = std::min(7, static_cast<int>(std::log10(m)) + 1);
  decimals = static_cast<std::int16_t>(7 - digits);
}

// Edits go straight into the caller's `values`, and both ways out of the key loop return 0, so the
// result does not tell whether anything changed. `first` shifts only the values: `numbers` and
// `names` are indexed from the first item shown.
std::int16_t edit_value_list(int top, std::span<const std::int16_t> numbers, std::span<float> values,
                             std::int16_t count, std::int16_t first, std::span<const FixedText<8>> names,
                             std::int16_t& common_used, float& common_value, std::int16_t& decimals,
                             std::string_view title, int title_length, std::int16_t input_file_line_switch) {
  // The list holds 4-byte values whatever the data file's width, and the
  // case-value accessors follow the description's width: it is switched to
  // 4 bytes while the editor runs and restored after.
  DataDescription& description = data_description();
  const std::int16_t saved_width = description.value_width;
  const bool saved_eight = description.eight_byte_values;
  description.value_width = 4;
  description.eight_byte_values = false;

  // The count is cut to what lies behind `first`: with 10 values, first 4 and count 20, n is 6.
  // From here on item k is list[k - 1].
  const int n = std::clamp<int>(count, 0, static_cast<int>(values.size()) - std::max<int>(first, 0));
  std::span<float> list = values.subspan(static_cast<std::size_t>(std::max<int>(first, 0)),
                                         static_cast<std::size_t>(std::max(n, 0)));
  Layout l;
  l.top = top;
  l.count = n;
  l.file_line_kind = input_file_line_switch;
  // Rounds up to whole lines: 7 items need 3 lines. 60 items would need 20 and are held to 16, the
  // rest going to a second page.
  l.lines = std::min(kMaxLines, (n + 2) / 3);
  const std::string_view shown_title = title.substr(0, std::min<std::size_t>(title.size(),
                                                                               static_cast<std::size_t>(std::max(0, title_length))));
  int page = 1;
  // At least one page even for an empty list, because `page % pages` below must not divide by
  // zero.
  const int pages = std::max(1, (n + kValueListPage - 1) / kValueListPage);
  draw_window(l, page, numbers, list, names, shown_title);

  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2 || (kind == 0 && key == '\r')) break;
    if (kind == 1) {
      if (key == scan_key::kF1 && n > kValueListPage) {
        // Steps forward and wraps: with 2 pages, 1 becomes 2 and 2 becomes 1.
        page = page % pages + 1;
        draw_items(l, page, numbers, list, names);
      }
      continue;
    }
    if (key != 'n' && key != 'N' && key != ' ') continue;

    // The key line doubles as the question, prompt and message line, so it is cleared before each
    // use and must be drawn again before the next key is awaited.
    const int row = l.key_row();
    clear_span_at(row, 2, 77);
    set_input_field_colour();
    put(row, 2, kCommonQuestion);
    const int answer = read_yes_no_escape();
    set_normal_colour();
    clear_span_at(row, 2, 77);
    // Answer 0 leads to the common value and 1 to the item by item entry; any other answer drops
    // the request and redraws the window.
    if (answer == 0) {
      common_used = 2;
      set_normal_colour();
      put(row, 2, kCommonPrompt);
      // The field edits an 8-byte copy. common_value and the list change only when edit_real_field
      // returns 0, so a field left in another way keeps the old values.
      double v = widen_real4(common_value);
      value_field_decimals(common_value, decimals);
      if (edit_real_field(row, 2 + static_cast<int>(kCommonPrompt.size()), kFieldLength, decimals, 4, v,
                          FieldErrorPlace{row, kMessageColumn}) == 0) {
        common_value = static_cast<float>(v);
        // The new value may need other decimals than the one the field started with, so they are
        // computed again before it is shown.
        value_field_decimals(common_value, decimals);
        set_highlight_colour();
        show_real_at(row, 2 + static_cast<int>(kCommonPrompt.size()), widen_real4(common_value), kFieldLength,
                     decimals);
        set_normal_colour();
        // Fills the whole list, including the pages that are not on the screen.
        std::fill(list.begin(), list.end(), common_value);
      }
      draw_items(l, page, numbers, list, names);
    } else if (answer == 1) {
      set_normal_colour();
      put(row, 2, kItemPrompt);
      // Only the items of the page on the screen are walked through, so a longer list is edited
      // page by page.
      const int first_item = (page - 1) * kValueListPage + 1;
      const int last_item = std::min(n, page * kValueListPage);
      for (int k = first_item; k <= last_item; ++k) {
        float& value = list[static_cast<std::size_t>(k - 1)];
        value_field_decimals(value, decimals);
        double v = widen_real4(value);
        const int result = edit_real_field(l.row_of(k), l.column_of(k) + kValueOffset, kFieldLength, decimals, 4, v,
                                           FieldErrorPlace{row, kMessageColumn});
        // Clears all 8 columns of the field, since show_value writes only 7 and would leave the
        // last typed character standing.
        clear_span_at(l.row_of(k), l.column_of(k) + kValueOffset, kFieldLength);
        if (result == 0) value = static_cast<float>(v);
        // Runs for an abandoned field too and then puts the old value back. The break after it
        // ends the walk, while items accepted earlier keep their new values.
        show_value(l, k, value);
        if (result != 0) break;
        // The next page is shown once the last item is accepted, but the walk ends here because
        // last_item belongs to the old page. Editing the new page takes another start key.
        if (k == last_item && n > kValueListPage) {
          page = page % pages + 1;
          draw_items(l, page, numbers, list, names);
        }
      }
    } else {
      draw_window(l, page, numbers, list, names, shown_title);
      // Skips the draw_key_line below, as draw_window has already drawn that line.
      continue;
    }
    draw_key_line(l);
  }

  // Every way out of the key loop is a break that arrives here. A return added inside the loop
  // would leave the description at 4 bytes and make later reads of an 8-byte file go wrong.
  description.value_width = saved_width;
  description.eight_byte_values = saved_eight;
  return 0;
}

}  // namespace qta
