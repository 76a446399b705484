// Observed versus expected frequencies: the observed variable holds O and
// the expected variable E, one pair a case. chi-square = the sum of
// (O - E)^2 / E over the cases with E > 0, df = c - 1 for c valid cases
// (weighted repeats counted), p the exact chi-square upper tail with df at
// most 30,000. The first 625 cases are listed, with a separator and a Sum
// row when 623 or fewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/nonparametrics/nonpar_sheet.h"

namespace qta {

constexpr int kMostListedCases = 625;
constexpr std::int32_t kMostObservedExpectedDf = 30000;

struct ObservedExpectedTotals {
  std::int32_t count = 0;  // c
  double sum_observed = 0.0, sum_expected = 0.0, sum_difference = 0.0, chi_square = 0.0;
  std::vector<float> rows;  // 4 reals a listed case: O, E, O - E, (O - E)^2 / E or 0
  std::vector<std::string> labels;
};

// One valid case, used `repeats` times, with its row label.
void add_observed_expected(ObservedExpectedTotals& totals, double observed, double expected, std::int32_t repeats,
                           const std::string& label);
// p of chi-square on c - 1 degrees of freedom (at most 30,000); the mark when c < 2.
float observed_expected_p(const ObservedExpectedTotals& totals);

struct ObservedExpectedInput {
  int observed = 0, expected = 0;           // data-file numbers
  double observed_missing = 0.0, expected_missing = 0.0;
  bool batch = false;
  ObservedExpectedTotals totals;            // out
};

// The table (labels of width `label_length`; case names or "C:" numbers).
ResultSheet observed_expected_sheet(const ObservedExpectedTotals& totals, int label_length, bool case_names);

// 1 = back to the setup screen.
int run_observed_expected(ObservedExpectedInput& input);

}  // namespace qta
