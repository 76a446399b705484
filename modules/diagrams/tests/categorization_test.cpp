// Categorization: the default range, the boundaries scanner, the counting
// methods and the integer counts, on small data worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "modules/diagrams/categorization.h"

namespace qta {
namespace {

// Checks the categorization routines against results worked out by hand. The first tests are
// tables of inputs with expected range, bounds or error code. The counting tests fill a Data with
// values and weights, hand its fetch() to a counting routine together with a DiagramJob, and then
// read categories, bounds and counts back from the job. Record, category and bound numbers start
// at 1 there. Equal-width counting needs its bounds set first, whereas equal-capacity counting
// sets bounds itself and may lower the number of categories.
struct RangeCase {
  float minimum, maximum;
  float low, high;
  std::int32_t count;
};

TEST(DefaultRange, UnitWidthCategoriesAroundTheData) {
  const RangeCase cases[] = {
      {1.0f, 10.0f, 1.0e-6f, 10.000001f, 10},  // whole ends: step 10 / 1e7
      {2.5f, 7.5f, 2.0f, 8.0f, 6},
      {-2.5f, -0.5f, -3.0f, -0.5f, 3},        // negative, not whole maximum stays
      {0.0f, 100000.0f, -1.0f + 0.01f, 100000.01f, 32000},  // capped
  };
  for (const RangeCase& c : cases) {
    float lo = 0, hi = 0;
    std::int32_t n = 0;
    compute_default_range(c.minimum, c.maximum, lo, hi, n);
    // The tolerance is relative but never below 1e-6, so an expected end near zero still gets some
    // room. At 100000.01 it allows about 0.1, at 1e-6 exactly 1e-6.
    EXPECT_NEAR(lo, c.low, 1e-6f * std::max(1.0f, std::fabs(c.low))) << c.minimum;
    EXPECT_NEAR(hi, c.high, 1e-6f * std::max(1.0f, std::fabs(c.high))) << c.maximum;
    EXPECT_EQ(n, c.count) << c.minimum << " " << c.maximum;
  }
}

TEST(BoundsEntry, EveryErrorAndTheExample) {
  struct Case {
    std::string text;
    int error;
    int count;
  };
  // 37 ascending numbers: the order is valid, so only their number can make the scanner refuse
  // them.
  std::string too_many;
  for (int k = 1; k <= 37; ++k) too_many += std::to_string(k) + " ";
  const Case cases[] = {
      {".5 1.5 3.5 4.5 10.5", kBoundsOk, 5},
      {"1 1 2", kBoundsOk, 3},  // equal neighbours are allowed
      {"  -2 +3.5   7", kBoundsOk, 3},
      {"3 2", kBoundsDescending, 0},
      {"1 x 2", kBoundsUnexpected, 0},
      {"1 2", kBoundsTooFew, 0},
      {"", kBoundsTooFew, 0},
      {too_many, kBoundsTooMany, 0},
  };
  for (const Case& c : cases) {
    std::array<float, kMaxBounds> b{};
    int n = 0;
    EXPECT_EQ(scan_category_bounds(c.text, kMaxBounds, b, n), c.error) << c.text;
    // The count is compared only after a successful scan; the 0 in the failing rows is not
    // checked.
    if (c.error == kBoundsOk) {
      EXPECT_EQ(n, c.count) << c.text;
    }
  }
  EXPECT_EQ(bounds_error_text(kBoundsDescending), " a > b ");
  EXPECT_EQ(bounds_error_text(kBoundsTooFew), " Define at least 2 categories ");
}

TEST(NumberScanner, SignsAndPointsEndANumber) {
  const std::string text = "1.5.2 3-4";
  // Positions start at 1 and the scanner moves this one on. The second point of "1.5.2" opens the
  // new number .2, and the minus in "3-4" ends 3 and opens -4. The error flag must stay false,
  // which shows that the loop stopped at the end of the text and not at a bad character.
  int position = 1;
  double x = 0;
  bool error = false;
  std::vector<double> got;
  while (scan_next_number(text, position, x, static_cast<int>(text.size()), error) == 0) got.push_back(x);
  EXPECT_FALSE(error);
  EXPECT_EQ(got, (std::vector<double>{1.5, 0.2, 3, -4}));
}

// A job over values with weights, in the given order.
struct Data {
  std::vector<float> x, w;
  // The returned function captures this, so the Data must outlive it and stay in place. It does
  // not check k, which must lie in 1..records().
  CaseValueFetch fetch() const {
    return [this](std::int32_t k, float& v, float& weight) {
      v = x[static_cast<std::size_t>(k - 1)];
      weight = w[static_cast<std::size_t>(k - 1)];
    };
  }
  std::int32_t records() const { return static_cast<std::int32_t>(x.size()); }
};

Data unit_weights(std::vector<float> x) {
  Data d;
  // The weights are sized before x is moved from; afterwards its size could no longer be relied
  // on.
  d.w.assign(x.size(), 1.0f);
  d.x = std::move(x);
  return d;
}

TEST(Counting, ValuesOnBoundsCountBelowThem) {
  DiagramJob job;
  job.categories = 3;
  job.bounds = {0, 1, 2, 3};
  // An upper bound belongs to the category below it: 1 goes to category 1 and 1.5 to category 2.
  // Values outside the bounds go to the end categories, so -5 counts in 1 and 9 in 3.
  const std::pair<float, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {1.5f, 2}, {2, 2}, {2.5f, 3}, {3, 3}, {9, 3}};
  for (const auto& [x, k] : cases) EXPECT_EQ(category_of(job, x), k) << x;
}

TEST(Counting, EqualWidthCountsAgainstTheBoundsItShows) {
  const Data d = unit_weights({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  DiagramJob job;
  job.categories = 5;
  job.minimum[0] = 0;
  // Minimum 0 and width 2 give the bounds 0, 2, 4, 6, 8, 10. The first category also takes the
  // minimum itself, hence 3 values against 2 in the others.
  ASSERT_EQ(set_equal_width_bounds(job, 2.0f, true), 0);
  count_by_bounds(job, d.records(), d.fetch());
  const std::vector<float> expected{3, 2, 2, 2, 2};  // 0..2, 3..4, 5..6, 7..8, 9..10
  EXPECT_EQ(std::vector<float>(job.counts.begin(), job.counts.begin() + 5), expected);
  EXPECT_FLOAT_EQ(job.bound(6), 10.0f);
  // Rounded to whole numbers, bounds 0.4 apart collide.
  job.categories = 5;
  // Unrounded bounds are 0, 0.4, 0.8, 1.2, 1.6, 2; as whole numbers they become 0, 0, 1, 1, 2, 2,
  // which is reported as 1. Without rounding they stay distinct.
  EXPECT_EQ(set_equal_width_bounds(job, 0.4f, true), 1);
  EXPECT_EQ(set_equal_width_bounds(job, 0.4f, false), 0);
}

TEST(Counting, EqualCapacityKeepsTiesTogether) {
  std::vector<float> x(60, 1.0f);
  for (int k = 2; k <= 41; ++k) x.push_back(static_cast<float>(k));
  const Data d = unit_weights(x);
  DiagramJob job;
  job.categories = 4;
  job.minimum[0] = 1;
  job.valid_weight = 100;
  // Four categories of weight 100 have the targets 25, 50, 75 and 100. The 60 ones pass the first
  // two at once, 2 to 16 bring the sum to 75, and 17 to 41 fill the rest.
  count_equal_capacity(job, d.records(), d.fetch());
  ASSERT_EQ(job.categories, 3);  // target 50 was reached by the 60 ones
  EXPECT_EQ(std::vector<float>(job.counts.begin(), job.counts.begin() + 3), (std::vector<float>{60, 15, 25}));
  EXPECT_FLOAT_EQ(job.bound(2), 1);
  EXPECT_FLOAT_EQ(job.bound(3), 16);
  EXPECT_FLOAT_EQ(job.bound(4), 41);
  EXPECT_FLOAT_EQ(job.bound(1), 1 - (16 - 1));  // the first category holds only the minimum
}

TEST(Counting, EqualCapacityWithFractionalWeightsTakesEveryRecordOnce) {
  Data d;
  for (int k = 1; k <= 10; ++k) {
    d.x.push_back(static_cast<float>(k));
    d.w.push_back(0.1f);
  }
  DiagramJob job;
  job.minimum[0] = 1;
  // Summed in float, ten weights of 0.1 need not give exactly 1, so a running sum may miss a
  // target by a rounding error. The search for the last target must still end at record 10.
  job.valid_weight = std::accumulate(d.w.begin(), d.w.end(), 0.0f);
  job.categories = 3;
  int reads_past_end = 0;
  // Counts requests outside 1..10 and answers them with zeros, so that a read too far shows up as
  // a failed expectation instead of an invalid vector access.
  const CaseValueFetch guarded = [&](std::int32_t k, float& v, float& w) {
    if (k < 1 || k > d.records()) {
      ++reads_past_end;
      v = 0;
      w = 0;
      return;
    }
    d.fetch()(k, v, w);
  };
  count_equal_capacity(job, d.records(), guarded);
  EXPECT_EQ(reads_past_end, 0);
  float total = 0;
  for (int k = 1; k <= job.categories; ++k) total += job.count(k);
  EXPECT_NEAR(total, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(job.bound(job.categories + 1), 10.0f);
}

TEST(Counting, IntegerScaleNumbersTheCategories) {
  DiagramJob job;
  job.categories = 2;
  job.bounds = {0.5f, 1.5f, 3.5f};
  // The category numbers replace the real bounds, which stay available through saved_bound().
  number_categories(job);
  EXPECT_EQ(std::vector<float>(job.bounds.begin(), job.bounds.begin() + 3), (std::vector<float>{0, 1, 2}));
  EXPECT_FLOAT_EQ(job.saved_bound(3), 3.5f);
}

TEST(IntegerCounts, RoundedCountsAddUpToTheValidCases) {
  struct Case {
    std::vector<float> weighted;
    std::int32_t valid;
    std::vector<float> expected;
    std::int32_t rounded;
  };
  const Case cases[] = {
      {{2.5f, 2.5f, 5.0f}, 10, {2, 3, 5}, 11},        // the first of the excess 0.5 goes down
      {{1.4f, 1.4f, 1.2f}, 4, {2, 1, 1}, 3},          // most negative excess goes up
      {{3, 4}, 7, {3, 4}, 7},                         // nothing to do
      {{3, 4}, 9, {3, 4}, 7},                         // no category was rounded the wrong way
  };
  for (const Case& c : cases) {
    // Rounding works in place, so each case gets its own copy. In the first row 2.5, 2.5, 5 round
    // to 3, 3, 5, one above the 10 valid cases, and the first 3 drops to 2. The rounded output
    // keeps the sum before this correction, 11.
    std::vector<float> counts = c.weighted;
    std::int32_t rounded = 0;
    round_category_counts(counts, static_cast<int>(counts.size()), c.valid, rounded);
    EXPECT_EQ(counts, c.expected);
    EXPECT_EQ(rounded, c.rounded);
  }
}

}  // namespace
}  // namespace qta
