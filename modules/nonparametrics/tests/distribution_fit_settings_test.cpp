// The fit record's rules: the distribution cycle of a group, the Enter
// checks and the class layout of counted data.
#include "modules/nonparametrics/distribution_fit_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace qta {
namespace {

TEST(FitScreenRules, DistributionCycleAndEnterChecks) {
  std::vector<int> seen;
  // Codes 11 to 16 form one closed cycle, so seven steps from 11 pass its end and reach 12 again.
  std::int16_t c = 11;
  for (int i = 0; i < 7; ++i) seen.push_back(c = next_fit_code(c, false));
  EXPECT_EQ(seen, (std::vector<int>{12, 13, 14, 15, 16, 11, 12}));
  // The second argument admits code 20. Without it 19 wraps straight to 17; with it the cycle runs
  // 19, 20, 17.
  EXPECT_EQ(next_fit_code(19, false), 17);
  EXPECT_EQ(next_fit_code(19, true), 20);
  EXPECT_EQ(next_fit_code(20, true), 17);

  DistributionFitSettings s;
  // Equal limits are refused too, although the message speaks of a lower limit above the upper
  // one.
  s.lower = s.upper = 3.0f;
  EXPECT_EQ(fit_enter_check(s, 11), " Lower limit > upper limit; change limits (options l and u).");
  s.upper = 10.0f;
  s.lower = 0.5f;
  EXPECT_EQ(fit_enter_check(s, 19), " Invalid lower limit; must be \xF2 1.0.");
  // The lower limit of 0.5 is still positive here, so the refusal can come only from the degrees
  // of freedom.
  s.degrees_of_freedom = 0.5f;
  EXPECT_EQ(fit_enter_check(s, 16), " Degrees of freedom must be >= 1.0.");
  s.degrees_of_freedom = 3.0f;
  s.lower = -1.0f;
  EXPECT_EQ(fit_enter_check(s, 16), " Invalid upper or lower limit; must be > 0.0.");
  EXPECT_EQ(fit_enter_check(s, 18), " Invalid lower limit; must be \xF2 0.0.");
  // Zero separates the rules: code 15 needs a lower limit strictly above it, while code 11 has no
  // such bound.
  s.lower = 0.0f;
  EXPECT_EQ(fit_enter_check(s, 15), " Invalid lower limit; must be > 0.0.");
  EXPECT_TRUE(fit_enter_check(s, 11).empty());
}

TEST(FitScreenRules, CountedDataGetWholeNumberClasses) {
  DistributionFitSettings s;
  s.data_minimum = 0.0f;
  s.data_maximum = 5.0f;
  lay_out_fit_classes(s, 18, 100, true);  // Poisson on 0..5: {0,1}, {2}, ..., {>= 5}
  EXPECT_EQ(s.lower, 0.0f);
  EXPECT_EQ(s.width, 1.0f);
  EXPECT_EQ(s.categories, 5);
  s.data_minimum = 1.0f;
  s.data_maximum = 120.0f;
  // 120 / 50 = 2.4 is rounded up to 3 so that 50 classes cover the maximum; 100 cases over 50
  // classes give the mean frequency 2.
  lay_out_fit_classes(s, 19, 100, true);  // geometric: 50 classes of width ceil(120 / 50)
  EXPECT_EQ(s.width, 3.0f);
  EXPECT_EQ(s.lower, 3.0f);
  EXPECT_EQ(s.categories, 50);
  EXPECT_FLOAT_EQ(s.mean_frequency, 2.0f);
  s.data_minimum = 0.0f;
  s.data_maximum = 1.0f;
  // The two values 0 and 1 get one class apiece, whatever the number of cases.
  lay_out_fit_classes(s, 20, 10, true);
  EXPECT_EQ(s.categories, 2);
  EXPECT_EQ(s.width, 1.0f);
  EXPECT_EQ(s.upper, 1.0f);
}

}  // namespace
}  // namespace qta
