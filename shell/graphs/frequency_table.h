// Frequency distribution and histogram with the expected normal curve, the
// table graph of given points, and the axis set-up of bar and distribution
// graphs. Values are 4-byte reals.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/fixed_text.h"
#include "shell/graphs/graph_preparation.h"
#include "shell/graphs/graph_records.h"

namespace qta {

constexpr int kCurvePoints = 50;
constexpr int kMaxWholeClasses = 20;

struct ClassLabel {
  FixedText<8> text;
  float value = 0;
};

// The computed table: classes are (position, count); the position is the
// value for whole-number classes and the upper boundary for intervals.
struct FrequencyTable {
  bool whole_numbers = false;
  std::vector<GraphPoint> classes;
  std::vector<ClassLabel> labels;
  float mean = 0, variance = 0;
  float lower = 0, upper = 0, width = 0;  // L, U, w
  float y_max = 0;
  std::vector<GraphPoint> curve;  // 50 points of expected frequency
};

// Sorts the values and builds the table; 0, or 1 with error code 9 when
// there are fewer than 3 values. `label_of` names a whole-number class of a
// labelled variable (nullptr: plain numbers).
using ValueLabelLookup = FixedText<8> (*)(int variable, float value);
int compute_frequency_table(std::span<float> values, int variable, ValueLabelLookup label_of, FrequencyTable& table);
// The table and its histogram graph.
int frequency_table_normal(int n, std::span<float> values, int& error_code, int variable);

// Lower tail of the normal distribution at x; 0 when the variance is not positive.
float normal_cdf_at(float x, float mean, float variance);

// The curve's legend is "Expected" and the curve name (at most 10 characters).
void show_distribution_graph(std::span<const GraphPoint> classes, std::span<const ClassLabel> labels, float lower,
                             float upper, float width, float y_min, float y_max, std::uint8_t type,
                             const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text,
                             std::span<const GraphPoint> curve, std::string_view curve_name = "Normal");
void graph_from_table_block(std::span<const GraphPoint> points, std::span<const ClassLabel> labels, float x_min,
                            float x_max, float x_step, float y_min, float y_max, std::uint8_t type,
                            const GraphTitleBlock& titles, std::string_view y_text, std::string_view x_text);
void set_distribution_axes(float x_min, float x_max, float x_step, float& y_min, float& y_max, std::uint8_t type);

// The module sheet texts the histogram sets: title lines and axis captions.
struct DistributionSheetTexts {
  GraphTitleBlock titles;
  FixedText<20> y_caption;
  FixedText<20> x_caption;
};
DistributionSheetTexts& distribution_sheet_texts();

}  // namespace qta
