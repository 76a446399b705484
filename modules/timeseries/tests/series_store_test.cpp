// The series loader: leading, internal and trailing missing runs, the stop
// on a run longer than the maximum, the capacity and the copy of X.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "modules/timeseries/series_store.h"
#include "shell/core/number_special.h"

namespace qta {
namespace {

// Feeds short series to the loader one case at a time and compares what it keeps with values
// worked out by hand. The helper load() drives add_case() until the loader stops, calls finish()
// and copies the kept places out of the store. The table covers accepted series; separate tests
// cover special codes, refused runs, capacity and the replacement by local means, the last two
// without the helper.
constexpr float kMd = -9.0f;  // the variables' missing-data value

struct Loaded {
  SeriesLoader::Result result;
  std::vector<float> x;
  std::vector<float> y;
  std::vector<std::int32_t> cases;
};

// Cases 1, 2, .. with the given X (and Y) values; nullopt for none.
Loaded load(const std::vector<float>& xs, const std::vector<float>& ys, std::int16_t y_variable, int max_run) {
  // The store outlives the call, so it is reset before each load; otherwise values from the
  // previous table row would still be in it.
  static SeriesStore store;
  store = SeriesStore{};
  SeriesLoader loader(store, y_variable, max_run, kMd, kMd);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const float yv = i < ys.size() ? ys[i] : 0.0f;
    // Cases after the first stop are not offered, so cases_read shows where the loader ended the
    // series.
    if (loader.add_case(static_cast<std::int32_t>(i + 1), xs[i], yv) != SeriesLoader::Step::kGoOn) break;
  }
  Loaded l;
  l.result = loader.finish();
  // The count is known only after finish(), which settles the trailing missing values. Places
  // beyond it are not part of the series and must not be compared.
  const auto n = static_cast<std::size_t>(l.result.values);
  l.x.assign(store.x().begin(), store.x().begin() + static_cast<std::ptrdiff_t>(n));
  l.y.assign(store.y().begin(), store.y().begin() + static_cast<std::ptrdiff_t>(n));
  l.cases.assign(store.case_of_place.begin(), store.case_of_place.begin() + static_cast<std::ptrdiff_t>(n));
  return l;
}

struct LoaderCase {
  const char* what;
  std::vector<float> x;
  std::vector<float> y;
  // -1 stands for no Y, 0 for a copy of X and another number for a Y with its own values.
  std::int16_t y_variable;
  int max_run;
  std::vector<float> expected_x;
  // Left empty when there is no Y, which also skips the Y comparison because the loop runs over
  // this vector.
  std::vector<float> expected_y;
  std::vector<std::int32_t> expected_cases;
  // Counts skipped, dropped and stopping cases too, so it can exceed the number of places kept.
  int cases_read;
};

class LoaderTable : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderTable, KeepsTheExpectedPlaces) {
  const LoaderCase& c = GetParam();
  const Loaded l = load(c.x, c.y, c.y_variable, c.max_run);
  EXPECT_FALSE(l.result.refused_runs);
  // The sizes must agree before the loop below indexes both vectors, hence an assertion that ends
  // the test.
  ASSERT_EQ(l.x.size(), c.expected_x.size());
  for (std::size_t i = 0; i < l.x.size(); ++i) EXPECT_NEAR(l.x[i], c.expected_x[i], 1e-6) << "X place " << i + 1;
  for (std::size_t i = 0; i < c.expected_y.size(); ++i) EXPECT_NEAR(l.y[i], c.expected_y[i], 1e-6) << "Y place " << i + 1;
  EXPECT_EQ(l.cases, c.expected_cases);
  EXPECT_EQ(l.result.cases_read, c.cases_read);
}

// Replaced values lie on a straight line between the means of the neighbouring windows, which are
// as long as the run. For 1, 2, two missing, 5, 7 the means are 1.5 and 6, the step is 4.5 / 3 =
// 1.5, and the places become 3 and 4.5.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoaderTable,
    ::testing::Values(
        LoaderCase{"one missing between 10 and 20", {10, kMd, 20}, {}, -1, 1, {10, 15, 20}, {}, {1, 2, 3}, 3},
        LoaderCase{"a run of two between windows of two",
                   {1, 2, kMd, kMd, 5, 7}, {}, -1, 2, {1, 2, 3.0f, 4.5f, 5, 7}, {}, {1, 2, 3, 4, 5, 6}, 6},
        LoaderCase{"leading values skipped, still read", {kMd, kMd, 4, 5, 6}, {}, -1, 1, {4, 5, 6}, {}, {3, 4, 5}, 5},
        LoaderCase{"trailing values dropped", {4, 5, 6, kMd, kMd}, {}, -1, 2, {4, 5, 6}, {}, {1, 2, 3}, 5},
        LoaderCase{"the longer trailing run of X and Y dropped from both",
                   {1, 2, 3, 4, 5, 6, kMd}, {1, 2, 3, 4, 5, kMd, kMd}, 5, 2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5},
                   {1, 2, 3, 4, 5}, 7},
        LoaderCase{"a leading missing Y skips the case",
                   {9, 1, 2, 3}, {kMd, 5, 6, 7}, 5, 1, {1, 2, 3}, {5, 6, 7}, {2, 3, 4}, 4},
        LoaderCase{"a run of the maximum is replaced",
                   {3, 3, 3, 3, 3, 3, 6, kMd, kMd, 6, 6, 6}, {}, -1, 2, {3, 3, 3, 3, 3, 3, 6, 5, 5.5f, 6, 6, 6}, {},
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12},
        LoaderCase{"one more ends the series at the last valid value",
                   {1, 2, 3, 4, kMd, kMd, kMd, 8, 9}, {}, -1, 2, {1, 2, 3, 4}, {}, {1, 2, 3, 4}, 7},
        LoaderCase{"maximum 0: the first internal missing value ends it",
                   {1, 2, 3, kMd, 5}, {}, -1, 0, {1, 2, 3}, {}, {1, 2, 3}, 4},
        LoaderCase{"a special code is missing too",
                   {1, 2, std::numeric_limits<float>::quiet_NaN(), 4}, {}, -1, 1, {1, 2, 3, 4}, {}, {1, 2, 3, 4}, 4},
        LoaderCase{"the copy of X equals X, replaced places too",
                   {10, kMd, 20, 30}, {}, 0, 1, {10, 15, 20, 30}, {10, 15, 20, 30}, {1, 2, 3, 4}, 4}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SeriesLoader, SpecialCodesAreMissingByBits) {
  const Loaded l = load({1, 2, special_value4(-3), 4}, {}, -1, 1);
  ASSERT_EQ(l.x.size(), 4u);
  EXPECT_FLOAT_EQ(l.x[2], 3.0f);
}

TEST(SeriesLoader, RefusesRunsLongerThanAThirdOfTheSeries) {
  // n = 8, 8 / 3 = 2 < a run of 3.
  const Loaded l = load({1, 2, kMd, kMd, kMd, 6, 7, 8}, {}, -1, 3);
  // A run of 3 is within the maximum of 3 passed in, so it is the third-of-the-series rule that
  // refuses it.
  EXPECT_TRUE(l.result.refused_runs);
  EXPECT_EQ(l.result.longest_run, 3);
}

TEST(SeriesLoader, CapacityOf4320AloneAnd2160WithY) {
  static SeriesStore store;
  SeriesLoader alone(store, -1, 1, kMd, kMd);
  for (int i = 1; i <= 4320; ++i) ASSERT_EQ(alone.add_case(i, static_cast<float>(i), 0), SeriesLoader::Step::kGoOn);
  // The case that finds the store full is not kept: finish() still reports 4320 values.
  EXPECT_EQ(alone.add_case(4321, 1.0f, 0), SeriesLoader::Step::kFull);
  const SeriesLoader::Result r = alone.finish();
  EXPECT_EQ(r.values, 4320);
  EXPECT_TRUE(r.stopped_full);
  // A second series halves the capacity, whether it is a separate variable or the copy of X.
  EXPECT_EQ(SeriesLoader(store, 3, 1, kMd, kMd).capacity(), 2160);
  EXPECT_EQ(SeriesLoader(store, 0, 1, kMd, kMd).capacity(), 2160);
}

TEST(LocalMeans, LowersNWhenTheLastValueIsMissingAndCountsReplacements) {
  std::vector<float> s{1, series_missing_value(), 3, series_missing_value()};
  int n = 4;
  int replaced = 0;
  // The missing value at the end has no right neighbour, so it shortens n from 4 to 3 and is not
  // counted. The inner one becomes (1 + 3) / 2 = 2.
  replace_missing_by_local_means(s, n, replaced);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(replaced, 1);
  EXPECT_FLOAT_EQ(s[1], 2.0f);
}

}  // namespace
}  // namespace qta
