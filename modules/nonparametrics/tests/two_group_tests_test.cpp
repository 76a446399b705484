// The runs, Mann-Whitney and two-sample Kolmogorov-Smirnov rows on small
// fixtures. Expected values are worked out by hand
// (or by the textbook formulas run apart from this code): the Mann-Whitney
// fixture is the motor-car mileage by transmission (19 automatic, 13 manual
// cars), whose U = 42 every reference package reports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/nonparametrics/case_data_access.h"
#include "modules/nonparametrics/rank_test_run.h"
#include "modules/nonparametrics/two_group_tests.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

// Checks the row of numbers each two-group test writes, against values worked out by hand or from
// the textbook formulas, and then the table layouts that go with those rows. Mann-Whitney and runs
// take pooled cases with a parallel list of group codes; Kolmogorov-Smirnov takes two separate
// samples plus moments that the caller has gathered beforehand. The cases also fix what each test
// writes when a group is too small or all values are tied: some slots hold the not-computed mark,
// others plain numbers such as 0 or 1.
bool nc(float x) { return is_not_computed(x); }

// Pooled sample in two parallel vectors: groups[i] is the group code of values[i], so both must
// grow together, as add() makes them do.
struct Pooled {
  std::vector<float> groups, values;
  void add(float group, std::vector<float> xs) {
    for (float x : xs) {
      groups.push_back(group);
      values.push_back(x);
    }
  }
  int n() const { return static_cast<int>(values.size()); }
};

TEST(MannWhitney, MotorCarMileageByTransmission) {
  Pooled p;
  p.add(0, {21.4f, 18.7f, 18.1f, 14.3f, 24.4f, 22.8f, 19.2f, 17.8f, 16.4f, 17.3f, 15.2f, 10.4f, 10.4f, 14.7f, 21.5f,
            15.5f, 15.2f, 13.3f, 19.2f});
  p.add(1, {21, 21, 22.8f, 32.4f, 30.4f, 33.9f, 27.3f, 26, 30.4f, 15.8f, 19.7f, 15, 21.4f});
  TwoGroupRow row{};
  // The first argument is the code of the group reported first, here 0 for the 19 automatic cars.
  mann_whitney_test(0, p.groups, p.values, p.n(), row);
  // The two rank sums add up to 32 * 33 / 2 = 528. U comes from the first: 232 - 19 * 20 / 2 = 42,
  // below the other side's 19 * 13 - 42 = 205.
  EXPECT_EQ(row[0], 232.0f);
  EXPECT_EQ(row[1], 296.0f);
  EXPECT_EQ(row[2], 42.0f);
  // Z = (42 - 123.5) / sqrt(19 * 13 * 33 / 12) = -81.5 / 26.0624.
  EXPECT_NEAR(row[3], -3.1271073, 2e-6);
  // p of Z squared by F(1, 32000): within 1e-6 of the normal tail 0.0017654.
  EXPECT_NEAR(row[4], 0.0017654, 3e-6);
  // Tie sum 42 (six pairs of ties): Z adjusted -3.1291153.
  EXPECT_NEAR(row[5], -3.1291153, 2e-6);
  EXPECT_NEAR(row[6], 0.0017533, 3e-6);
  EXPECT_EQ(row[7], 19.0f);
  EXPECT_EQ(row[8], 13.0f);
}

TEST(MannWhitney, RowsThatCannotBeComputed) {
  {  // Every value tied: the tie-corrected variance is 0.
    Pooled p;
    p.add(1, {7, 7, 7});
    p.add(2, {7, 7, 7});
    TwoGroupRow row{};
    mann_whitney_test(1, p.groups, p.values, p.n(), row);
    // All six cases share rank 3.5, so the rank sum is 10.5 and U = 10.5 - 6 = 4.5. That is
    // exactly its mean 3 * 3 / 2, hence Z = 0 and p = 1, while the adjusted pair has no variance
    // to divide by.
    EXPECT_EQ(row[2], 4.5f);
    EXPECT_EQ(row[3], 0.0f);
    EXPECT_EQ(row[4], 1.0f);
    EXPECT_TRUE(nc(row[5]));
    EXPECT_TRUE(nc(row[6]));
  }
  {  // One case in group 2.
    Pooled p;
    p.add(1, {1, 2, 3});
    p.add(2, {4});
    TwoGroupRow row{};
    mann_whitney_test(1, p.groups, p.values, p.n(), row);
    // Slots 0 to 6, the statistics, are marked as not computed, but the two group sizes are still
    // reported.
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(nc(row[static_cast<std::size_t>(k)])) << k;
    EXPECT_EQ(row[7], 3.0f);
    EXPECT_EQ(row[8], 1.0f);
  }
  {  // A single case in all: both sizes 0.
    Pooled p;
    p.add(1, {5});
    TwoGroupRow row{};
    mann_whitney_test(1, p.groups, p.values, p.n(), row);
    EXPECT_EQ(row[7], 0.0f);
    EXPECT_EQ(row[8], 0.0f);
  }
}

TEST(RunsTest, RunsZAndTheCasesWithoutAVariance) {
  struct Case {
    const char* what;
    std::vector<float> group_1, group_2;
    float runs, z, z_adjusted;
  };
  // n1 = n2 = 3: mean runs 4, variance 1.2.
  const std::vector<Case> cases{
      {"separated groups", {1, 2, 3}, {4, 5, 6}, 2, -1.8257419f, 1.3693064f},
      {"interleaved groups", {1, 3, 5}, {2, 4, 6}, 6, 1.8257419f, 1.3693064f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pooled p;
    p.add(1, c.group_1);
    p.add(2, c.group_2);
    TwoGroupRow row{};
    bool small = false;
    runs_count(p.n(), p.groups, p.values, 1, row, small);
    EXPECT_EQ(row[0], 3.0f);
    EXPECT_EQ(row[1], 3.0f);
    EXPECT_FLOAT_EQ(row[2], (c.group_1[0] + c.group_1[1] + c.group_1[2]) / 3);
    EXPECT_EQ(row[8], c.runs);
    EXPECT_NEAR(row[4], c.z, 1e-6);
    EXPECT_NEAR(row[6], c.z_adjusted, 1e-6);
    // The two-sided normal probability, worked out here independently through erfc; the tolerance
    // is wider because the two ways of computing it need not agree to the last digits.
    EXPECT_NEAR(row[5], std::erfc(std::fabs(c.z) / std::sqrt(2.0)), 1e-4);
    EXPECT_EQ(row[9], 0.0f);
    EXPECT_FALSE(small);
  }
  {
    Pooled p;
    p.add(1, {5});
    p.add(2, {1, 2, 3});
    TwoGroupRow row{};
    bool small = false;
    runs_count(p.n(), p.groups, p.values, 1, row, small);
    EXPECT_EQ(row[0], 1.0f);
    // With one case in a group the runs test writes 0 for the runs and both Z and 1 for both p,
    // unlike Mann-Whitney, which writes not-computed marks.
    EXPECT_EQ(row[8], 0.0f);
    EXPECT_EQ(row[4], 0.0f);
    EXPECT_EQ(row[5], 1.0f);
    EXPECT_EQ(row[6], 0.0f);
    EXPECT_EQ(row[7], 1.0f);
  }
}

TEST(RunsTest, TiesBetweenGroupsAndTheSmallVariationWarning) {
  {
    Pooled p;
    p.add(1, {1, 2});
    p.add(2, {2, 3});
    TwoGroupRow row{};
    bool small = false;
    runs_count(p.n(), p.groups, p.values, 1, row, small);
    // The value 2 occurs in both groups, which makes one tie between groups.
    EXPECT_EQ(row[9], 1.0f);
  }
  {
    Pooled p;
    p.add(1, {4, 4});
    p.add(2, {4, 4});
    TwoGroupRow row{};
    bool small = false;
    runs_count(p.n(), p.groups, p.values, 1, row, small);
    // All four values are equal, so there is no variation and the warning flag is raised. The flag
    // is an output argument, set to false before each call.
    EXPECT_TRUE(small);
  }
  {  // A pooled mean of exactly 0 does not warn by itself.
    Pooled p;
    p.add(1, {-1, -2});
    p.add(2, {1, 2});
    TwoGroupRow row{};
    bool small = false;
    runs_count(p.n(), p.groups, p.values, 1, row, small);
    EXPECT_FALSE(small);
  }
}

TEST(KolmogorovSmirnov, DifferencesAndSignificanceText) {
  struct Case {
    const char* what;
    std::vector<float> group_1, group_2;
    float most_negative, most_positive;
    const char* text;
  };
  // low is 1 to 10 and high is 11 to 20, so one distribution function reaches 1 before the other
  // leaves 0.
  std::vector<float> low, high;
  for (int i = 1; i <= 10; ++i) {
    low.push_back(static_cast<float>(i));
    high.push_back(static_cast<float>(i + 10));
  }
  // row[0] is the most negative and row[1] the most positive value of F2 - F1. If group 1 lies
  // wholly below group 2 the difference reaches -1, and swapping the samples moves the same size
  // to the positive side. The identical pair is listed in opposite orders, so the result must not
  // depend on input order.
  const std::vector<Case> cases{
      // F2 - F1 at 4: 0.4 - 1 = -0.6; D = 0.6 < 1.36 sqrt(9/20) = 0.912.
      {"overlapping samples", {1, 2, 3, 4}, {3, 4, 5, 6, 7}, -0.6f, 0.0f, "p = n.s."},
      {"identical samples", {1, 2, 3}, {3, 2, 1}, 0.0f, 0.0f, "p = n.s."},
      // D = 1 >= 1.95 sqrt(20/100) = 0.872.
      {"separated samples", low, high, -1.0f, 0.0f, "p < .001"},
      {"reversed samples", high, low, 0.0f, 1.0f, "p < .001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Working copies, since c is const; the sizes are checked against the originals below.
    std::vector<float> a = c.group_1, b = c.group_2;
    GroupMoments m1, m2;
    // The moments have to be filled before the call, because the test receives them as arguments
    // next to the samples.
    for (float x : a) m1.add(x);
    for (float x : b) m2.add(x);
    TwoGroupRow row{};
    FixedText<8> text;
    kolmogorov_smirnov_test(a, static_cast<int>(a.size()), b, static_cast<int>(b.size()), m1, m2, row, text);
    EXPECT_NEAR(row[0], c.most_negative, 1e-6);
    EXPECT_NEAR(row[1], c.most_positive, 1e-6);
    EXPECT_EQ(text.view(), c.text);
    EXPECT_EQ(row[7], static_cast<float>(c.group_1.size()));
    EXPECT_EQ(row[8], static_cast<float>(c.group_2.size()));
  }
}

TEST(KolmogorovSmirnov, MomentsAndAGroupOfOne) {
  std::vector<float> a{1, 2, 3, 4}, b{9};
  GroupMoments m1, m2;
  for (float x : a) m1.add(x);
  for (float x : b) m2.add(x);
  TwoGroupRow row{};
  FixedText<8> text;
  kolmogorov_smirnov_test(a, 4, b, 1, m1, m2, row, text);
  // One case in a group is too few for the test, so the text becomes dashes and both differences
  // are marked, while the means and deviations are still filled in.
  EXPECT_EQ(text.view(), "  ----  ");
  EXPECT_TRUE(nc(row[0]));
  EXPECT_TRUE(nc(row[1]));
  EXPECT_FLOAT_EQ(row[3], 2.5f);
  EXPECT_FLOAT_EQ(row[4], 9.0f);
  EXPECT_NEAR(row[5], 1.2909944, 1e-6);  // sqrt(5 / 3)
  // A single case has deviation 0, whereas the empty group below has neither a mean nor a
  // deviation.
  EXPECT_EQ(row[6], 0.0f);
  GroupMoments none;
  kolmogorov_smirnov_test(a, 4, b, 0, m1, none, row, text);
  EXPECT_TRUE(nc(row[4]));
  EXPECT_TRUE(nc(row[6]));
}

TEST(TwoGroupTables, TitlesHeadingsAndFormats) {
  RankResultTable t;
  // The same table is laid out three times in a row, so each layout must overwrite whatever
  // formats and headings the previous one left.
  t.reset(kGroupRows, kMaxTableColumns, 8);
  const FixedText<8> label(std::string_view("MANUAL  "));
  set_two_group_table_layout(4, FixedText<8>("AM"), 0, 1, nullptr, &label, t);
  const std::string title(t.title.begin(), t.title.end());
  EXPECT_EQ(title.substr(0, 19), "Mann-Whitney U Test");
  EXPECT_EQ(title.substr(62, 14), "By variable AM");
  // The first label pointer is null, so group 1 appears by its code alone; group 2 shows its code
  // and label.
  EXPECT_EQ(title.substr(124, 46), "Group 1:   0             Group 2:   1-MANUAL  ");
  // Headings take 8 characters per column, so these 16 cover the first two columns; without a
  // label the first falls back to "Group 1".
  EXPECT_EQ(std::string(t.heading_2.begin(), t.heading_2.begin() + 16), "Group 1 MANUAL  ");
  EXPECT_EQ(std::string(t.heading_1.begin() + 40, t.heading_1.begin() + 48), "   Z    ");
  EXPECT_EQ(t.formats[7], kCountColumnFormat);
  EXPECT_EQ(t.formats[8], kCountColumnFormat);
  EXPECT_EQ(t.label_heading.view(), "variable");
  set_two_group_table_layout(5, FixedText<8>("AM"), 0, 1, nullptr, nullptr, t);
  EXPECT_EQ(t.formats[2], kTextColumn);
  set_two_group_table_layout(3, FixedText<8>("AM"), 0, 1, nullptr, nullptr, t);
  EXPECT_EQ(t.label_heading.view(), "Variable");
  EXPECT_EQ(t.columns, 10);
  // These one-based columns match row slots 0, 1, 8 and 9 of the runs test: the two sizes, the
  // number of runs and the ties between groups, all whole numbers.
  for (const int c : {1, 2, 9, 10}) EXPECT_EQ(t.formats[static_cast<std::size_t>(c - 1)], kCountColumnFormat);
}

}  // namespace
}  // namespace qta
