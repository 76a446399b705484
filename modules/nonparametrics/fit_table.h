// The frequency table of a distribution fit: observed and expected
// frequencies of the classes, their cumulative and percent columns, the row
// labels, the series of the fitted-distribution graph and the title lines
// with the chi-square and Kolmogorov-Smirnov tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "modules/nonparametrics/distribution_fit_settings.h"
#include "platform/fixed_text.h"
#include "shell/stats/line_fit.h"

namespace qta {

constexpr int kFitColumns = 9;
constexpr int kFitCurvePoints = 50;
extern const std::array<std::string_view, kFitColumns> kFitHeadingLine1;
extern const std::array<std::string_view, kFitColumns> kFitHeadingLine2;

// 50 rows by 9 columns, column-major as the sheet takes them.
struct FitResultTable {
  std::array<float, kMaxFitClasses * kFitColumns> cells{};
  float& at(int row, int column) {
    return cells.at(static_cast<std::size_t>((column - 1) * kMaxFitClasses + row - 1));
  }
  float at(int row, int column) const {
    return cells.at(static_cast<std::size_t>((column - 1) * kMaxFitClasses + row - 1));
  }
};

// The result of one computation, also read by the fitted-distribution graph.
struct FitTables {
  std::int16_t code = 11;  // the analysis code of the fit
  FixedText<8> variable_name;
  int k = 0;
  std::int32_t n = 0;
  FitResultTable table;
  std::vector<FixedText<8>> row_labels;
  std::array<FixedText<62>, 3> title;
  int graph_column = 1;
  std::vector<GraphPoint> bars;   // per class: boundary and the graph column
  std::vector<GraphPoint> curve;  // 50 points of the expected distribution
  // The tests, for the callers that read them.
  std::int16_t df = 0;
  float chi_square = 0, chi_square_p = 0;
  double ks_d = 0;
  float ks_p = 0;
  bool ks_run = false;
};
FitTables& fit_tables();

// How a computation ended.
enum class FitOutcome { done, invalid, broken };

// Stages a computation reports to its screen; each may show a notice or a
// progress bar. The break poll is asked once per value of the continuous K-S test.
struct FitProgress {
  std::function<void(int stage, int steps)> begin;  // stage 1 sort, 2 classes, 3 curve, 4 K-S, 5 chi-square
  std::function<void(int step)> step;
  std::function<void()> end;
  std::function<bool()> poll_break;
};

// Boundary b(i) of class i: l + i w, for the geometric and Bernoulli l + (i - 1) w.
float class_boundary(const DistributionFitSettings& s, FitDistribution kind, int i);
// The fewest decimals 0..6 that make w 10^d whole at 4-byte precision; -1 when none do.
int label_decimals(float width);
// A class boundary in 8 characters, as the row labels show it.
std::string fit_boundary_text(const DistributionFitSettings& s, float boundary);
// The row labels of k classes.
std::vector<FixedText<8>> fit_row_labels(const DistributionFitSettings& s, FitDistribution kind, int k);

// Sorts `values` in place and computes everything for the distribution of
// analysis code `code` under the settings. `name` is the variable's name.
FitOutcome compute_fit_tables(DistributionFitSettings& s, std::int16_t code, std::span<float> values,
                              std::string_view name, const FitProgress& progress, FitTables& out);

}  // namespace qta
