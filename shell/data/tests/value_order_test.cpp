// Distinct values in one total order: numbers, then codes, each once.
#include "shell/data/value_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qta {
namespace {

// Sets the upper 16 bits and puts the code in the lower ones, so -2 becomes 0xFFFFFFFE. Such a
// pattern is a NaN, which never compares equal to itself; the tests therefore compare codes by
// their bits.
float code(int c) { return real4_from_bits(0xFFFF0000u | (static_cast<std::uint32_t>(c) & 0xFFFFu)); }

TEST(ValueOrder, SortAndReduceKeepsNumbersThenCodesOnce) {
  std::vector<float> v = {3, code(-2), 1, 3, code(-1), 2, -0.0f, code(-2), 0.0f, -5};
  sort_values(static_cast<int>(v.size()), v);
  // The result is a size in bytes, not a count: ten values reduce to seven, since 3, code -2 and
  // the two zeros each occur twice.
  std::int32_t bytes = unique_values(static_cast<int>(v.size()), v);
  ASSERT_EQ(bytes, 4 * 7);
  EXPECT_EQ(v[0], -5.0f);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 1.0f);
  EXPECT_EQ(v[4], 3.0f);
  EXPECT_EQ(real4_bits(v[5]), 0xFFFFFFFFu);  // code -1
  EXPECT_EQ(real4_bits(v[6]), 0xFFFFFFFEu);  // code -2

  bool failed = true;
  // Positions count from 1 and 0 means absent; a value that is merely absent leaves failed false.
  EXPECT_EQ(find_sorted_value(v, 7, 3.0f, failed), 5);
  EXPECT_FALSE(failed);
  EXPECT_EQ(find_sorted_value(v, 7, code(-2), failed), 7);
  EXPECT_EQ(find_sorted_value(v, 7, 2.5f, failed), 0);
  EXPECT_FALSE(failed);
}

TEST(ValueOrder, ThreeOneThreeTwoListsOneTwoThree) {
  std::vector<float> v = {3, 1, 3, 2};
  sort_values(4, v);
  EXPECT_EQ(unique_values(4, v), 12);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[2], 3.0f);
}

// The code sits in the low bits of the double, which an ordinary conversion to float would drop.
TEST(ValueOrder, NarrowingKeepsWidenedCodes) {
  const std::uint64_t widened = 0xFFFFFFFFFFFFFFFDull;  // code -3 widened
  double d;
  std::memcpy(&d, &widened, 8);
  EXPECT_EQ(real4_bits(narrow_to_real4(d)), 0xFFFFFFFDu);
  EXPECT_EQ(narrow_to_real4(2.5), 2.5f);
}

}  // namespace
}  // namespace qta
