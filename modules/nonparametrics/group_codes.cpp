// Group-code entry: the parser, the codes written back as text, the review
// list from the data file and the entry screen.
#include "modules/nonparametrics/group_codes.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "modules/nonparametrics/nonpar_case_pass.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/core/units.h"
#include "shell/data/case_reader.h"
#include "shell/data/data_file_format.h"
#include "shell/data/value_labels.h"
#include "shell/output/module_utilities.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/progress_bar.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_save_stack.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {
namespace {

constexpr std::string_view kRangeBackwards = "b<a IN: a-b";
constexpr std::string_view kDashAfterRange = " - after -d";
constexpr std::string_view kDashAfterDash = " - after - ";
constexpr std::string_view kBadCharacter = " character ";
constexpr std::string_view kTooLarge = " TOO LARGE ";
constexpr std::string_view kDuplicate = "dupl. codes";
constexpr std::string_view kTooMany = " TOO MANY  ";
constexpr std::string_view kMore = "  MORE?    ";
constexpr std::string_view kCutNote = "Too many codes to fit in window; use \"-\" convention";
constexpr std::string_view kInterrupted = "data file processing interrupted ... ";
constexpr std::int32_t kNumberCap = 99999;
constexpr std::int32_t kLargestStoredCode = 32767;  // digits past this only keep the code too large

enum class Token { number, dash, star };
struct Item {
  Token kind;
  std::int32_t value = 0;
};

// Appends one code or records why it cannot. The duplicate test comes before the count test, so a
// repeated code is reported as such even when the list is full. On failure the codes added earlier
// stay in out, with result 1.
bool add_code(GroupCodeParse& out, std::int32_t code, int most_codes, int highest_code) {
  // A code must fit its 16-bit slot, whatever its sign.
  if (code > highest_code || code < -kLargestStoredCode) out.error = std::string(kTooLarge);
  else if (std::find(out.codes.begin(), out.codes.end(), code) != out.codes.end()) out.error = std::string(kDuplicate);
  else if (static_cast<int>(out.codes.size()) >= most_codes) out.error = std::string(kTooMany);
  else {
    out.codes.push_back(static_cast<std::int16_t>(code));
    return true;
  }
  out.result = 1;
  return false;
}

// Writes -5 as ~5, because parse_group_codes reads a plain - as the joint of a range.
std::string code_text(std::int16_t code) {
  return code < 0 ? "~" + std::to_string(-static_cast<int>(code)) : std::to_string(code);
}

}  // namespace

// Works in two passes: the text is first split into numbers and dashes, then the items are walked
// to add single codes and expand ranges. Blanks only separate, so 1 - 3 reads like 1-3. An empty
// text gives result 0 with no codes, so callers must check the list as well as the result.
GroupCodeParse parse_group_codes(std::string_view text, int most_codes, int highest_code) {
  GroupCodeParse out;
  std::vector<Item> items;
  const auto fail = [&](std::string_view error) {
    out.result = 1;
    out.error = std::string(error);
    return out;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\0') {
      ++i;
    } else if (c == '-') {
      items.push_back({Token::dash});
      ++i;
    } else if (c == '*') {
      // A star ends the parse at once with result 0 and no codes, whatever follows it; a bad
      // character before it is still reported.
      out.star = true;
      return out;
    } else if (c == '~' || (c >= '0' && c <= '9')) {
      const bool negative = c == '~';
      if (negative) ++i;
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return fail(kBadCharacter);
      std::int32_t v = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = std::min<std::int32_t>(kNumberCap, v * 10 + (text[i] - '0'));
        ++i;
      }
      items.push_back({Token::number, negative ? -v : v});
    } else {
      return fail(kBadCharacter);
    }
  }
  // A code waits until the next item says whether it starts a range.
  enum class Last { start, code, dash, range } last = Last::start;
  // The last number read, not yet added: in 1 3-5 the 1 is added when 3 arrives, while 3 waits for
  // the dash and is added by the range loop.
  std::int32_t pending = 0;
  for (const Item& item : items) {
    if (item.kind == Token::dash) {
      // A dash is accepted only straight after a waiting code; at the start of the text it gets
      // the same error as after a finished range.
      if (last == Last::code) last = Last::dash;
      else if (last == Last::dash) return fail(kDashAfterDash);
      else return fail(kDashAfterRange);
      continue;
    }
    if (last == Last::dash) {
      // Equal ends are refused too, so 4-4 is an error.
      if (item.value <= pending) return fail(kRangeBackwards);
      // Starts at the waiting code, so 3-6 adds 3, 4, 5 and 6. Stopping at the first refusal also
      // keeps a range as wide as 1-99999 from running on past the code limit.
      for (std::int32_t code = pending; code <= item.value; ++code)
        if (!add_code(out, code, most_codes, highest_code)) return out;
      last = Last::range;
    } else {
      if (last == Last::code && !add_code(out, pending, most_codes, highest_code)) return out;
      pending = item.value;
      last = Last::code;
    }
  }
  if (last == Last::dash) return fail(kDashAfterDash);
  // The last code has no follower to release it, so it is added after the loop.
  if (last == Last::code) add_code(out, pending, most_codes, highest_code);
  return out;
}

// Tries the plain list first and folds runs only when that is too long, so short entries stay as
// single codes. Folding turns 1 2 3 7 8 into 1-3 7-8. Only neighbours in the span that rise by one
// are joined, so the order of the codes is kept.
std::string group_codes_text(std::span<const std::int16_t> codes, bool& cut) {
  cut = false;
  std::string plain;
  for (std::int16_t c : codes) plain += (plain.empty() ? "" : " ") + code_text(c);
  if (static_cast<int>(plain.size()) <= kGroupCodeUsableLength) return plain;
  std::string ranged;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t j = i;
    while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
    ranged += (ranged.empty() ? "" : " ") + code_text(codes[i]);
    if (j > i) ranged += "-" + code_text(codes[j]);
    i = j + 1;
  }
  if (static_cast<int>(ranged.size()) > kGroupCodeUsableLength) {
    ranged.resize(static_cast<std::size_t>(kGroupCodeUsableLength));
    cut = true;
  }
  return ranged;
}

// Makes one pass over the cases and gathers codes in a set, which drops repeats and leaves them
// ascending. When there are more than most, the ones kept are the first met in case order, not the
// lowest.
int collect_variable_codes(int variable, int most, ReviewCodes& review) {
  review = ReviewCodes{};
  SharedSettings& s = shared_settings();
  const int w = data_description().value_width == 8 ? 8 : 4;
  std::vector<std::byte> record(static_cast<std::size_t>(kCaseNumberBytes + w * std::max<int>(1, s.variable_count)));
  std::set<std::int16_t> found;
  rewind_data_file();
  open_case_progress_bar();
  int result = 0;
  for (std::int32_t i = 1; i <= s.case_count; ++i) {
    const int r = read_next_case(i, record);
    if (r == kCaseLeftOut) continue;
    if (r == kCaseStop) {
      result = 1;
      break;
    }
    const double x = case_value8(record, variable);
    // Fractions and values outside the limits are passed over, which also makes the 16-bit
    // conversion below exact.
    if (std::isnan(x) || x != std::trunc(x) || x < kReviewCodeLowest || x > kReviewCodeHighest) continue;
    const auto code = static_cast<std::int16_t>(x);
    // The repeat test comes before the size test, so a full list is marked as cut only by a code
    // it does not hold.
    if (found.count(code) != 0) continue;
    if (static_cast<int>(found.size()) >= most) {
      review.cut = true;
      continue;
    }
    found.insert(code);
  }
  // The bar is finished and the file rewound before the result is looked at, so this also happens
  // after an interrupted pass.
  finish_progress_bar();
  rewind_data_file();
  if (result != 0) {
    show_test_message(kInterrupted);
    return 1;
  }
  for (std::int16_t code : found) {
    float value = code;
    FixedText<8> label;
    // A failed lookup leaves a blank label, which keeps labels and codes the same length.
    if (lookup_value_label(value, label, variable, false) != 0) label = FixedText<8>{};
    review.codes.push_back(code);
    review.labels.push_back(label);
  }
  return 0;
}

// Redraws the whole window for each key and keeps first, the index of the top code shown, between
// 0 and last_first. The screen area is pushed on entry and popped after the loop, so a new way out
// must pass the pop too. Enter closes the window as well as Escape.
void show_code_list(const ReviewCodes& review, int most) {
  constexpr int kColumn = 62, kWidth = 18;
  const int rows = module_screen_rows();
  const int inside = rows - 2;
  push_screen_area(1, kColumn, kWidth, rows);
  int first = 0;
  for (;;) {
    set_box_colour();
    draw_frame(1, kColumn, kWidth, rows, 1);
    for (int r = 0; r < inside; ++r) clear_span_at(2 + r, kColumn + 1, kWidth - 2);
    if (review.codes.empty()) put_text_at(2, kColumn + 2, 4, "NONE");
    for (int r = 0; r < inside && first + r < static_cast<int>(review.codes.size()); ++r) {
      const auto at = static_cast<std::size_t>(first + r);
      std::string line = integer_text(review.codes[at], 5) + " " + std::string(review.labels[at].view());
      put_text_at(2 + r, kColumn + 1, kWidth - 2, padded_text(line, kWidth - 2));
    }
    if (review.cut) {
      const std::string note = "First " + std::to_string(most) + " codes";
      put_text_at(rows, kColumn + 1, static_cast<int>(note.size()), note);
    }
    set_normal_colour();
    PcKey key = 0;
    read_raw_key(key);
    // A key with a zero low byte is told apart by its high byte, left in its upper position for
    // the comparisons below.
    const int code = (key & 0xFF) != 0 ? (key & 0xFF) : (key & 0xFF00);
    // The last page ends on the last code: with 30 codes and 23 inside rows first stops at 7; a
    // short list gives 0.
    const int last_first = std::max(0, static_cast<int>(review.codes.size()) - inside);
    if (code == key_code::kEscape || code == key_code::kEnter) break;
    if (code == key_code::kDown) first = std::min(first + 1, last_first);
    else if (code == key_code::kUp) first = std::max(first - 1, 0);
    else if (code == key_code::kPgDn) first = std::min(first + inside, last_first);
    else if (code == key_code::kPgUp) first = std::max(first - inside, 0);
    else if (code == key_code::kHome) first = 0;
  }
  pop_screen_area();
}

// Loops over the entry fields until each variable has codes or Escape is pressed. One round edits
// one field, stores the typed text, then serves F1, expands a star or parses the codes; a refused
// entry returns to the same field with its text kept. An empty variable list returns 1, like a
// cancel.
int select_group_codes(GroupCodeSelection& sel) {
  const std::size_t count = sel.variables.size();
  if (count == 0) return 1;
  sel.texts.resize(count);
  sel.codes.resize(count);
  std::vector<ReviewCodes> reviews(count);
  std::vector<bool> collected(count, false);
  const int row0 = sel.screen_row;
  clear_rectangle(row0, 2, 78, 4 + 3 * static_cast<int>(count));
  set_prompt_colour();
  put_text_at(row0, 6, 54, "Specify codes that identify each group (* = all codes)");
  set_normal_colour();
  const auto entry_row = [&](std::size_t v) { return row0 + 3 + 3 * static_cast<int>(v); };
  const int note_row = row0 + 1;
  const auto show_count = [&](std::size_t v) {
    const std::string text = "No. of codes: " + integer_text(static_cast<std::int32_t>(sel.codes[v].size()), 3);
    put_text_at(entry_row(v) - 1, 63, static_cast<int>(text.size()), text);
  };
  for (std::size_t v = 0; v < count; ++v) {
    set_frame_colour();
    draw_frame(entry_row(v) - 1, 2, 60, 3, 1);
    set_highlight_colour();
    put_text_at(entry_row(v) - 1, 4, 8, padded_text(v < sel.names.size() ? sel.names[v] : "", 8));
    set_normal_colour();
    put_text_at(entry_row(v), 4, kGroupCodeUsableLength, padded_text(sel.texts[v], kGroupCodeUsableLength));
    show_count(v);
  }
  set_inverse_prompt_colour();
  put_text_at(row0 + 3 + 3 * static_cast<int>(count), 6, 17, " F1-review codes ");
  if (count > 1) put_text_at(row0 + 3 + 3 * static_cast<int>(count), 26, 8, " -window");
  set_normal_colour();

  std::size_t v = 0;
  for (;;) {
    std::array<char, kGroupCodeTextLength> text{};
    text.fill(' ');
    std::copy_n(sel.texts[v].begin(), std::min<std::size_t>(sel.texts[v].size(), kGroupCodeUsableLength), text.begin());
    int cursor = 1, used = text_end(text, kGroupCodeUsableLength) - 1, ending = 0;
    set_input_field_colour();
    edit_line(0, ending, entry_row(v), 4, text, kGroupCodeUsableLength, kGroupCodeUsableLength, cursor, used);
    set_normal_colour();
    std::string typed(text.data(), static_cast<std::size_t>(kGroupCodeUsableLength));
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    // Saved before the ending key is looked at, so the text survives Escape, F1 and errors.
    sel.texts[v] = typed;
    clear_span_at(note_row, 4, 74);
    if (ending == key_code::kEscape) {
      sel.codes[v].clear();
      return 1;
    }
    if (ending == key_code::kF1) {
      if (!collected[v]) {
        // A stopped pass is not marked as collected, so the next request reads the file again; a
        // finished list is reused by both F1 and the star.
        if (collect_variable_codes(sel.variables[v], sel.most_review, reviews[v]) != 0) continue;
        collected[v] = true;
      }
      show_code_list(reviews[v], sel.most_review);
      continue;
    }
    GroupCodeParse parse = parse_group_codes(typed, sel.most_codes, sel.highest_code);
    if (parse.star) {
      if (!collected[v]) {
        if (collect_variable_codes(sel.variables[v], sel.most_review, reviews[v]) != 0) continue;
        collected[v] = true;
      }
      bool cut = false;
      // The star is replaced by explicit codes that are parsed like typed text, so most_codes and
      // highest_code apply to them too.
      sel.texts[v] = group_codes_text(reviews[v].codes, cut);
      put_text_at(entry_row(v), 4, kGroupCodeUsableLength, padded_text(sel.texts[v], kGroupCodeUsableLength));
      if (cut) {
        sound_beep();
        put_text_at(note_row, 4, static_cast<int>(kCutNote.size()), kCutNote);
      }
      parse = parse_group_codes(sel.texts[v], sel.most_codes, sel.highest_code);
      if (parse.star) parse.result = 1, parse.error = std::string(kBadCharacter);
    }
    // A single code is refused with MORE?; an entry with none passes here and is caught by the
    // search for missing codes below.
    if (parse.result == 0 && parse.codes.size() == 1) {
      parse.result = 1;
      parse.error = std::string(kMore);
    }
    if (parse.result != 0) {
      sound_beep();
      set_inverse_prompt_colour();
      put_text_at(entry_row(v), 63, 11, padded_text(parse.error, 11));
      set_normal_colour();
      continue;
    }
    clear_span_at(entry_row(v), 63, 11);
    sel.codes[v] = parse.codes;
    show_count(v);
    // Enter accepts when every variable has codes; else the first without.
    std::size_t missing = count;
    for (std::size_t u = 0; u < count; ++u)
      if (sel.codes[u].empty()) {
        missing = u;
        break;
      }
    if (missing == count) return 0;
    v = missing;
  }
}

}  // namespace qta
