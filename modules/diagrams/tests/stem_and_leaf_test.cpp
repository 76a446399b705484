// The stem-and-leaf listing against listings worked out by hand from the
// rules: units, leaf positions, rows of 5 leaves, negative stems read
// toward zero, rounded weights, leaves of several cases, coarser rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/diagrams/stem_and_leaf.h"

namespace qta {
namespace {

// A 55-character label from its stem text (4 columns) and leaf digits.
std::string label(const std::string& stem, const std::string& leaves) {
  std::string s(55, ' ');
  for (int c = 15; c <= 55; c += 10) s[static_cast<std::size_t>(c - 1)] = '\xFA';
  s.replace(0, 4, stem);
  s[4] = '\xF9';
  s.replace(5, leaves.size(), leaves);
  return s;
}

TEST(StemAndLeaf, LeafUnits) {
  struct Case {
    float range;
    float unit;
  };
  for (const Case& c : {Case{8.9f, 0.1f}, Case{40.0f, 0.1f}, Case{990.0f, 10.0f}, Case{52.0f, 1.0f}, Case{0.5f, 0.01f},
                        Case{0.0f, 0.0f}})
    EXPECT_FLOAT_EQ(stem_leaf_unit(c.range), c.unit) << c.range;
  // The lowest position of a minimum of -35 with u = 1 is -36.
  EXPECT_EQ(leaf_position(-35.0f, 1.0f), -36);
  // 2.9999 units fall in the bin of 3; -12 reads toward zero.
  EXPECT_EQ(leaf_position(2.9999f, 1.0f), 3);
  EXPECT_EQ(leaf_position(2.94f, 1.0f), 2);
  EXPECT_EQ(leaf_position(-12.0f, 1.0f), -13);
}

TEST(StemAndLeaf, RowsClassesAndPercentiles) {
  const std::vector<float> v{3, 7, 12, 15, 18, 24, 33, 41, 55};
  const std::vector<float> w(v.size(), 1.0f);
  const StemLeafListing l = build_stem_leaf(v, w, 3, 55, 5);
  EXPECT_FLOAT_EQ(l.leaf_unit, 1.0f);
  EXPECT_EQ(l.per_leaf, 1);
  EXPECT_EQ(l.total, 9);
  const std::vector<std::pair<std::string, std::int64_t>> expected{
      {label("   0", "3"), 1}, {label("   0", "7"), 1}, {label("   1", "2"), 1}, {label("   1", "58"), 2},
      {label("   2", "4"), 1}, {label("   3", "3"), 1}, {label("   4", "1"), 1}, {label("   5", "5"), 1}};
  ASSERT_EQ(l.rows.size(), expected.size());
  std::int64_t running = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(l.rows[i].label, expected[i].first) << i;
    EXPECT_EQ(l.rows[i].count, expected[i].second) << i;
    running += expected[i].second;
    EXPECT_NEAR(l.rows[i].percent, running * 100.0 / 9, 1e-9) << i;
  }
}

TEST(StemAndLeaf, NegativeStemsReadTowardZero) {
  const std::vector<float> v{-30, -12, -5, 25};
  const StemLeafListing l = build_stem_leaf(v, {}, -30, 25, 5);
  ASSERT_FLOAT_EQ(l.leaf_unit, 1.0f);
  ASSERT_EQ(l.rows.size(), 4u);
  EXPECT_EQ(l.rows[0].label, label("  -3", "0"));
  EXPECT_EQ(l.rows[1].label, label("  -1", "2"));
  EXPECT_EQ(l.rows[2].label, label("  -0", "5"));
  EXPECT_EQ(l.rows[3].label, label("   2", "5"));
  // -35.7 lies in stem -3 with leaf 5.
  const std::vector<float> v2{-35.7f, 20};
  const StemLeafListing l2 = build_stem_leaf(v2, {}, -35.7f, 20, 5);
  ASSERT_FALSE(l2.rows.empty());
  EXPECT_EQ(l2.rows[0].label, label("  -3", "5"));
}

TEST(StemAndLeaf, WeightsAreRoundedEverywhere) {
  // Weights 0.6 count one leaf each; 0.4 counts none; 2.5 counts 3.
  const std::vector<float> v{0, 10, 20, 60};
  const std::vector<float> w{0.6f, 0.6f, 0.4f, 2.5f};
  const StemLeafListing l = build_stem_leaf(v, w, 0, 60, 5);
  EXPECT_EQ(l.total, 5);
  ASSERT_EQ(l.rows.size(), 3u);
  EXPECT_EQ(l.rows[2].label, label("   6", "000"));
  EXPECT_DOUBLE_EQ(l.rows.back().percent, 100.0);
}

TEST(StemAndLeaf, LeavesOfTenCasesAndCoarserRows) {
  std::vector<float> v(120, 5.0f);
  v.push_back(60.0f);
  const StemLeafListing l = build_stem_leaf(v, {}, 5, 60, 5);
  EXPECT_EQ(l.per_leaf, 10);
  EXPECT_EQ(l.rows[0].label, label("   0", "555555555555"));
  EXPECT_EQ(l.rows[0].count, 120);
  // 9 .. 508 by 1: 101 rows of 5 leaves, so one row per stem.
  std::vector<float> dense;
  for (int x = 9; x <= 508; ++x) dense.push_back(static_cast<float>(x));
  const StemLeafListing d = build_stem_leaf(dense, {}, 9, 508, 5);
  EXPECT_EQ(d.leaves_per_row, 10);
  EXPECT_EQ(d.rows.size(), 51u);
  EXPECT_EQ(d.rows[1].label, label("   1", "0123456789"));
}

}  // namespace
}  // namespace qta
