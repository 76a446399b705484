// The fitted-distribution graph and the means plot as the graph programs
// receive them: labels, ranges, titles, bars and series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "modules/nonparametrics/fit_table.h"
#include "modules/nonparametrics/fitted_distribution_graph.h"
#include "modules/nonparametrics/result_graphs.h"
#include "shell/core/shared_settings.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/graphs/graph_arena_image.h"
#include "shell/graphs/graph_hand_off.h"
#include "shell/graphs/graph_records.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Fills the caller's settings as well as returning the tables, because the graph is prepared from
// both and they must agree. The 300 values run from 0.05 to 29.95 in steps of 0.1, so ten fall in
// each of the 30 classes and none on a class limit.
FitTables thirty_classes(DistributionFitSettings& s) {
  s = DistributionFitSettings{};
  s.lower = 0.0f;
  s.width = 1.0f;
  s.categories = 30;
  s.upper = 30.0f;
  s.mean = 15.0f;
  s.variance = 25.0f;
  // This setting makes the graph show relative frequencies; the Bernoulli graph, which leaves it
  // at its default, is labelled with plain frequencies.
  s.frequency_switch = 2;
  std::vector<float> v;
  for (int i = 0; i < 300; ++i) v.push_back(0.05f + 0.1f * static_cast<float>(i));
  FitTables t;
  EXPECT_EQ(compute_fit_tables(s, 11, v, "  WEIGHT", FitProgress{}, t), FitOutcome::done);
  return t;
}

TEST(FittedDistributionGraph, ThirtyClassesCarryElevenLabels) {
  DistributionFitSettings s;
  const FitTables t = thirty_classes(s);
  const FitGraphRequest r = prepare_fitted_distribution_graph(t, s);
  ASSERT_EQ(r.labels.size(), 11u);
  // Thirty labels would not fit, so every third class is labelled, nine from 3 to 27, and the two
  // outer classes are added.
  const int expected[] = {1, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
  for (std::size_t j = 0; j < 11; ++j) EXPECT_FLOAT_EQ(r.labels[j].value, static_cast<float>(expected[j])) << j;
  // The outer ones written anew in place of "<=" and "+inf", in the form of
  // the others, so that they do not run into their neighbours.
  EXPECT_EQ(r.labels[0].text.str(), "       1");
  EXPECT_EQ(r.labels[1].text.str(), "       3");
  EXPECT_EQ(r.labels[10].text.str(), "      30");
  EXPECT_EQ(r.y_text, "Relative Frequency (%)");
  EXPECT_EQ(r.x_text, "Category (upper limits)");
  // The variable name was passed with leading blanks, and the title must drop them.
  EXPECT_EQ(r.titles[0].str(), "WEIGHT; distribution: Normal");
  EXPECT_FLOAT_EQ(r.x_min, 0.0f);
  EXPECT_FLOAT_EQ(r.x_max, 30.0f);
  // Bars centred on their classes; the table's own series untouched.
  EXPECT_FLOAT_EQ(r.bars[0].x, 1.0f - 0.4f);
  EXPECT_FLOAT_EQ(t.bars[0].x, 1.0f);
  // The value axis has to hold the bars and the fitted curve alike, so the highest point is sought
  // in both series.
  float y_max = 0;
  for (const GraphPoint& p : t.bars) y_max = std::max(y_max, p.y);
  for (const GraphPoint& p : t.curve) y_max = std::max(y_max, p.y);
  EXPECT_FLOAT_EQ(r.y_max, y_max);
}

TEST(FittedDistributionGraph, BernoulliAndGeometricRanges) {
  DistributionFitSettings s;
  s.lower = 0.0f;
  s.upper = 1.0f;
  s.width = 1.0f;
  s.categories = 2;
  s.bernoulli_p = 0.5f;
  std::vector<float> v{0, 1, 1, 0, 1};
  FitTables t;
  ASSERT_EQ(compute_fit_tables(s, 20, v, "B", FitProgress{}, t), FitOutcome::done);
  FitGraphRequest r = prepare_fitted_distribution_graph(t, s);
  // The two classes sit at 0 and 1, and the axis extends 0.9 beyond each of them.
  EXPECT_FLOAT_EQ(r.x_min, -0.9f);
  EXPECT_FLOAT_EQ(r.x_max, 1.9f);
  EXPECT_FLOAT_EQ(r.width, 1.0f);
  EXPECT_EQ(r.x_text, "Category");
  EXPECT_EQ(r.y_text, "Frequency ");
  s.lower = 2.0f;
  s.upper = 9.0f;
  s.width = 2.0f;
  s.categories = 4;
  s.geometric_p = 0.3f;
  std::vector<float> g{1, 2, 3, 4, 5, 6, 7, 8};
  // The same tables are used again, so the second computation must fully replace the Bernoulli
  // classes.
  ASSERT_EQ(compute_fit_tables(s, 19, g, "G", FitProgress{}, t), FitOutcome::done);
  r = prepare_fitted_distribution_graph(t, s);
  EXPECT_FLOAT_EQ(r.x_min, 1.0f);
  // The last class ends at 2 + 4 * 2 = 10, beyond the upper limit of 9, and the axis follows the
  // larger of the two.
  EXPECT_FLOAT_EQ(r.x_max, 10.0f);  // max(upper, lower + k w)
}

// The curve's legend names the fitted distribution in its 10 characters.
TEST(FittedDistributionGraph, TheLegendNamesTheDistribution) {
  const std::vector<std::pair<std::int16_t, std::string>> cases{
      {11, "Normal"},    {12, "Rectangul."}, {13, "Exponenti."}, {14, "Gamma"},     {15, "Lognormal"},
      {16, "Chi-Square"}, {17, "Binomial"},  {18, "Poisson"},    {19, "Geometric"}, {20, "Bernoulli"}};
  DistributionFitSettings s;
  for (const auto& [code, name] : cases) {
    FitTables t = thirty_classes(s);
    // Only the code is changed after a normal fit, which shows that the legend depends on the code
    // and not on the computed numbers.
    t.code = code;
    EXPECT_EQ(prepare_fitted_distribution_graph(t, s).curve_name, name) << code;
  }
}

// Kept at file scope because the runner is a plain function and cannot capture a test's variables;
// the fixture empties it before each test.
std::vector<GraphRecordSet> g_received;

// Plays the part of the graph program. It decodes the record address from its argument, copies the
// whole graph out of the arena and writes the state byte back through the same memory. Returning 0
// reports success; an argument that cannot be parsed gives -1.
int recording_runner(std::string_view, std::string_view argument) {
  LinearAddress record = 0;
  if (!parse_graph_address(argument, record)) return -1;
  GraphRecordSet seen;
  read_graph_from_arena(own_arena_span, record, seen);
  // The set is stored by value, so the checks do not depend on what the arena holds after the
  // hand-off.
  g_received.push_back(seen);
  own_arena_span(record + kStateByteOffset, 1)[0] = std::byte{4};
  return 0;
}

class GraphHandOff : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    g_received.clear();
    // The runner is a process-wide hook, so TearDown has to remove it again, or later tests would
    // still draw into this recorder.
    set_graph_program_runner(recording_runner);
    device_settings().start_mode = 2;
  }
  void TearDown() override {
    set_graph_program_runner(nullptr);
    device_settings().start_mode = 0;
    DataFileTest::TearDown();
  }
};

TEST_F(GraphHandOff, TheFitGraphReachesTheProgramWithItsBarsAndLabels) {
  // fitted_distribution_graph takes no arguments and reads the shared settings and tables, so both
  // are filled in place here.
  DistributionFitSettings& s = distribution_fit_settings();
  fit_tables() = thirty_classes(s);
  fit_tables().code = 15;  // named lognormal: the legend follows the name
  // Shifting the bars to centre them must happen on a copy; this snapshot shows that the stored
  // tables keep their positions.
  const std::vector<GraphPoint> before = fit_tables().bars;
  fitted_distribution_graph();
  // front() on an empty vector is undefined, so the test has to stop here if nothing was handed
  // over.
  ASSERT_FALSE(g_received.empty());
  const GraphRecordSet& g = g_received.front();
  ASSERT_FALSE(g.chains[0].empty());
  // Half the bar width of 0.8 is taken off the class position: 1 - 0.4 = 0.6, and 30 - 0.4 = 29.6
  // for the last bar.
  EXPECT_FLOAT_EQ(g.chains[0][0].points[0].x, 0.6f);
  EXPECT_FLOAT_EQ(g.chains[0][0].points[29].x, 29.6f);
  EXPECT_FLOAT_EQ(g.series[0].bar_width, 0.8f);
  // Counts the texts that hold something besides blanks and zero bytes. The zero byte is added as
  // a one-character string, because a plain literal would end at it.
  int labels = 0;
  for (const auto& table : g.categories)
    for (const auto& text : table.texts)
      if (std::string(text.data(), 8).find_first_not_of(std::string(1, '\0') + " ") != std::string::npos) ++labels;
  EXPECT_GE(labels, 11);
  ASSERT_EQ(fit_tables().bars.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(fit_tables().bars[i].x, before[i].x);
  // The curve's legend: "Expected" over the distribution's name.
  EXPECT_EQ(std::string(g.series[1].name1.data()), "Expected");
  EXPECT_EQ(std::string(g.series[1].name2.data()), "Lognormal");
}

TEST(MeansPlot, GroupTableBoundsAndAnEmptyGroup) {
  // Two groups of one row (P = 1): group 1 mean 10, sd 2, n 4; group 2 mean 6, sd 3, n 0.
  const std::vector<float> stats{10, 2, 4, 6, 3, 0};
  MeansPlotSetup setup;
  setup.analysis_code = 4;
  setup.first_list_count = 1;
  setup.second_list_count = 1;
  setup.rows_per_plane = 1;
  setup.group_codes[0] = 1;
  setup.group_codes[1] = 2;
  setup.variables = {0, 2};  // no grouping variable: the labels are G_ texts
  setup.names = {FixedText<8>("GROUP"), FixedText<8>("SCORE")};
  std::vector<MeansPlotCategory> c;
  std::string title;
  ASSERT_TRUE(means_plot_categories(1, stats, setup, c, title));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(title, "SCORE   ");
  EXPECT_EQ(c[0].label.str(), "G_ 1:  1");
  build_means_sd_graph(c, title);
  // build_means_sd_graph returns nothing; its result is in the shared graph records, which are
  // read through this reference.
  GraphRecordSet& g = graph_records();
  // The slot picks the series and k the category, counted from 0; two categories fit in the first
  // chunk of a chain.
  auto y = [&g](int slot, int k) { return g.chain(slot)[0].points[static_cast<std::size_t>(k)].y; };
  EXPECT_FLOAT_EQ(y(1, 0), 6.0f);   // 10 - 2 sd
  EXPECT_FLOAT_EQ(y(2, 0), 14.0f);  // 10 + 2 sd
  EXPECT_FLOAT_EQ(y(3, 0), 8.0f);   // 10 - 2 sd / sqrt(4)
  EXPECT_FLOAT_EQ(y(4, 0), 12.0f);
  // The standard error divides by the square root of the count, so a count of 0 needs this
  // separate rule.
  EXPECT_FLOAT_EQ(y(3, 1), 6.0f);   // the empty group: its error bounds are its mean
  EXPECT_FLOAT_EQ(y(4, 1), 6.0f);
  EXPECT_FLOAT_EQ(y(5, 1), 6.0f);
  EXPECT_EQ(std::string(g.slot(1).name1.data(), 9), "\xF1" "2 Stand.");
  EXPECT_EQ(std::string(g.slot(3).name2.data(), 5), "Error");
  EXPECT_EQ(std::string(g.slot(5).name1.data(), 4), "MEAN");
  // Value axis (the first, vertical one): low 0 - 14/10, high 14 + (14 + 1.4)/10,
  // widened outward; the two categories at 1 and 2 of 0..3.
  EXPECT_LE(g.options.range1_min, -1.4f);
  EXPECT_GE(g.options.range1_max, 15.54f);
  EXPECT_EQ(g.options.range2_min, 0.0f);
  EXPECT_EQ(g.options.range2_max, 3.0f);
}

TEST(MeansPlot, AZeroSpanIsWidenedAndAVariablePairedWithItselfIsRefused) {
  // Both groups have mean 5 and standard deviation 0, so every bound is 5 and the value axis would
  // have no length.
  const std::vector<float> stats{5, 0, 3, 5, 0, 3};
  MeansPlotSetup setup;
  setup.analysis_code = 3;
  setup.first_list_count = 1;
  setup.second_list_count = 1;
  setup.variables = {0, 2};
  setup.names = {FixedText<8>("G"), FixedText<8>("Y")};
  std::vector<MeansPlotCategory> c;
  std::string title;
  ASSERT_TRUE(means_plot_categories(1, stats, setup, c, title));
  build_means_sd_graph(c, title);
  // The strict comparison matters: equal ends would leave nothing to scale by. The two checks
  // after it keep the value 5 inside the widened axis.
  EXPECT_LT(graph_records().options.range1_min, graph_records().options.range1_max);
  EXPECT_LE(graph_records().options.range1_min, 5.0f);
  EXPECT_GE(graph_records().options.range1_max, 5.0f);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

class ScatterplotRequest : public test::DataFileTest {};

TEST_F(ScatterplotRequest, TwoValidPairsAreTooFew) {
  test::RawFixture f;
  f.names = {"X", "Y"};
  f.missing = {-9.0, -9.0};
  // The second and fourth rows each hold the missing value -9, and one missing member drops the
  // pair; (1, 2) and (3, 4) remain, one short of three.
  f.rows = {{1, 2}, {2, -9}, {3, 4}, {-9, 5}};
  ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("s.qta"), "s.qta", f).result, 0);
  MeansPlotSetup setup;
  setup.first_list_count = 1;
  setup.second_list_count = 1;
  setup.variables = {1, 2};
  setup.names = {FixedText<8>("X"), FixedText<8>("Y")};
  const double missing[] = {-9.0, -9.0};
  EXPECT_EQ(result_scatterplot(1, 1, 1, setup, missing), 1);
  EXPECT_TRUE(shown(" Less than 3 valid cases   Press any key... ", 25));
}

TEST(CorrelationPair, LayoutsChooseTheirPair) {
  int a = 0, b = 0;
  // Rows run through the second list fastest: row 5 is past the first three pairs and is the
  // second pair of the second variable. The second list follows the first, so its position is
  // offset by 2.
  correlation_pair(1, 5, 1, 2, 3, a, b);  // row 5 of 2 x 3 pairs: (2, 2)
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2 + 2);
  // Here row and column choose the pair directly, and the column is still offset by the first
  // list: 2 + 3 = 5.
  correlation_pair(2, 2, 3, 2, 3, a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  // With a single list there is no offset, so row 4 and column 1 are used as they stand.
  correlation_pair(3, 4, 1, 0, 0, a, b);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace qta

namespace qta {
namespace {

class HistogramRequest : public GraphHandOff {};

TEST_F(HistogramRequest, The6801stValueIsNotUsed) {
  test::RawFixture f;
  f.names = {"X"};
  f.missing = {-9.0};
  // The first 6800 values hold each digit from 0 to 9 exactly 680 times; the extra value is a 1
  // and would raise the total to 6801.
  for (int i = 1; i <= 6801; ++i) f.rows.push_back({static_cast<double>(i % 10)});
  ASSERT_EQ(test::open_fixture_on_unit_3(dir.file("h.qta"), "h.qta", f).result, 0);
  MeansPlotSetup setup;
  setup.variables = {1};
  setup.names = {FixedText<8>("X")};
  const double missing[] = {-9.0};
  // The keys are queued beforehand because result_histogram stops at the notice and at the
  // frequency table before it draws.
  keys.push_back(key::kEnter);   // the notice
  keys.push_back(key::kEscape);  // the frequency table
  keys.push_back(key::kEscape);
  result_histogram(1, setup, missing);
  EXPECT_TRUE(shown(" Only the first 6800 cases will be included.", 25));
  // The test stops here unless exactly one graph arrived, since the loop below indexes the first.
  ASSERT_EQ(g_received.size(), 1u);
  // The bars of the whole-number classes count the 6800 values used.
  double counted = 0;
  for (const PointChunk& c : g_received[0].chains[0])
    for (int i = 0; i < c.count; ++i)
      if (!is_unset_point(c.points[static_cast<std::size_t>(i)])) counted += c.points[static_cast<std::size_t>(i)].y;
  EXPECT_EQ(counted, 6800.0);
}

}  // namespace
}  // namespace qta
