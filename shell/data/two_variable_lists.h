// Two lists of variable numbers typed as text and checked against one
// candidate set and against each other: numbers, ranges "a-b" (candidates
// inside a range only) and "*" (every candidate). The parser is apart from
// the screen so that any program can check a list text the same way.
//
// Texts are blank-padded, up to 152 characters; lists are 1-based numbers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qta {

constexpr int kListTextLength = 152;

// The nine messages, 30 characters each, by number 1..9.
enum ListMessage : int {
  kListOk = 0,
  kListOnlyNumbers = 1,
  kListZero = 2,
  kListDash = 3,
  kListInvalidRange = 4,
  kListTooMany = 5,
  kListNotCandidate = 6,
  kListTwice = 7,
  kListDuplicateIn1 = 8,
  kListDuplicateIn2 = 9,
};
std::string_view list_message_text(int message);
// " WARNING: Duplicate variables in variable list N are ignored " (61).
std::string list_duplicate_warning(int list_number);

// The first failure of one number: not a candidate, in the same list, in
// the other list (then the message of list `list_number`).
int check_list_number(int number, std::span<const std::int16_t> candidates, std::span<const std::int16_t> same,
                      std::span<const std::int16_t> other, int list_number);

struct ParsedList {
  int message = kListOk;
  std::vector<std::int16_t> numbers;
  bool duplicates_skipped = false;   // a range skipped numbers of the other list
};

// Parses list `list_number` (1 or 2) of the text; "*" is written into the
// text as the range of the smallest to the largest candidate.
ParsedList parse_variable_list(std::string& text, std::span<const std::int16_t> candidates,
                               std::span<const std::int16_t> other, int max_length, int list_number);

}  // namespace qta
