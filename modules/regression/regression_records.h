// The regression module's records: the definition record of the start-up
// panel, the panel's screen state, the parts of the definition record that
// the first screens set, and the statistics block of the correlation pass.
//
// Variables of the matrix variable set are counted from 1 in selection
// order, the fixed non-linear components following the selection. Packed
// triangles are lower triangles by rows with their diagonal: element (i, j),
// j <= i, at index i(i-1)/2 + j (1-based).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fixed_text.h"

namespace qta {

constexpr int kMaxMatrixVariables = 100;
constexpr int kMaxMatrixElements = 5050;   // 100 x 101 / 2
constexpr int kTransformationCount = 10;

// Missing-data modes.
constexpr std::int16_t kMdCasewise = 1;
constexpr std::int16_t kMdMeans = 2;
constexpr std::int16_t kMdPairwise = 3;
constexpr std::int16_t kMdPairwiseLong = 4;
// Input kinds.
constexpr std::int16_t kInputRawData = 1;
constexpr std::int16_t kInputMatrix = 2;
// Regression modes.
constexpr std::int16_t kModeStandard = 1;
constexpr std::int16_t kModeSwitching = 2;
constexpr std::int16_t kModeNonlinearChosen = 3;
constexpr std::int16_t kModeNonlinearSetUp = 4;

// Statuses of a computation.
constexpr int kStatusFine = 0;
constexpr int kStatusFewCases = 1;
constexpr int kStatusNoVariance = 2;
constexpr int kStatusFewPairCases = 3;
constexpr int kStatusNoPairVariance = 4;
// Marks of a pair that could not be normalised.
constexpr std::uint8_t kPairMarkFewCases = 1;
constexpr std::uint8_t kPairMarkNoVariance = 2;

struct RegressionSettings {
  std::int16_t variable_count = 0;     // selected variables (0 = "NONE")
  std::int32_t file_cases = 0;
  std::int16_t file_variables = 0;
  std::int32_t matrix_cases = 0;       // N of a matrix input file
  std::int16_t md_mode = kMdCasewise;
  std::int16_t input_kind = kInputRawData;
  std::int16_t regression_mode = kModeStandard;
  std::int32_t valid_cases = 0;        // N of the correlation pass
  std::int16_t method = 1;
  std::int16_t exchange_word = 0;      // 80 once the exchange file was found
  // Counters of the correlation pass.
  std::int32_t cases_processed = 0;
  double cases_before_weighting = 0.0;
  double valid_before_weighting = 0.0;
};

struct RegressionRunState {
  bool redraw_variables = true;
  bool redraw_input = true;
  bool redraw_md = true;
  bool redraw_mode = true;
  bool input_changed = false;
  std::int16_t max_list_length = kMaxMatrixVariables;
  std::int16_t startup_marker = -999;
  std::int16_t equation_size = 0;      // q
  std::int16_t kept_count = -1;        // independents of the kept equation, -1 none
  std::int16_t results_step = 0;       // the step counter of the equation on the results screen
};

// Methods.
constexpr std::int16_t kMethodStandard = 1;
constexpr std::int16_t kMethodForward = 2;
constexpr std::int16_t kMethodBackward = 3;
// Intercept switch.
constexpr std::int16_t kWithIntercept = 1;
constexpr std::int16_t kThroughOrigin = 2;
// Words of the option block: the printing mode and the fourteen behind it.
constexpr int kPrintingModeWord = 0;   // 1 interactive, 2 batch
constexpr int kDisplayModeWord = 1;    // 1 summary of the stepwise run, 2 results at each step
constexpr int kRidgeWord = 2;          // 1 off, 2 on
constexpr int kResidualWord = 3;       // 1 off, 2 on
// The 13 saved summary fields of an equation, in their order.
enum SummaryField : int {
  kSumCases, kSumMultipleR, kSumRSquare, kSumF, kSumDf1, kSumDf2, kSumAdjustedRSquare, kSumP,
  kSumIntercept, kSumInterceptSe, kSumInterceptT, kSumInterceptP, kSumSee, kSummaryFields
};

// The definition record. Lists indexed by work row or step are 1-based:
// entry 0 is unused.
struct RegressionDefinition {
  std::int16_t independent_count = 0;  // m
  // The dialog's data-file numbers; estimation's status list (|status| =
  // position in the matrix variable set, negative = in the equation).
  std::array<std::int16_t, kMaxMatrixVariables + 1> independents{};
  std::int16_t dependent_count = 0;
  std::array<std::int16_t, kMaxMatrixVariables + 1> dependents{};
  std::int16_t steps = 0;
  float f_to_enter = 1.0f;
  float f_to_remove = 0.0f;
  std::int16_t intercept = kWithIntercept;
  float minimum_tolerance = 0.01f;
  std::array<double, 101> r_square{};          // per step, from 0
  double kept_r_square = 0.0;
  double lambda = static_cast<double>(0.1f);
  // Per step the work row entered (+) or removed (-); after a standard run
  // the kept equation's positions and its dependent's data-file number.
  std::array<std::int16_t, kMaxMatrixVariables + 1> step_entries{};
  std::array<std::int16_t, 15> option_words{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int16_t, kTransformationCount> transformations{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // 2 chosen
  std::int16_t expanded_count = -1;    // -1: no fixed non-linear extension
  double final_r = 0.0;
  std::array<double, kSummaryFields> summary{};
  double intercept_value = 0.0;        // B0 of the equation on the results screen

  std::int16_t& word(int k) { return option_words.at(static_cast<std::size_t>(k)); }
  std::int16_t word(int k) const { return option_words.at(static_cast<std::size_t>(k)); }
};

// The statistics of the matrix variable set.
struct RegressionMatrixBlock {
  std::array<std::int16_t, kMaxMatrixVariables> variables{};   // data-file numbers
  std::array<FixedText<8>, kMaxMatrixVariables> names;
  std::array<double, kMaxMatrixVariables> missing_codes{};     // in the file's width, widened
  std::array<double, kMaxMatrixVariables> means{};
  std::array<double, kMaxMatrixVariables> standard_deviations{};  // divisor N
  std::array<double, kMaxMatrixElements> correlations{};       // packed, unit diagonal
  std::array<double, kMaxMatrixElements> work{};               // the work matrix, packed
  std::array<std::int32_t, kMaxMatrixVariables> valid_n{};
  std::array<std::int32_t, kMaxMatrixElements> pair_n{};       // pairwise modes, packed
  // Statistics that could not be computed: a variable with too few cases or
  // no variance, a pair that could not be normalised (its correlation is 0).
  std::array<std::uint8_t, kMaxMatrixVariables> variable_invalid{};
  std::array<std::uint8_t, kMaxMatrixElements> pair_invalid{};
  // Slot of each derived variable's source in the selection (0 for a
  // selected variable) and its transformation number 1..10.
  std::array<std::int16_t, kMaxMatrixVariables> derived_source{};
  std::array<std::int16_t, kMaxMatrixVariables> derived_kind{};
  // The means and standard deviations of every variable of a matrix input
  // file, by file variable number (up to 300).
  std::vector<double> file_means;
  std::vector<double> file_standard_deviations;

  // Packed element (i, j), 1-based, either order.
  double& correlation(int i, int j);
  double correlation(int i, int j) const;
  std::int32_t& pairs(int i, int j);
  std::uint8_t& pair_mark(int i, int j);
  std::uint8_t pair_mark(int i, int j) const;
};

RegressionSettings& regression_settings();
RegressionRunState& regression_run_state();
RegressionDefinition& regression_definition();
RegressionMatrixBlock& regression_matrix_block();
// SD divisor switch of the review: 1 shows N - 1, else N.
std::int16_t& sd_divisor_switch();
void reset_regression_records();

// The order n of the matrix variable set: the expanded-set count when the
// set is extended, else the number of selected variables.
std::int16_t matrix_order(std::int16_t& unused);
int matrix_order();

}  // namespace qta
