// The residual pass: one pass over the input data file through the case
// reader (selection, frequency weights used ceil(w) times, the missing-data
// mode of the regression), computing for every use of an accepted case its
// prediction and the asked statistics. The same pass shows them in pages
// with their summary rows, draws a casewise plot beside them, keeps the
// outliers or the 100 most extreme cases, sums the Durbin-Watson terms,
// collects plot values or writes the scores file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "modules/regression/residual_equation.h"

namespace qta {

constexpr int kResidualTableRows = 205;
constexpr int kResidualPageRows = 200;
constexpr int kExtremeCases = 100;

// Casewise plot types.
enum CasewiseType : int {
  kCasewiseNone = 0,
  kCasewiseRaw = 1,
  kCasewiseStandard = 2,
  kCasewiseMahalanobis = 3,
  kCasewiseDeleted = 4,
  kCasewiseCook = 5,
  kCasewisePredicted = 6,
  kCasewiseStandardPredicted = 7,
};

// The table of one page: rows 1..n the cases, n + 1 the separator, then
// Minimum, Maximum, Mean and Median. Column-major, 205 x 9.
struct ResidualTable {
  std::array<float, kResidualTableRows * kResidualColumns> cells{};
  std::vector<std::string> labels = std::vector<std::string>(kResidualTableRows);
  int rows = 0;      // case rows of the page
  std::int32_t first_case = 0, last_case = 0;
  float& at(int row, int column) {
    return cells.at(static_cast<std::size_t>((column - 1) * kResidualTableRows + row - 1));
  }
  float at(int row, int column) const {
    return cells.at(static_cast<std::size_t>((column - 1) * kResidualTableRows + row - 1));
  }
};

struct ResidualRequest {
  int dependent = 0;                 // position in the matrix variable set
  bool durbin_watson = false;
  ResidualSwitches statistics;
  bool save = false;
  int casewise = kCasewiseNone;
  int outlier_mode = 0;              // 0, 1 outliers, >= 2 the extreme cases (by casewise)
  std::vector<std::int16_t> saved_variables;  // data-file numbers, ascending (save)
  int page_size = kResidualPageRows;
  // Plot values: column A, then B (a column, or minus a data-file variable).
  int plot_a = 0;
  int plot_b = 0;
  double independent_missing = 0.0;
  std::span<float> plot_values;
  int plot_count = 0;                // in: capacity in values; out: cases collected
};

// 0 done (or stopped at " MORE?"), 1 not possible or broken off.
int residual_statistics(ResidualRequest& request, ResidualTable& table);

// The summary rows below rows 1..n: separator, Minimum, Maximum, Mean, Median.
void add_summary_rows(ResidualTable& table, int n);
// The casewise line of one value: positions 31 (51 in outlier mode 1).
std::string casewise_line(float value, float minimum, float maximum, bool outliers);
// Merges the page's rows into the list of the most extreme cases of the
// column (absolute values, largest first; a later case above an equal one).
struct ExtremeCase {
  ResidualRow row{};
  std::string label;
  std::int32_t case_number = 0;
};
void merge_extreme_cases(std::vector<ExtremeCase>& list, std::span<const ExtremeCase> page, int column);

// "Predicted/residual scores saved in file: " after the pass.
std::string& residual_scores_file_name();

}  // namespace qta
