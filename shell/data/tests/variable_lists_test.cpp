// Variable-list texts: accepted lists and every message of the scanner.
#include "shell/data/variable_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace qta {
namespace {

// The last argument, 12, is the highest variable number allowed, so 13 gives message 4. The
// expected cursor is one less than the 1-based position of the offending character, but at least
// 1: in "1 2 3 4" the 4 stands at position 7 and the cursor is 6.
TEST(VariableLists, ScannerTable) {
  struct Case {
    const char* text;
    int capacity;
    std::vector<int> list;
    int message;
    int cursor;
  } cases[] = {
      {"5 7-9 2", 12, {5, 7, 8, 9, 2}, 0, 1},
      {"  3   ", 12, {3}, 0, 1},
      {"3-", 12, {3}, 0, 1},  // an open range at the end is ignored
      {"0", 12, {}, 5, 1},
      {"3-3", 12, {3}, 7, 2},
      {"-3", 12, {}, 2, 1},
      {"3--5", 12, {3}, 1, 2},
      {"1-3-5", 12, {1, 2, 3}, 2, 3},
      {"1 2 3 4", 3, {1, 2, 3}, 6, 6},
      {"1-5", 3, {1, 2, 3}, 6, 2},
      {"4 x", 12, {4}, 3, 2},
      {"13", 12, {}, 4, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> list(static_cast<std::size_t>(c.capacity));
    int count = -1;
    VariableListScan r = scan_variable_list(c.text, list, count, 12);
    EXPECT_EQ(r.message, c.message) << c.text;
    if (c.message) {
      EXPECT_EQ(r.cursor, c.cursor) << c.text;
    }
    // Numbers accepted before an error stay in the list: "1-5" with room for 3 leaves 1, 2, 3
    // beside message 6.
    ASSERT_EQ(count, static_cast<int>(c.list.size())) << c.text;
    for (int i = 0; i < count; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], c.list[static_cast<std::size_t>(i)]) << c.text;
  }
}

TEST(VariableLists, MessagesAndStar) {
  EXPECT_EQ(variable_list_message(1), " UNEXP. \"-\"");
  EXPECT_EQ(variable_list_message(6).size(), 11u);
  std::vector<std::int16_t> list(12);
  int count = 0;
  VariableListScan r = scan_variable_list("3-3", list, count, 12);
  // The literal is split because a hex escape would otherwise take the following 3 as another
  // digit.
  EXPECT_EQ(r.message_text, "3\xF3" "3 IN: 3-3");
  r = scan_variable_list("2 *", list, count, 12);
  EXPECT_TRUE(r.star);
  EXPECT_EQ(all_variables_text(12), "1-12");
}

TEST(VariableLists, DigitCounts) {
  EXPECT_EQ(count_digits(0), 1);
  EXPECT_EQ(count_digits(1), 1);
  EXPECT_EQ(count_digits(-1), 2);
  EXPECT_EQ(count_digits(99999), 5);
  // The sign counts as a character: 10 digits and the minus make 11. The value is written as a
  // difference because 2147483648 does not fit an int.
  EXPECT_EQ(count_digits(-2147483647 - 1), 11);
}

}  // namespace
}  // namespace qta
