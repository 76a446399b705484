// Group codes typed as free text: codes separated by blanks, "~" as the
// minus sign of a code (since "-" joins the two ends of a range "a-b"), and
// "*" for every code of the review list, the distinct whole values -99..999
// that the grouping variable takes in the data file.
//
// Texts are the entry field's 56 characters, of which 54 are usable; error
// texts are 11 characters, shown beside the entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kGroupCodeTextLength = 56;
constexpr int kGroupCodeUsableLength = 54;
constexpr int kReviewCodeLowest = -99;
constexpr int kReviewCodeHighest = 999;
constexpr int kMostReviewCodes = 300;

struct GroupCodeParse {
  int result = 0;       // 0 codes read, 1 error
  std::string error;    // the 11-character error text
  bool star = false;    // "*": the review list is wanted
  std::vector<std::int16_t> codes;
};

// The first error found stops the parse.
GroupCodeParse parse_group_codes(std::string_view text, int most_codes, int highest_code);

// The codes as an entry text: one by one, or with ranges when that does not
// fit; cut at 54 characters (cut = true) when even the ranges do not fit.
std::string group_codes_text(std::span<const std::int16_t> codes, bool& cut);

// The review list of the variable: up to `most` distinct whole values
// -99..999 in ascending order with their value labels, from a pass over
// the data file through the case reader. 1 after a break or read error
// ("data file processing interrupted ... " shown), else 0. `cut` says that
// more codes occurred than the list holds. The data file is rewound.
struct ReviewCodes {
  std::vector<std::int16_t> codes;
  std::vector<FixedText<8>> labels;
  bool cut = false;
};
int collect_variable_codes(int variable, int most, ReviewCodes& review);

// The entry screen for the codes of each variable (one entry row each).
struct GroupCodeSelection {
  std::vector<int> variables;                 // data-file numbers
  std::vector<std::string> names;             // 8 characters each
  std::vector<std::string> texts;             // in/out entry texts
  std::vector<std::vector<std::int16_t>> codes;  // out
  int most_codes = 10;
  int highest_code = 999;
  int most_review = kMostReviewCodes;
  int screen_row = 8;
};
// 0 accepted (every variable has codes), 1 cancelled (the current
// variable's codes cleared).
int select_group_codes(GroupCodeSelection& selection);

// The window of the review list at the right edge (columns 62..79): one
// code with its label a row, arrows, PgUp, PgDn and Home scroll, Escape closes.
void show_code_list(const ReviewCodes& review, int most);

}  // namespace qta
