// Sorting and ranking: small cases worked by hand, and ranks in their own
// order against the ranks of the sorted list on large lists with many ties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "shell/stats/ranks.h"

namespace qta {
namespace {

TEST(SortReals, BothOrdersAndTagsOrCompanionsThatFollowTheValues) {
  struct Case {
    std::vector<float> values;
    char order;
    std::vector<float> sorted;
  };
  const std::vector<Case> cases{
      {{}, 'a', {}},
      {{4}, 'a', {4}},
      {{3, 1, 2}, 'd', {3, 2, 1}},
      {{3, 1, 2}, 'A', {1, 2, 3}},
      {{5, 9, 1, 7, 3, 3, 8, 2, 6, 4}, 'a', {1, 2, 3, 3, 4, 5, 6, 7, 8, 9}},
      {{2, -1, 2, -1, 0}, 'D', {2, 2, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.values;
    sort_reals(static_cast<int>(v.size()), v, c.order);
    EXPECT_EQ(v, c.sorted);
    if (c.order != 'a' && c.order != 'A') continue;
    // The tag and the companion hold the value itself, so they must match it after the sort.
    std::vector<float> keys = c.values, companion = c.values;
    std::vector<std::uint32_t> tags;
    for (float x : c.values) tags.push_back(static_cast<std::uint32_t>(x));
    std::vector<float> tagged = c.values;
    sort_reals_with_tags(tagged, tags, static_cast<int>(tagged.size()));
    sort_with_companion(keys, companion, static_cast<int>(keys.size()));
    EXPECT_EQ(tagged, c.sorted);
    EXPECT_EQ(keys, c.sorted);
    EXPECT_EQ(companion, c.sorted);
    for (std::size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(static_cast<float>(tags[i]), tagged[i]);
  }
  // Only the first n move.
  std::vector<float> v{3, 2, 1};
  sort_reals(2, v, 'a');
  EXPECT_EQ(v, (std::vector<float>{2, 3, 1}));
}

TEST(RankWithTies, TiesShareTheirMeanRankAndAddToTheTieSum) {
  struct Case {
    std::vector<float> sorted, ranks;
    float tie_sum;
  };
  const std::vector<Case> cases{
      {{}, {}, 0},
      {{4}, {1}, 0},
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{1, 2, 3, 3}, {1, 2, 3.5f, 3.5f}, 6},
      {{5, 5, 5}, {2, 2, 2}, 24},
      {{1, 1, 2, 3, 3}, {1.5f, 1.5f, 3, 4.5f, 4.5f}, 12},
      {{1, 2, 2, 2, 5}, {1, 3, 3, 3, 5}, 24},
      {{-0.0f, 0.0f, 1}, {1.5f, 1.5f, 3}, 6},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.sorted;
    float tie_sum = -1;
    rank_with_ties(static_cast<int>(v.size()), v, tie_sum);
    EXPECT_EQ(v, c.ranks);
    EXPECT_EQ(tie_sum, c.tie_sum);
    std::vector<float> ranks(c.sorted.size(), -1.0f);
    average_tied_ranks(c.sorted, ranks, static_cast<int>(ranks.size()));
    EXPECT_EQ(ranks, c.ranks);
    // The same ranks from the values in a shuffled order, each at its own place.
    std::vector<float> shuffled(c.sorted.rbegin(), c.sorted.rend()), own(c.sorted.size(), -1.0f);
    rank_in_own_order(shuffled, own, static_cast<int>(own.size()), tie_sum);
    EXPECT_EQ(std::vector<float>(own.rbegin(), own.rend()), c.ranks);
    EXPECT_EQ(tie_sum, c.tie_sum);
  }
}

TEST(RankInOwnOrder, MatchesTheRanksOfTheSortedListOnLargeLists) {
  // 8000 values on 1 .. levels by a fixed linear congruential sequence: few
  // levels make long ties, many make few.
  for (int levels : {2, 37, 1000, 1 << 30}) {
    std::vector<float> values(8000);
    std::uint32_t state = 12345;
    for (float& v : values) {
      state = state * 1664525u + 1013904223u;
      v = static_cast<float>(state % static_cast<std::uint32_t>(levels)) * 0.25f;
    }
    std::vector<float> sorted = values;
    std::vector<std::uint32_t> positions(values.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<std::uint32_t>(i);
    sort_reals_with_tags(sorted, positions, static_cast<int>(sorted.size()));
    float expected_ties = 0;
    rank_with_ties(static_cast<int>(sorted.size()), sorted, expected_ties);
    std::vector<float> expected(values.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) expected[positions[i]] = sorted[i];

    std::vector<float> ranks(values.size());
    float ties = -1;
    rank_in_own_order(values, ranks, static_cast<int>(values.size()), ties);
    EXPECT_EQ(ranks, expected) << levels;
    EXPECT_EQ(ties, expected_ties) << levels;
  }
}

TEST(RankInOwnOrder, ANaNDoesNotBreakTheSort) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> values{3, nan, 1, 2}, ranks(4);
  float ties = -1;
  rank_in_own_order(values, ranks, 4, ties);
  for (float r : ranks) EXPECT_TRUE(r >= 1 && r <= 4);
}

}  // namespace
}  // namespace qta
