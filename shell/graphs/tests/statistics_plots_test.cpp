// The line fit with its band and the frequency table against values worked
// out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/data/data_file_header.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/graphs/frequency_table.h"
#include "shell/graphs/normal_scores.h"
#include "tests/data_file_fixture.h"

namespace qta {
namespace {

// Checks the straight-line fit, its confidence band and equation text, and the frequency table
// behind the histogram, against small samples worked out by hand. The fit is computed first and
// its record then passed to the band, which reads it and also widens its y range. The frequency
// table chooses between one class per whole number and even intervals, and adds a normal curve.
// The last test goes through the shared graph records and an open data file to see value labels
// reach the category table.
TEST(LineFit, FiveTextbookPoints) {
  // x mean 3, y mean 4, Sxx 10, Sxy 6, Syy 6.
  const GraphPoint pts[] = {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}};
  LineFit fit;
  line_fit_statistics(5, pts, fit);
  EXPECT_NEAR(fit.slope, 0.6f, 1e-6f);
  EXPECT_NEAR(fit.intercept, 2.2f, 1e-6f);
  EXPECT_NEAR(fit.r, 0.7745967f, 1e-6f);
  EXPECT_NEAR(fit.s, 0.8944272f, 1e-6f);  // sqrt((1 - r^2) Syy / 3)
  EXPECT_NEAR(fit.sxx, 10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(fit.x_min, 1);
  EXPECT_FLOAT_EQ(fit.y_max, 5);
  // The band raises y_max from the data's 5 to its own highest point, about 6.558, so the plain
  // data range has to be checked before this call.
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  compute_line_band(5, fit, upper, lower);
  // At x = 1: y 2.8, se = s sqrt(4/10 + 1/5).
  EXPECT_FLOAT_EQ(upper[0].x, 1.0f);
  EXPECT_NEAR(upper[0].y, 2.8f + 1.96f * 0.6928203f, 1e-5f);
  // Point 47 is at x = 5, as far from the mean of 3 as x = 1 is, so the same standard error
  // applies around the fitted 5.2.
  EXPECT_NEAR(lower[47].y, 3.0f + 2.2f - 1.96f * 0.6928203f, 1e-5f);
  EXPECT_NEAR(fit.y_max, 5.2f + 1.96f * 0.6928203f, 1e-5f);
}

TEST(LineFit, SmallSlopesAndDegenerateFits) {
  // A falling slope this small is set to 0, while a rising one of the same size is kept.
  const GraphPoint down[] = {{0, 0}, {1, -5e-8f}, {2, -1e-7f}};
  const GraphPoint up[] = {{0, 0}, {1, 5e-8f}, {2, 1e-7f}};
  LineFit fit;
  line_fit_statistics(3, down, fit);
  EXPECT_EQ(fit.slope, 0.0f);
  line_fit_statistics(3, up, fit);
  EXPECT_NEAR(fit.slope, 5e-8f, 1e-12f);
  const GraphPoint two[] = {{1, 3}, {2, 1}};
  line_fit_statistics(2, two, fit);
  EXPECT_NEAR(fit.r, -1.0f, 1e-6f);
  // Two points leave n - 2 = 0 degrees of freedom, so s is given as 0 instead of being divided
  // out, and the band then stays unset.
  EXPECT_EQ(fit.s, 0.0f);
  std::array<GraphPoint, kBandPoints> upper{}, lower{};
  compute_line_band(2, fit, upper, lower);
  EXPECT_TRUE(is_unset_point(upper[0]));  // no spread: no band
  // With equal x values Sxx is 0 and no slope can be divided out; the line becomes level at the y
  // mean, (1 + 3 + 5) / 3 = 3.
  const GraphPoint flat_x[] = {{2, 1}, {2, 3}, {2, 5}};
  line_fit_statistics(3, flat_x, fit);
  EXPECT_EQ(fit.slope, 0.0f);
  EXPECT_FLOAT_EQ(fit.intercept, 3.0f);
}

TEST(LineFit, EquationLines) {
  FixedText<62> line2, line3;
  build_equation_lines("RES", "NSCORE", 1.5f, -0.25f, 0.9f, line2, line3);
  // y name, " = ", intercept from column Ly + 4, "- " at Ly + 13, slope from Ly + 14.
  EXPECT_EQ(std::string(line2.view().substr(0, 6)), "RES = ");
  // Columns count from 1 and the text from 0, hence the - 1: with Ly = 3 the sign is at index 15.
  EXPECT_EQ(line2[3 + 13 - 1], '-');
  EXPECT_EQ(std::string(line2.view().substr(3 + 23, 8)), "* NSCORE");
  EXPECT_EQ(line2[3 + 6 + 27 - 1], '\0');
  EXPECT_NE(std::string(line2.view().substr(3 + 3, 8)).find("1.5"), std::string::npos);
  // The sign is written apart from the magnitude, so -0.25 appears as a minus, a blank and
  // .250000.
  EXPECT_EQ(std::string(line2.view().substr(3 + 12, 12)), "- .250000  *");
  EXPECT_NE(std::string(line3.view().substr(17, 8)).find(".9"), std::string::npos);
  EXPECT_EQ(std::string(line3.view().substr(0, 17)), "Correlation: r = ");
  EXPECT_EQ(line3[27], '\0');
}

// Normal distribution function taking the variance, not the standard deviation. It works in
// double, so the expected values do not depend on the table's single-precision arithmetic.
double phi(double x, double mean, double var) { return 0.5 * std::erfc(-(x - mean) / std::sqrt(2 * var)); }

TEST(FrequencyTable, WholeNumberClasses) {
  std::vector<float> v{3, 1, 3, 2, 1, 3};
  FrequencyTable t;
  ASSERT_EQ(compute_frequency_table(v, 0, nullptr, t), 0);
  EXPECT_TRUE(t.whole_numbers);
  ASSERT_EQ(t.classes.size(), 3u);
  EXPECT_FLOAT_EQ(t.classes[0].y, 2);
  EXPECT_FLOAT_EQ(t.classes[1].y, 1);
  EXPECT_FLOAT_EQ(t.classes[2].x, 3);
  EXPECT_FLOAT_EQ(t.classes[2].y, 3);
  EXPECT_FLOAT_EQ(t.lower, 0);
  EXPECT_FLOAT_EQ(t.upper, 4);
  EXPECT_FLOAT_EQ(t.width, 1);
  EXPECT_NEAR(t.mean, 13.0f / 6.0f, 1e-6f);
  // The divisor is n - 1: the squares sum to 33, and (33 - 169 / 6) / 5 = 0.9666667.
  EXPECT_NEAR(t.variance, 0.9666667f, 1e-6f);
  // The curve is the expected count of a class of width 1 around x:
  // at x = 1 (point 13), 6 F (P(1.5) - P(0.5)), F = 1 / (P(U + d/2) - P(L - d/2)).
  const double m = 13.0 / 6.0, var = 0.9666667, d = 4.0 / 48.0;
  // F rescales the curve so that the part of the distribution between the limits, widened by half
  // a step at each end, counts as the whole.
  const double F = 1.0 / (phi(4 + d / 2, m, var) - phi(-d / 2, m, var));
  ASSERT_EQ(t.curve.size(), 50u);
  EXPECT_NEAR(t.curve[12].x, 1.0f, 1e-6f);
  EXPECT_NEAR(t.curve[12].y, 6 * F * (phi(1.5, m, var) - phi(0.5, m, var)), 1e-4);
  EXPECT_NEAR(t.curve[12].y, 1.2749, 2e-3);  // hand value
}

TEST(FrequencyTable, LayoutChoice) {
  // The edge of the choice: 0 to 18 makes 19 whole-number classes, while 0 to 19 would need 20 and
  // goes over to intervals.
  std::vector<float> to18, to19;
  for (int i = 0; i <= 18; ++i) to18.push_back(static_cast<float>(i));
  for (int i = 0; i <= 19; ++i) to19.push_back(static_cast<float>(i));
  FrequencyTable t;
  compute_frequency_table(to18, 0, nullptr, t);
  EXPECT_TRUE(t.whole_numbers);
  EXPECT_EQ(t.classes.size(), 19u);
  compute_frequency_table(to19, 0, nullptr, t);
  EXPECT_FALSE(t.whole_numbers);
  std::vector<float> two{1, 2};
  EXPECT_EQ(compute_frequency_table(two, 0, nullptr, t), 1);
  int error = 0;
  // Two values are refused with 1 by both functions; this one also reports 9 through error.
  EXPECT_EQ(frequency_table_normal(2, two, error, 0), 1);
  EXPECT_EQ(error, 9);
}

TEST(FrequencyTable, IntervalsOnEvenLimits) {
  // 7 values: K = 12, w = 6/11; widened to -0.1..7.1 the even limits are
  // -1..8 with step 1, and 8 classes hold all values.
  std::vector<float> v{6.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  FrequencyTable t;
  ASSERT_EQ(compute_frequency_table(v, 0, nullptr, t), 0);
  EXPECT_FLOAT_EQ(t.lower, -1);
  EXPECT_FLOAT_EQ(t.upper, 8);
  EXPECT_FLOAT_EQ(t.width, 1);
  ASSERT_EQ(t.classes.size(), 8u);
  // In the interval layout x is the upper limit of a class: class 0 covers -1 to 0 and is empty,
  // and class k covers k - 1 to k and holds k - 0.5.
  EXPECT_FLOAT_EQ(t.classes[0].x, 0);
  EXPECT_FLOAT_EQ(t.classes[0].y, 0);
  for (std::size_t k = 1; k < 8; ++k) {
    EXPECT_FLOAT_EQ(t.classes[k].x, static_cast<float>(k));
    EXPECT_FLOAT_EQ(t.classes[k].y, 1);
  }
}

TEST(FrequencyTable, BoundaryValueGoesToTheClassAbove) {
  // Limits 0..6, step 0.5: 1.0 lies on a boundary.
  std::vector<float> v{0.5f, 1.0f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  FrequencyTable t;
  ASSERT_EQ(compute_frequency_table(v, 0, nullptr, t), 0);
  EXPECT_FLOAT_EQ(t.width, 0.5f);
  ASSERT_GE(t.classes.size(), 4u);
  EXPECT_FLOAT_EQ(t.classes[1].x, 1.0f);
  EXPECT_FLOAT_EQ(t.classes[1].y, 1);  // 0.5
  EXPECT_FLOAT_EQ(t.classes[2].x, 1.5f);
  EXPECT_FLOAT_EQ(t.classes[2].y, 1);  // 1.0
}

TEST(FrequencyTable, TightValuesAtALargeMagnitudeEnd) {
  std::vector<float> v;
  // Near 1e6 neighbouring floats are 0.0625 apart, so these are three adjacent values, ten of
  // each. A step smaller than that spacing would not move a class limit at all, yet the table must
  // finish and count all 30.
  for (int i = 0; i < 30; ++i) v.push_back(1e6f + 0.0625f * static_cast<float>(i % 3));
  FrequencyTable t;
  ASSERT_EQ(compute_frequency_table(v, 0, nullptr, t), 0);
  float counted = 0;
  for (const GraphPoint& c : t.classes) counted += c.y;
  EXPECT_FLOAT_EQ(counted, 30);
}

// The histogram of a labelled variable, with the data file open on unit 3.
class LabelledHistogram : public test::DataFileTest {
 protected:
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  void open_fixture(const test::RawFixture& f) {
    const test::OpenedFixture opened = test::open_fixture_on_unit_3(dir.file("labels.qta"), "labels.qta", f);
    ASSERT_EQ(opened.result, kHeaderAccepted);
  }
  // This override replaces the base version, so the base has to be called explicitly for its own
  // clean-up.
  void TearDown() override {
    device_settings().start_mode = 0;
    DataFileTest::TearDown();
  }
};

TEST_F(LabelledHistogram, WholeNumberClassesShowTheirValueLabels) {
  test::RawFixture f;
  f.names = {"AGE", "SEX"};
  // The labels belong to variable 2, SEX, which the last argument of frequency_table_normal
  // selects. The histogram's values come from v, not from the file's single row.
  f.value_labels = {{2, {{1.0f, "MALE"}, {2.0f, "FEMALE"}}}};
  f.rows = {{30.0, 1.0}};
  open_fixture(f);
  reset_graph_records();
  set_graph_defaults();
  device_settings().start_mode = 3;  // no road: the record stays as prepared
  std::vector<float> v{2, 1, 3, 2};
  int error = 0;
  ASSERT_EQ(frequency_table_normal(4, v, error, 2), 0);
  const CategoryLabelTable& t = graph_records().category(1);
  struct Entry {
    float value;
    const char* text;
  } expected[] = {{1, "MALE"}, {2, "FEMALE"}, {3, "3"}};  // 3 has no label: the number stays
  for (std::size_t e = 0; e < 3; ++e) {
    EXPECT_FLOAT_EQ(t.values[e], expected[e].value);
    EXPECT_STREQ(t.texts[e].data(), expected[e].text) << e;
  }
  // Just the three classes get entries; the next one is still unset, which only its bits can show.
  EXPECT_TRUE(is_unset_bits(t.values[3]));
}

}  // namespace
}  // namespace qta
