// The records through which the nonparametrics menu, the test setup screen
// and the analyses talk: the module's settings, the chosen variables and
// group codes, the test options, the analysis variable list with its
// missing-data codes, and the result work array the tables are built in.
//
// Counts and variable numbers are 1-based; lists hold data-file variable
// numbers. One object each, reached through its accessor.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

namespace qta {

// Analysis codes of the module menu.
namespace analysis_code {
constexpr std::int16_t kNone = 0;
constexpr std::int16_t kTwoByTwo = 1;
constexpr std::int16_t kCorrelations = 2;
constexpr std::int16_t kRunsTest = 3;
constexpr std::int16_t kMannWhitney = 4;
constexpr std::int16_t kKolmogorovSmirnov = 5;
constexpr std::int16_t kKruskalWallis = 6;
constexpr std::int16_t kFriedman = 7;
constexpr std::int16_t kWilcoxon = 8;
constexpr std::int16_t kDescriptive = 9;
constexpr std::int16_t kFirstDistribution = 11;  // 11 normal .. 20 Bernoulli
constexpr std::int16_t kLastDistribution = 20;
constexpr std::int16_t kObservedExpected = 32;
constexpr std::int16_t kCochranQ = 72;
constexpr std::int16_t kSignTest = 82;
}  // namespace analysis_code

// Processing modes of the Kruskal-Wallis run.
constexpr std::int16_t kInteractiveProcessing = 1;
constexpr std::int16_t kBatchProcessing = 2;

struct NonparSettings {
  std::int16_t list_variable_count = 0;   // ListVariableCount
  std::int16_t file_variable_count = 0;   // FileVariableCount
  std::int16_t processing_mode = kInteractiveProcessing;
  std::int16_t analysis_code = analysis_code::kNone;
  std::int32_t valid_case_count = 0;      // ValidCaseCount: weighted repeats included
  std::int32_t file_case_count = 0;
  float file_case_count_real = 0.0f;
  double unweighted_case_count = 0.0;     // UnweightedCaseCount
};

constexpr int kMaxGroupCodes = 10;
constexpr int kMaxListEntries = 100;  // the single list of the descriptive statistics
constexpr int kMaxPairListEntries = 25;

struct TestSetup {
  std::int16_t first_list_count = 0;   // FirstListCount
  std::int16_t second_list_count = 0;  // SecondListCount
  std::int16_t group_code_count = 0;   // GroupCodeCount
  std::array<std::int16_t, kMaxGroupCodes> group_codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  FixedText<30> test_title;
  // The lists as entered: the single list, or the first and the second list.
  std::array<std::int16_t, kMaxListEntries> first_list{};
  std::array<std::int16_t, kMaxListEntries> second_list{};
};

struct TestOptions {
  std::int16_t correlation_layout = 1;  // 1 detailed, 2 matrix of two lists, 3 square matrix
  std::int16_t correlation_kind = 1;    // 1 Spearman R, 2 Kendall tau, 3 Gamma
  std::int16_t cochran_code_zero = 0;
  std::int16_t cochran_code_one = 1;
  float lower_percentile = 25.0f;
  float upper_percentile = 75.0f;
};

// Correlation layouts.
constexpr std::int16_t kLayoutDetailed = 1;
constexpr std::int16_t kLayoutTwoLists = 2;
constexpr std::int16_t kLayoutSquare = 3;

// The variables of the current test: the single list, or the first list
// followed by the second; their names and missing-data codes (8-byte reals,
// a 4-byte file's codes widened).
struct AnalysisVariableList {
  std::array<std::int16_t, 2 * kMaxListEntries> variables{};
  std::array<FixedText<8>, 2 * kMaxListEntries> names{};
};
struct AnalysisMissingCodes {
  std::array<double, 2 * kMaxListEntries> codes{};
};

constexpr int kResultWorkElements = 8000;
using ResultWorkArray = std::array<float, kResultWorkElements>;

NonparSettings& nonpar_settings();
TestSetup& test_setup();
TestOptions& test_options();
AnalysisVariableList& analysis_variable_list();
AnalysisMissingCodes& analysis_missing_codes();
ResultWorkArray& result_work_array();

// Back to the values of a new run (for tests).
void reset_nonparametrics_records();

// The tests with one list: Friedman, Cochran Q, descriptive statistics and
// the square correlation matrix.
bool single_list_test(std::int16_t code, std::int16_t layout);
// The two-group tests and the Kruskal-Wallis test: a grouping variable,
// dependent variables and group codes.
bool group_test(std::int16_t code);
// The help topic of an analysis code (1 for none).
std::int16_t help_topic_of(std::int16_t code);
// The 30-character title of the test of an analysis code.
std::string_view test_title_of(std::int16_t code);

}  // namespace qta
