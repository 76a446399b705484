// The module's records and the tables keyed by analysis code.
#include "modules/nonparametrics/nonparametrics_records.h"

namespace qta {

// Owns the module's shared records and answers questions keyed by analysis code: list layout, help
// topic and title. Each record is a single object created on first use and handed out by
// reference, so a change made through one caller is seen by the others.
NonparSettings& nonpar_settings() {
  static NonparSettings s;
  return s;
}
TestSetup& test_setup() {
  static TestSetup s;
  return s;
}
TestOptions& test_options() {
  static TestOptions s;
  return s;
}
AnalysisVariableList& analysis_variable_list() {
  static AnalysisVariableList s;
  return s;
}
AnalysisMissingCodes& analysis_missing_codes() {
  static AnalysisMissingCodes s;
  return s;
}
ResultWorkArray& result_work_array() {
  static ResultWorkArray s{};
  return s;
}

void reset_nonparametrics_records() {
  // Assigned in place rather than replaced, so references taken earlier stay valid and see the
  // defaults.
  nonpar_settings() = NonparSettings{};
  test_setup() = TestSetup{};
  test_options() = TestOptions{};
  analysis_variable_list() = AnalysisVariableList{};
  analysis_missing_codes() = AnalysisMissingCodes{};
  result_work_array().fill(0.0f);
}

bool single_list_test(std::int16_t code, std::int16_t layout) {
  using namespace analysis_code;
  // The layout matters for correlations alone; the other three use one list whatever it says.
  return code == kFriedman || code == kDescriptive || code == kCochranQ ||
         (code == kCorrelations && layout == kLayoutSquare);
}

bool group_test(std::int16_t code) {
  using namespace analysis_code;
  return code == kRunsTest || code == kMannWhitney || code == kKolmogorovSmirnov || code == kKruskalWallis;
}

std::int16_t help_topic_of(std::int16_t code) {
  using namespace analysis_code;
  switch (code) {
    case kTwoByTwo: return 2;
    case kCorrelations: return 6;
    case kRunsTest:
    case kMannWhitney:
    case kKolmogorovSmirnov:
    case kKruskalWallis: return 5;
    case kFriedman:
    case kCochranQ: return 8;
    case kWilcoxon:
    case kSignTest: return 4;
    case kDescriptive: return 7;
    case kObservedExpected: return 3;
    // Reached only by codes not named above: those in the distribution range get topic 9, the rest
    // topic 1, the same topic the module description gives.
    default: return code >= kFirstDistribution && code <= kLastDistribution ? 9 : 1;
  }
}

std::string_view test_title_of(std::int16_t code) {
  using namespace analysis_code;
  // Titles are padded to 30 characters, so a shorter one written in the same place covers a longer
  // one completely. A code without a title, such as the two-by-two tables, gives 30 blanks.
  switch (code) {
    case kCorrelations: return "Nonparametric Correlations    ";
    case kRunsTest: return "Wald-Wolfowitz runs test      ";
    case kObservedExpected: return "Observed vs. Expected Freq-cy ";
    case kMannWhitney: return "Mann-Whitney U test           ";
    case kKolmogorovSmirnov: return "Kolmogorov-Smirnov test       ";
    case kKruskalWallis: return "Kruskal-Wallis ANOVA by ranks ";
    case kFriedman: return "Friedman ANOVA by ranks       ";
    case kWilcoxon: return "Wilcoxon matched pairs test   ";
    case kDescriptive: return "Descriptive Statistics        ";
    case kSignTest: return "Sign Test                     ";
    case kCochranQ: return "Cochran's Q Test              ";
    default: return "                              ";
  }
}

}  // namespace qta
