// Descriptive statistics against hand-worked values, and the group-code
// parser and its text form as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/nonparametrics/descriptive_statistics.h"
#include "modules/nonparametrics/group_codes.h"
#include "modules/nonparametrics/nonpar_values.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

// Values go into the running moments one at a time in the order given, and describe_values then
// gets both those moments and the raw, unsorted list. A check on one column therefore covers the
// accumulation and the summary together. Percentile bounds are in percent, the quartiles unless a
// test passes others.
DescriptiveRow describe(const std::vector<float>& v, float lower = 25.0f, float upper = 75.0f) {
  RunningMoments m;
  for (float x : v) add_running_value(m, x);
  return describe_values(m, v, lower, upper);
}

// Comparing bits accepts the marker alone, so a computed number that merely lies near it does not
// pass as not computed.
bool nc(double v) { return real8_bits(v) == real8_bits(not_computed_marker8()); }

TEST(DescriptiveStatistics, OneToEight) {
  // The values are 1 to 8 shuffled, so the order statistics come out right only if the order of
  // entry does not matter. The sum is 36 and the squares sum to 204, which gives the variance (204
  // - 36 * 36 / 8) / 7 = 6.
  const DescriptiveRow r = describe({8, 3, 1, 5, 2, 7, 4, 6});
  const auto& c = r.column;
  EXPECT_DOUBLE_EQ(c[0], 4.5);
  EXPECT_DOUBLE_EQ(c[1], 8.0);
  EXPECT_DOUBLE_EQ(c[2], 4.5);
  EXPECT_EQ(r.mode_text, "no mode ");
  EXPECT_TRUE(nc(c[4]));
  EXPECT_DOUBLE_EQ(c[5], 1.0);
  EXPECT_DOUBLE_EQ(c[6], 8.0);
  EXPECT_DOUBLE_EQ(c[7], 2.5);   // lower quartile
  EXPECT_DOUBLE_EQ(c[8], 6.5);   // upper quartile
  EXPECT_NEAR(c[9], 3.764350599503129, 1e-12);   // 40320^(1/8)
  EXPECT_NEAR(c[10], 2.9434954007884366, 1e-12);  // 8 / sum(1/i)
  EXPECT_NEAR(c[11], std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(c[12], 6.0, 1e-12);
  EXPECT_NEAR(c[13], 2.0, 1e-12);  // mean |x - 4.5|
  EXPECT_DOUBLE_EQ(c[14], 7.0);
  EXPECT_DOUBLE_EQ(c[15], 4.0);
  EXPECT_NEAR(c[16], 0.0, 1e-12);
  // The fourth moment divides by n = 8 (388.5 / 8 = 48.5625), while the variance below it divides
  // by n - 1.
  EXPECT_NEAR(c[17], 48.5625 / 36.0 - 3.0, 1e-12);  // m4 / s2^2 - 3
  EXPECT_DOUBLE_EQ(c[18], 36.0);
}

TEST(DescriptiveStatistics, ModesSmallSamplesAndPercentiles) {
  const DescriptiveRow single_mode = describe({1, 2, 2, 3});
  EXPECT_EQ(single_mode.mode_text, auto_real_text(2.0f, 8));
  EXPECT_DOUBLE_EQ(single_mode.column[3], 2.0);
  EXPECT_DOUBLE_EQ(single_mode.column[4], 2.0);
  // A tie for the longest run yields a text instead of a value, and column 4 then holds the
  // marker.
  const DescriptiveRow two_modes = describe({1, 1, 2, 2});
  EXPECT_EQ(two_modes.mode_text, "multiple");
  EXPECT_TRUE(nc(two_modes.column[4]));
  EXPECT_EQ(describe({3, 1, 1, 2, 2, 2}).mode_text, auto_real_text(2.0f, 8));  // a later longer run wins
  EXPECT_EQ(describe({1, 2, 3}).mode_text, "no mode ");

  // With one value the median, minimum and maximum still exist, but spread and shape need n - 1 >
  // 0 and are marked.
  const DescriptiveRow one = describe({5});
  EXPECT_DOUBLE_EQ(one.column[2], 5.0);
  EXPECT_DOUBLE_EQ(one.column[5], 5.0);
  EXPECT_DOUBLE_EQ(one.column[6], 5.0);
  for (int k : {11, 12, 16, 17}) EXPECT_TRUE(nc(one.column[static_cast<std::size_t>(k)])) << k;

  const DescriptiveRow three = describe({1, 2, 4});
  // The deviations -4/3, -1/3 and 5/3 give a third moment of 0.7407, divided by the cube of the n
  // - 1 standard deviation, 3.5642. Three values suffice for this column but not for the next.
  EXPECT_NEAR(three.column[16], 0.20782656212951636, 1e-12);
  EXPECT_TRUE(nc(three.column[17]));
  EXPECT_TRUE(nc(describe({0, 1, 2}).column[10]));  // harmonic mean
  EXPECT_TRUE(nc(describe({-1, 1, 2}).column[9]));  // geometric mean
  // The reciprocals -1 + 1 + 0.5 sum to 0.5, so a negative value rules out the geometric mean but
  // not the harmonic one.
  EXPECT_FALSE(nc(describe({-1, 1, 2}).column[10]));

  // 10% of 10 values is the whole number 1, so the percentile is the midpoint of x(1) and x(2),
  // 1.5; likewise 90% gives the midpoint of x(9) and x(10).
  const DescriptiveRow ten = describe({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 10.0f, 90.0f);
  EXPECT_DOUBLE_EQ(ten.column[7], 1.5);
  EXPECT_DOUBLE_EQ(ten.column[8], 9.5);
  EXPECT_DOUBLE_EQ(ten.column[15], 8.0 - 3.0);  // still from the quartiles x(3), x(8)

  // An empty sample is legal: the count is a true 0 and the mean is marked.
  const DescriptiveRow none = describe({});
  EXPECT_DOUBLE_EQ(none.column[1], 0.0);
  EXPECT_TRUE(nc(none.column[0]));
}

// The codes are compared only when parsing succeeds, so rows that expect an error leave them
// empty.
struct ParseCase {
  const char* text;
  int most;
  std::vector<std::int16_t> codes;
  const char* error;
};

TEST(GroupCodes, ParserTable) {
  // A tilde marks a negative code, since the minus sign is taken for ranges. The limit of 10
  // applies to the expanded codes: 1-10 just fits and 1-11 is one too many.
  const ParseCase cases[] = {
      {"1 3-5 ~12", 10, {1, 3, 4, 5, -12}, ""},
      {"5-3", 10, {}, "b<a IN: a-b"},
      {"1 1", 10, {}, "dupl. codes"},
      {"1-11", 10, {}, " TOO MANY  "},
      {"1-10", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ""},
      {"1000 2", 10, {}, " TOO LARGE "},
      {"~1000 2", 10, {-1000, 2}, ""},  // no lower limit
      {"~40000", 10, {}, " TOO LARGE "},  // but it must fit 16 bits
      {"-3", 10, {}, " - after -d"},
      {"1-3-5", 10, {}, " - after -d"},
      {"1--3", 10, {}, " - after - "},
      {"1,2", 10, {}, " character "},
      {"  7   8 ", 10, {7, 8}, ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const GroupCodeParse p = parse_group_codes(c.text, c.most, 999);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.result, std::string(c.error).empty() ? 0 : 1);
    if (p.result == 0) {
      EXPECT_EQ(p.codes, c.codes);
    }
  }
  EXPECT_TRUE(parse_group_codes("1 *", 10, 999).star);
}

TEST(GroupCodes, CodesWrittenBackWithRangesAndCut) {
  // Starting from true shows that the call clears the flag itself when the text fits.
  bool cut = true;
  // Two neighbours such as 1 and 2 stay separate, while the longer run below collapses into a
  // range.
  EXPECT_EQ(group_codes_text(std::vector<std::int16_t>{-3, 1, 2, 7}, cut), "~3 1 2 7");
  EXPECT_FALSE(cut);
  std::vector<std::int16_t> run;
  for (int i = 100; i < 130; ++i) run.push_back(static_cast<std::int16_t>(i));
  EXPECT_EQ(group_codes_text(run, cut), "100-129");
  EXPECT_FALSE(cut);
  std::vector<std::int16_t> scattered;
  // Steps of three leave no neighbours to join into ranges, so 300 codes must overflow the text.
  for (int i = 0; i < 300; ++i) scattered.push_back(static_cast<std::int16_t>(3 * i));
  const std::string text = group_codes_text(scattered, cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(text.size(), 54u);
  EXPECT_EQ(text.substr(0, 8), "0 3 6 9 ");
}

}  // namespace
}  // namespace qta
