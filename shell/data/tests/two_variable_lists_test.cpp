// The list parser over a table of typed texts.
#include "shell/data/two_variable_lists.h"

#include <gtest/gtest.h>

namespace qta {
namespace {

// Gives typed variable lists to the parser and checks the message, the numbers and the flag for
// skipped duplicates, then the rewriting of a star and the widths of the message texts. A refused
// list is expected to return no numbers at all. The parser may write into its text, so each row is
// parsed from a fresh copy.
TEST(TwoVariableLists, ParserTable) {
  const std::vector<std::int16_t> one_to_ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // This list has a hole inside 1-10 and the next one lacks its end. A range passes over the hole,
  // but is refused when its last number is no candidate.
  const std::vector<std::int16_t> no_five{1, 2, 3, 4, 6, 7, 8, 9, 10};
  const std::vector<std::int16_t> no_ten{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<std::int16_t> gaps{5, 7, 9};
  struct Case {
    const char* text;
    const std::vector<std::int16_t>* candidates;
    std::vector<std::int16_t> other;
    int list_number;
    int message;
    std::vector<std::int16_t> numbers;
    bool duplicates;
  };
  // A number already in the other list is treated in two ways. Inside a range or a star it is
  // dropped and flagged, so 1-4 against {3} gives 1 2 4; typed alone it is an error that names the
  // list.
  const std::vector<Case> cases{
      {"1 3 5", &one_to_ten, {}, 1, kListOk, {1, 3, 5}, false},
      {"3-1", &one_to_ten, {}, 1, kListInvalidRange, {}, false},
      {"2 4 2", &one_to_ten, {}, 1, kListTwice, {}, false},
      {"1-10", &no_five, {}, 1, kListOk, {1, 2, 3, 4, 6, 7, 8, 9, 10}, false},
      {"1-10", &no_ten, {}, 1, kListNotCandidate, {}, false},
      {"-3", &one_to_ten, {}, 1, kListDash, {}, false},
      {"1-3-5", &one_to_ten, {}, 1, kListDash, {}, false},
      {"1--3", &one_to_ten, {}, 1, kListDash, {}, false},
      {"1-4", &one_to_ten, {3}, 2, kListOk, {1, 2, 4}, true},
      {"3", &one_to_ten, {3}, 2, kListDuplicateIn2, {}, false},
      {"3", &one_to_ten, {3}, 1, kListDuplicateIn1, {}, false},
      {"05", &one_to_ten, {}, 1, kListZero, {}, false},
      {"0", &one_to_ten, {}, 1, kListZero, {}, false},
      {"1,2", &one_to_ten, {}, 1, kListOnlyNumbers, {}, false},
      {"11", &one_to_ten, {}, 1, kListNotCandidate, {}, false},
      {"*", &gaps, {}, 1, kListOk, {5, 7, 9}, false},
      {"*", &gaps, {7}, 2, kListOk, {5, 9}, true},
      {"1-10", &one_to_ten, {}, 1, kListTooMany, {}, false},  // max 5
      {"1 2 3 4 5 6", &one_to_ten, {}, 1, kListTooMany, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // Rows carry no limit of their own, so it is derived here: 5 for the two that overflow, 100
    // otherwise. "1-10" also occurs with other outcomes, hence the extra test on the message.
    const int max = std::string(c.text) == "1-10" && c.message == kListTooMany ? 5
                    : std::string(c.text) == "1 2 3 4 5 6"                     ? 5
                                                                               : 100;
    const ParsedList p = parse_variable_list(text, *c.candidates, c.other, max, c.list_number);
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.numbers, c.numbers);
    EXPECT_EQ(p.duplicates_skipped, c.duplicates);
  }
}

TEST(TwoVariableLists, StarIsWrittenIntoTheTextAndNeverPastItsEnd) {
  const std::vector<std::int16_t> gaps{5, 7, 9};
  std::string text = "*";
  // The star becomes the lowest and highest candidate, 5-9, although 6 and 8 are not candidates.
  parse_variable_list(text, gaps, {}, 100, 1);
  EXPECT_EQ(text, "5-9");
  // The star stands in the last of 151 characters, where the three characters of "5-9" have no
  // room, so the list is refused instead of growing the text.
  std::string full(151, ' ');
  full.replace(0, 1, "5");
  full.back() = '*';
  EXPECT_EQ(parse_variable_list(full, gaps, {}, 100, 1).message, kListTooMany);
}

TEST(TwoVariableLists, TextsHaveTheirWidths) {
  for (int m = 1; m <= 9; ++m) EXPECT_EQ(list_message_text(m).size(), 30u) << m;
  EXPECT_EQ(list_duplicate_warning(1), " WARNING: Duplicate variables in variable list 1 are ignored ");
  EXPECT_EQ(list_duplicate_warning(2).size(), 61u);
}

}  // namespace
}  // namespace qta
