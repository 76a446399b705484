// The sign test run: every variable of the first list paired with every
// variable of the second, one pass over the cases per pair, one table row
// per pair (at most 625).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modules/nonparametrics/nonpar_sheet.h"
#include "modules/nonparametrics/sign_test.h"

namespace qta {

constexpr int kMostPairRows = 625;

struct SignTestInput {
  std::vector<int> first, second;                  // data-file numbers
  std::vector<double> first_missing, second_missing;
  std::vector<std::string> first_names, second_names;
  bool batch = false;
  SheetGraphHook means_hook;
  // Out: for P pairs, the first variables' means, standard deviations and
  // counts (3P), then the second variables' (3P), for the means plot.
  std::vector<float> means_plot;
  // Called with means_plot before the table is shown (the graph key reads it).
  std::function<void(const std::vector<float>&)> on_means;
  std::vector<SignTestRow> rows;
  std::int32_t valid_cases = 0;  // of the last pair
};

// "V & v": the 20-character label of a pair.
std::string sign_pair_label(std::string_view first, std::string_view second);
ResultSheet sign_test_sheet(const std::vector<SignTestRow>& rows, const std::vector<std::string>& labels);

// 1 = back to the setup screen.
int run_sign_test(SignTestInput& input);

}  // namespace qta
