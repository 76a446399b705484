// Box-plot statistics of one category against values worked out by hand
// (and R's quantile type 2 for unit weights), and the slot geometry.
#include <gtest/gtest.h>

#include <vector>

#include "modules/diagrams/box_plot.h"
#include "modules/diagrams/diagram_canvas.h"

namespace qta {
namespace {

struct BoxCase {
  const char* what;
  std::int16_t mode;
  std::vector<float> values;
  std::vector<float> weights;
  BoxColumns expected;
};

TEST(BoxPlot, StatisticsOfOneCategory) {
  const std::vector<BoxCase> cases = {
      // Median mode, 1..4: type 2 quantiles at .025 .25 .5 .75 .975.
      {"median 1..4", kBoxMedian, {1, 2, 3, 4}, {1, 1, 1, 1}, {1, 1.5, 2.5, 3.5, 4}},
      {"median 1..5", kBoxMedian, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}},
      {"median one case", kBoxMedian, {7}, {1}, {7, 7, 7, 7, 7}},
      // W = 4: the total hits 1 exactly at the 1 (mean with the 2, total 3), passes 2, hits 3 exactly.
      {"median weighted", kBoxMedian, {1, 2, 3}, {1, 2, 1}, {1, 1.5, 2, 2.5, 3}},
      // Quarters of 1..8: sums 3, 7, 11, 15 of weight 2; step 1.5 x 4 = 6.
      {"midmean 1..8", kBoxMidmean, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 2.5, 4.5, 6.5, 8}},
      // 1..3 with weight 1 each: quarter splits at .75, 1.5, 2.25 straddle records.
      // A = .75, .25+1.0 (record 1 rest .25 x 1, record 2 .5 x 2), record 2 rest .5x2 + 3 x .25 ... worked apart:
      // quarter 1: .75 of 1 -> .75; quarter 2: .25 of 1 + .5 of 2 -> 1.25; quarter 3: .5 of 2 + .25 of 3 -> 1.75;
      // quarter 4: .75 of 3 -> 2.25. Lower (.75+1.25)/1.5, mid (1.25+1.75)/1.5, upper (1.75+2.25)/1.5.
      {"midmean straddling", kBoxMidmean, {1, 2, 3}, {1, 1, 1}, {1, 2.0 / 1.5, 2.0, 4.0 / 1.5, 3}},
      // Weight 2 on the 1 straddles the first split: quarter sums 1, 1, 2, 3 of weight 1.
      {"midmean weighted", kBoxMidmean, {1, 2, 3}, {2, 1, 1}, {1, 1, 1.5, 2.5, 3}},
      // Adjacent values cut an outlier: 1..8 and 100; halves 2.5 .. 5.5ish, step far below 100.
      {"midmean fence", kBoxMidmean, {1, 2, 3, 4, 5, 6, 7, 8, 100}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {1, (1 + 2 + 3 + 4 + 0.5 * 5) / 4.5, (0.75 * 3 + 4 + 5 + 6 + 0.75 * 7) / 4.5, (0.5 * 5 + 6 + 7 + 8 + 100) / 4.5, 8}},
      // Mean mode, divisor W: 1, 2, 3, 4 -> mean 2.5, sd sqrt(1.25), se sd/2.
      {"mean 1..4", kBoxMean, {1, 2, 3, 4}, {1, 1, 1, 1},
       {2.5 - 1.118033988749895, 2.5 - 0.5590169943749475, 2.5, 2.5 + 0.5590169943749475, 2.5 + 1.118033988749895}},
      {"mean one case", kBoxMean, {3}, {1}, {3, 3, 3, 3, 3}},
      // Values near 1e4 that differ by 1: no negative spread; mean 10000.5, sd .5, se .5/sqrt 2.
      {"mean near 1e4", kBoxMean, {10000, 10001}, {1, 1},
       {10000, 10000.5 - 0.3535533905932738, 10000.5, 10000.5 + 0.3535533905932738, 10001}},
  };
  for (const BoxCase& c : cases) {
    const BoxColumns got = box_columns(c.mode, c.values, c.weights);
    for (int j = 0; j < 5; ++j)
      EXPECT_NEAR(got[static_cast<std::size_t>(j)], c.expected[static_cast<std::size_t>(j)], 1e-4) << c.what << " column " << j + 3;
  }
}

TEST(BoxPlot, NearlyConstantCategoryHasNoNegativeSpread) {
  std::vector<float> v(1000, 10000.0f);
  v[0] = 10001.0f;
  std::vector<float> w(1000, 1.0f);
  const BoxColumns b = box_columns(kBoxMean, v, w);
  EXPECT_LE(b[0], b[2]);
  EXPECT_GE(b[4], b[2]);
}

DiagramJob two_boxes(float height_2) {
  DiagramJob job;
  job.categories = 2;
  job.valid_cases = 20;
  for (int k = 1; k <= 2; ++k) {
    job.count(k) = 10;
    const float h = k == 1 ? 1.0f : height_2;
    job.stat(k, 3) = 0;
    job.stat(k, 4) = 5 - h;
    job.stat(k, 5) = 5;
    job.stat(k, 6) = 5 + h;
    job.stat(k, 7) = 10;
  }
  return job;
}

TEST(BoxPlot, SlotWidthByCountOverBoxHeight) {
  diagram_canvas().screen_mode = 1;
  DiagramJob job = two_boxes(2.0f);
  HistogramLayout layout = screen_histogram_layout();
  draw_box_plot(job, layout);
  const int w1 = layout.bar_width[0], w2 = layout.bar_width[1];
  EXPECT_GT(w1, 0);
  EXPECT_NEAR(static_cast<double>(w2) / w1, 0.5, 0.05) << w1 << " " << w2;
}

TEST(BoxPlot, OneColumnSlotShowsWhiskerGlyphs) {
  diagram_canvas().screen_mode = 1;
  // 30 categories, one with a tall box among slim ones: its slot is 1 column.
  DiagramJob job;
  job.categories = 30;
  job.valid_cases = 300;
  for (int k = 1; k <= 30; ++k) {
    job.count(k) = 10;
    const float h = k == 1 ? 4.0f : 0.1f;
    job.stat(k, 3) = 0;
    job.stat(k, 4) = 5 - h;
    job.stat(k, 5) = 5;
    job.stat(k, 6) = 5 + h;
    job.stat(k, 7) = 10;
  }
  HistogramLayout layout = screen_histogram_layout();
  draw_box_plot(job, layout);
  ASSERT_EQ(layout.bar_width[0], 1);
  const int x = layout.left + layout.gap / 2 + 2;
  std::string column;
  for (int r = 1; r <= 25; ++r) column += canvas_char(r, x);
  EXPECT_NE(column.find('\xD2'), std::string::npos);
  EXPECT_NE(column.find('\xBA'), std::string::npos);
  EXPECT_NE(column.find('\xD0'), std::string::npos);
  EXPECT_LT(column.find('\xD2'), column.find('\xDB'));
  EXPECT_GT(column.find('\xD0'), column.rfind('\xDB'));
}

}  // namespace
}  // namespace qta
