// Parsing and checking of the two variable lists.
#include "shell/data/two_variable_lists.h"

#include <algorithm>
#include <cstdlib>

namespace qta {

namespace {

// The index is the message code, so the order must agree with the kList constants. The texts after
// the empty one are padded to 30 characters each.
constexpr std::array<std::string_view, 10> kMessages{
    "",
    "  Only numbers are allowed    ",
    "  0 is not a valid variable   ",
    " Dash (-) not allowed here    ",
    " Invalid specification of list",
    "      Too many variables      ",
    " This is not a valid variable ",
    "   Variable selected twice    ",
    " Duplicate variables in list 1",
    " Duplicate variables in list 2",
};

// List entries may be negative and match by magnitude: -5 in the list holds 5. The number itself
// must not be negative.
bool holds(std::span<const std::int16_t> list, int number) {
  return std::any_of(list.begin(), list.end(), [&](std::int16_t v) { return std::abs(v) == number; });
}

// The kind of item read last decides whether a dash may follow. Only kNumber allows one, so
// "1-3-5" fails at its second dash, where the state is kRange.
enum class Last { kNothing, kNumber, kRange, kDash };

}  // namespace

std::string_view list_message_text(int message) {
  return message >= 0 && message < static_cast<int>(kMessages.size()) ? kMessages[static_cast<std::size_t>(message)]
                                                                       : std::string_view();
}

std::string list_duplicate_warning(int list_number) {
  return " WARNING: Duplicate variables in variable list " + std::to_string(list_number) + " are ignored ";
}

// The order of the checks decides the message: a number that is no candidate is reported as that,
// even if it also stands in one of the lists.
int check_list_number(int number, std::span<const std::int16_t> candidates, std::span<const std::int16_t> same,
                      std::span<const std::int16_t> other, int list_number) {
  if (!holds(candidates, number)) return kListNotCandidate;
  if (holds(same, number)) return kListTwice;
  if (holds(other, number)) return list_number == 1 ? kListDuplicateIn1 : kListDuplicateIn2;
  return kListOk;
}

// Makes one pass over the text per round. A * is rewritten in the caller's text as a range and the
// pass starts again with fresh state, so text can change even when parsing fails later. Each
// rewrite removes one *, so the rounds come to an end.
ParsedList parse_variable_list(std::string& text, std::span<const std::int16_t> candidates,
                               std::span<const std::int16_t> other, int max_length, int list_number) {
  for (;;) {
    ParsedList out;
    Last last = Last::kNothing;
    int range_start = 0;
    bool restart = false;
    std::size_t p = 0;
    // A failed parse returns its message and no numbers, even those already accepted.
    auto fail = [&](int message) {
      out.message = message;
      out.numbers.clear();
      return out;
    };
    while (p < text.size()) {
      const char c = text[p];
      if (c == ' ' || c == '\0') {
        ++p;
        continue;
      }
      if (c == '*') {
        // The range spans the smallest to the largest candidate magnitude: candidates 2, -5 and 9
        // give "2-9", and the range loop then skips the numbers between that are no candidates.
        int lo = 0, hi = 0;
        for (const std::int16_t v : candidates) {
          const int a = std::abs(v);
          if (lo == 0 || a < lo) lo = a;
          hi = std::max(hi, a);
        }
        std::string range = std::to_string(lo) + "-" + std::to_string(hi);
        std::string grown = text.substr(0, p) + range + text.substr(p + 1);
        while (!grown.empty() && grown.back() == ' ') grown.pop_back();
        // Checked before the assignment, so a text that would grow too long is left as it was.
        if (grown.size() > static_cast<std::size_t>(kListTextLength)) return fail(kListTooMany);
        text = grown;
        restart = true;
        break;
      }
      // Blanks and * are handled above, so a full list may still end in spaces. With room for 3,
      // "1 2 3-5" stops at the dash.
      if (static_cast<int>(out.numbers.size()) >= max_length && last != Last::kDash) return fail(kListTooMany);
      if (c == '-') {
        if (last != Last::kNumber) return fail(kListDash);
        last = Last::kDash;
        ++p;
        continue;
      }
      if (c < '0' || c > '9') return fail(kListOnlyNumbers);
      // Refuses any number with a leading zero, such as "05"; the zero in "10" is consumed by the
      // digit loop.
      if (c == '0') return fail(kListZero);
      int number = 0;
      while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        // The cap prevents overflow on long digit strings. No 16-bit candidate can equal 99999, so
        // a capped number is refused before it is narrowed.
        number = std::min(number * 10 + (text[p] - '0'), 99999);
        ++p;
      }
      if (last == Last::kDash) {
        if (number <= range_start) return fail(kListInvalidRange);
        // The end of a range must be acceptable itself, while unsuitable numbers inside are
        // skipped. With candidates 1, 2, 4 and 5, "1-5" gives all four but "1-3" fails.
        const int end_check = check_list_number(number, candidates, out.numbers, other, list_number);
        if (end_check != kListOk) return fail(end_check);
        // Starts one past range_start because that number was stored when it was read.
        for (int v = range_start + 1; v <= number; ++v) {
          const int check = check_list_number(v, candidates, out.numbers, other, list_number);
          // Only a clash with the other list is flagged; numbers already in this list are passed
          // over silently, so "3 1-5" gives 3, 1, 2, 4, 5 if all are candidates.
          if (check == kListDuplicateIn1 || check == kListDuplicateIn2) out.duplicates_skipped = true;
          if (check != kListOk) continue;
          if (static_cast<int>(out.numbers.size()) >= max_length) return fail(kListTooMany);
          out.numbers.push_back(static_cast<std::int16_t>(v));
        }
        last = Last::kRange;
        continue;
      }
      const int check = check_list_number(number, candidates, out.numbers, other, list_number);
      if (check != kListOk) return fail(check);
      out.numbers.push_back(static_cast<std::int16_t>(number));
      range_start = number;
      last = Last::kNumber;
    }
    if (restart) continue;
    // A dash still waiting for its end number is an error here, so "3-" is refused.
    if (last == Last::kDash) return fail(kListDash);
    return out;
  }
}

}  // namespace qta
