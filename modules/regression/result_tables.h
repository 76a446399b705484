// The result tables of an estimated equation, computed into one shared
// buffer with their titles, headings and row labels, ready for the
// scrollsheet. Tables are column-major: element (r, c), 1-based, of a view
// with leading dimension L at L (c - 1) + r - 1. The weights are 8-byte
// reals (L = 100); the weight covariances and the analysis of variance
// 4-byte (L = 50); every other table 4-byte (L = 100). Cells hold the
// markers of regression_utilities.h until the sheet copy turns them into
// special codes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/fixed_text.h"

namespace qta {

// Option codes.
constexpr int kTableWeights = 3;
constexpr int kTableWeightsForResiduals = 302;
constexpr int kTableWeightCorrelations = 41;
constexpr int kTableWeightCovariances = 42;
constexpr int kTableAnova = 5;
constexpr int kTableNotIn = 6;
constexpr int kTableNotInRedundancy = 961;
constexpr int kTableIn = 62;
constexpr int kTableInRedundancy = 962;
constexpr int kTableSweepLabels = 7;
constexpr int kTableStepwise = 8;
constexpr int kTableSingleStep = 9;

constexpr int kResultCells = 2500;
constexpr int kResultRows = 128;
constexpr int kResultColumns = 50;

struct ResultTableBuffer {
  std::array<double, kResultCells> real8{};
  std::array<float, kResultCells> real4{};
  std::int16_t ld = 100;
  std::int16_t rows = 0;
  std::int16_t columns = 0;
  float& cell4(int r, int c) { return real4.at(static_cast<std::size_t>(ld * (c - 1) + r - 1)); }
  double& cell8(int r, int c) { return real8.at(static_cast<std::size_t>(ld * (c - 1) + r - 1)); }
};

struct ResultSheetTexts {
  std::array<char, 3 * 62> title{};
  std::array<char, kResultColumns * 8> heading_1{};
  std::array<char, kResultColumns * 8> heading_2{};
  std::array<char, kResultRows * 8> row_labels{};
  std::array<std::int8_t, 20> column_formats{};
  void clear();
  void set_title(int line, std::string_view text);
  void set_heading(int line, int column, std::string_view text);
  void set_label(int row, std::string_view text);
};

ResultTableBuffer& result_table_buffer();
ResultSheetTexts& result_sheet_texts();

// Computes the table of `code` (not the prediction) for the equation of
// R-square[step - 1]; `step` is the last step for next_equation_variable.
void results_tables(int code, int step, int dependent_position);

// "Ridge regression, lambda=" and lambda 8 wide from column 26, when the
// switch is 2.
void put_ridge_lambda_title(std::int16_t ridge_switch, float lambda, std::span<char> title_line);

// The "t(" df ")" heading, or "   z    " above 99999.
FixedText<8> t_heading(std::int32_t df);

// The prediction table: B, x, B x per variable of the equation, the
// intercept row (with intercept), a rule row and the predicted value.
// `b` and `x` in the order of next_equation_variable.
void prediction_table(std::span<const double> b, std::span<const float> x, std::span<const FixedText<8>> names,
                      double intercept, bool with_intercept, std::string_view dependent_name);

}  // namespace qta
