// Correlograms against published and independently computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/timeseries/correlogram_math.h"

namespace qta {
namespace {

// The luteinizing hormone series of 48 samples (a classic teaching series).
const std::vector<float> kLh{2.4f, 2.4f, 2.4f, 2.2f, 2.1f, 1.5f, 2.3f, 2.3f, 2.5f, 2.0f, 1.9f, 1.7f,
                             2.2f, 1.8f, 3.2f, 3.2f, 2.7f, 2.2f, 2.2f, 1.9f, 1.9f, 1.8f, 2.7f, 3.0f,
                             2.3f, 2.0f, 2.0f, 2.9f, 2.9f, 2.7f, 2.7f, 2.3f, 2.6f, 2.4f, 1.8f, 1.7f,
                             1.5f, 1.4f, 2.1f, 3.3f, 3.5f, 3.5f, 3.1f, 2.6f, 2.1f, 3.4f, 3.0f, 2.9f};

// Returns the rows of a file under examples/data as text cells, split at each comma with no
// treatment of quotes. A file that can't be opened gives an empty result instead of an error, so
// the checks for 144 and 72 cases in the tests below are what reveal a missing file.
std::vector<std::vector<std::string>> read_csv(const std::string& name) {
  std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/data/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  // The first line is read and dropped, so it never reaches the number conversions of the callers.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Range ends count from 1 and include both cases: kLh gives 1 .. 48, an empty vector 1 .. 0.
SeriesRange whole(const std::vector<float>& v) { return {v, 1, static_cast<int>(v.size())}; }

TEST(Autocorrelation, LhAgainstAReferencePackage) {
  const CorrelogramTable t = autocorrelation_table(whole(kLh), 6, false);
  ASSERT_EQ(t.count, 6);
  const double r[] = {0.575524, 0.181818, -0.144755, -0.174825, -0.149650, -0.020979};
  // The error at lag k uses the coefficients before k. Lag 1 gives 1/sqrt(48) = 0.144338; lag 2
  // gives sqrt((1 + 2 * 0.575524^2) / 48) = 0.186104.
  const double se[] = {0.144338, 0.186104, 0.189768, 0.192055, 0.195342, 0.197716};  // Bartlett
  for (int k = 0; k < 6; ++k) {
    // Row 0 holds lag 1 here, whereas the cross-correlation tables below start at lag 0.
    EXPECT_EQ(t.lags[static_cast<std::size_t>(k)], k + 1);
    EXPECT_NEAR(t.coefficients[static_cast<std::size_t>(k)], r[k], 5e-6) << k + 1;
    EXPECT_NEAR(t.errors[static_cast<std::size_t>(k)], se[k], 5e-6) << k + 1;
  }
}

TEST(PartialAutocorrelation, LhByDurbinLevinson) {
  const CorrelogramTable t = autocorrelation_table(whole(kLh), 6, true);
  // The first value equals r_1. The second is (r_2 - r_1^2) / (1 - r_1^2) = (0.181818 - 0.331228)
  // / 0.668772 = -0.22341.
  const double phi[] = {0.575524, -0.223410, -0.226940, 0.102768, -0.075934, 0.067558};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(t.coefficients[static_cast<std::size_t>(k)], phi[k], 5e-6) << k + 1;
    // Partial coefficients share one error, 1/sqrt(n), whatever the lag, unlike the growing
    // Bartlett errors above.
    EXPECT_NEAR(t.errors[static_cast<std::size_t>(k)], std::sqrt(1.0 / 48), 1e-12);
  }
}

TEST(Autocorrelation, AirlineDifferencesMatchThePublishedValues) {
  // log passengers, differences at 1 and 12: the published r_1 .. r_12.
  std::vector<double> logs;
  for (const auto& row : read_csv("airpassengers.csv")) logs.push_back(std::log(std::stod(row.at(2))));
  ASSERT_EQ(logs.size(), 144u);
  std::vector<double> d;
  // Differencing at 1 leaves 143 values and differencing those at 12 leaves 131. The work stays in
  // double and is narrowed to float at the end, so rounding doesn't build up across the two steps.
  for (std::size_t i = 1; i < logs.size(); ++i) d.push_back(logs[i] - logs[i - 1]);
  std::vector<float> dd;
  for (std::size_t i = 12; i < d.size(); ++i) dd.push_back(static_cast<float>(d[i] - d[i - 12]));
  const CorrelogramTable t = autocorrelation_table(whole(dd), 12, false);
  const double published[] = {-0.34, 0.11, -0.20, 0.02, 0.06, 0.03, -0.06, 0.00, 0.18, -0.08, 0.06, -0.39};
  ASSERT_EQ(t.count, 12);
  // The published figures have two decimals and can be off by 0.005 through rounding; the rest of
  // the tolerance is a small margin.
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(t.coefficients[static_cast<std::size_t>(k)], published[k], 0.0051) << k + 1;
}

TEST(Autocorrelation, OneToFiveAtLagOneAndTooFewProducts) {
  const std::vector<float> s{1, 2, 3, 4, 5};
  double mean = 0, sd = 0;
  bool zero = false;
  // Mean and deviation must be filled in first, because autocorrelation takes them as arguments.
  series_moments(s, 1, 5, mean, sd, zero);
  double r = 0;
  ASSERT_EQ(autocorrelation(s, 1, 5, 1, r, mean, sd), 0);
  // The deviations are -2 .. 2. Their lag 1 products 2, 0, 0, 2 add up to 4, and 4 over the sum of
  // squares 10 is 0.4.
  EXPECT_NEAR(r, 0.4, 1e-12);
  // Lag 3 leaves just two products from five cases, which is refused with status 1.
  EXPECT_EQ(autocorrelation(s, 1, 5, 3, r, mean, sd), 1);
  const std::vector<float> flat(5, 1.0f);
  series_moments(flat, 1, 5, mean, sd, zero);
  EXPECT_TRUE(zero);
}

struct LungDeaths {
  std::vector<float> men, women;
};
LungDeaths lung_deaths() {
  LungDeaths l;
  for (const auto& row : read_csv("lungdeaths.csv")) {
    l.men.push_back(std::stof(row.at(2)));
    l.women.push_back(std::stof(row.at(3)));
  }
  return l;
}

TEST(CrossCorrelation, PairsXtWithYtMinusLag) {
  // r(L) is the sample cross-correlation of X(t + L) with Y(t): for L < 0
  // the reference package's values, for L > 0 a direct computation.
  const LungDeaths l = lung_deaths();
  // The expected errors below are built on 72 cases, so a short or missing file has to stop the
  // test here.
  ASSERT_EQ(l.men.size(), 72u);
  CorrelogramTable back;
  // The sign of the lag limit gives the direction: -3 fills the rows with lags 0, -1, -2, -3,
  // hence a count of 4.
  ASSERT_TRUE(cross_correlation_table(whole(l.men), whole(l.women), -3, false, back));
  const double negative[] = {0.976241, 0.744309, 0.405201, 0.019759};
  ASSERT_EQ(back.count, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(back.lags[static_cast<std::size_t>(k)], -k);
    EXPECT_NEAR(back.coefficients[static_cast<std::size_t>(k)], negative[k], 5e-6);
    // The error follows the number of pairs left at the lag: 72 at lag 0, 69 at lag -3.
    EXPECT_NEAR(back.errors[static_cast<std::size_t>(k)], std::sqrt(1.0 / (72 - k)), 1e-12);
  }
  CorrelogramTable ahead;
  ASSERT_TRUE(cross_correlation_table(whole(l.men), whole(l.women), 3, false, ahead));
  const double positive[] = {0.976241, 0.735669, 0.364242, -0.010676};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(ahead.coefficients[static_cast<std::size_t>(k)], positive[k], 5e-6);
}

TEST(CrossCorrelation, PartialTakesTheLagBeforeForBothSigns) {
  const LungDeaths l = lung_deaths();
  CorrelogramTable back, ahead;
  ASSERT_TRUE(cross_correlation_table(whole(l.men), whole(l.women), -3, true, back));
  ASSERT_TRUE(cross_correlation_table(whole(l.men), whole(l.women), 3, true, ahead));
  const double negative[] = {0.945975, 0.732535, 0.597413, 0.464473};
  // Both directions share the lag 0 value and part from lag 1 on, so a swapped sign would show.
  const double positive[] = {0.945975, -0.024043, -0.435448, -0.470740};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(back.coefficients[static_cast<std::size_t>(k)], negative[k], 5e-6) << k;
    EXPECT_NEAR(ahead.coefficients[static_cast<std::size_t>(k)], positive[k], 5e-6) << k;
  }
}

TEST(CrossCorrelation, ASeriesWithItselfAtLagZeroIsOne) {
  CorrelogramTable t;
  ASSERT_TRUE(cross_correlation_table(whole(kLh), whole(kLh), 2, false, t));
  EXPECT_NEAR(t.coefficients[0], 1.0, 1e-12);
}

TEST(LagEntry, OfferedAndAllowedLags) {
  const std::vector<float> ten(10, 0.0f);
  const SeriesRange z = whole(ten);
  // Ten cases less three gives 7, so at least three pairs remain at the largest lag. Code 4 below
  // gives up one lag more.
  EXPECT_EQ(offered_max_lag(1, z, z), 7);
  EXPECT_TRUE(lag_allowed(1, 7, z, z));
  EXPECT_FALSE(lag_allowed(1, 8, z, z));
  EXPECT_FALSE(lag_allowed(1, 0, z, z));
  EXPECT_EQ(offered_max_lag(4, z, z), 6);
  EXPECT_TRUE(lag_allowed(3, -7, z, z));
  EXPECT_FALSE(lag_allowed(4, -7, z, z));
  EXPECT_FALSE(lag_allowed(3, 50, z, z));
  const std::vector<float> long_series(200, 0.0f);
  // A long series meets a fixed ceiling of 15, not its length less three.
  EXPECT_EQ(offered_max_lag(1, whole(long_series), whole(long_series)), 15);
}

TEST(CorrelogramTexts, CoefficientsErrorsLagsBarsAndMarks) {
  EXPECT_EQ(coefficient_text(0.9996), "1.000");
  // A rounded -1.000 would need six characters, so a decimal place is given up to keep the width
  // of five.
  EXPECT_EQ(coefficient_text(-0.9996), " -1.0");
  EXPECT_EQ(coefficient_text(-0.25), "-.250");
  EXPECT_EQ(coefficient_text(0.1234), " .123");
  EXPECT_EQ(error_text(0.1), ".100");
  CorrelogramTable t;
  t.count = 4;
  for (int k = 0; k < 4; ++k) t.lags[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(-k);
  // The stored lag 0 has no sign of its own, so the minus must come from the rest of the table,
  // here a run of negative lags.
  EXPECT_EQ(lag_text(t, 0), "- 0");
  EXPECT_EQ(lag_text(t, 3), "- 3");
  t.lags[1] = 1;
  EXPECT_EQ(lag_text(t, 1), "  1");
  EXPECT_EQ(bar_half_cells(0.5), 30);
  EXPECT_EQ(bar_half_cells(-0.5), -30);
  // A coefficient of 1 would give 60 half cells but stops at 58, which is 29 whole characters, the
  // same limit as for the marks below.
  EXPECT_EQ(bar_half_cells(1.0), 58);
  EXPECT_EQ(mark_distance(0.1), 6);
  EXPECT_EQ(mark_distance(0.9), 29);
}

}  // namespace
}  // namespace qta
