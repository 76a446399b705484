// The Friedman and Cochran Q run: one pass over the cases for the k
// variables of the list, then the result table in the scrollsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modules/nonparametrics/friedman_cochran.h"
#include "modules/nonparametrics/nonpar_sheet.h"

namespace qta {

struct FriedmanCochranInput {
  std::int16_t analysis_code = 7;          // 7 Friedman and Kendall, 72 Cochran's Q
  std::vector<int> variables;              // data-file numbers, 2..50
  std::vector<double> missing_codes;       // one per variable
  std::vector<std::string> names;          // 8 characters each
  std::int16_t code_zero = 0, code_one = 1;  // Cochran: the values counted as 0 and 1
  bool batch = false;                      // processing mode 2: print all
  SheetGraphHook means_hook;
  // Out: mean, standard deviation and count per variable for the means plot.
  std::vector<float> means_triples;
  // Called with the triples before the table is shown (the graph key reads them).
  std::function<void(const std::vector<float>&)> on_means;
  std::int32_t valid_cases = 0;
  double unweighted_cases = 0.0;
};

// The tables as the scrollsheet shows them.
ResultSheet friedman_sheet(const FriedmanResults& results, std::int32_t n, const std::vector<std::string>& names);
ResultSheet cochran_sheet(const CochranResults& results, std::int32_t n, const std::vector<std::string>& names,
                          std::int16_t code_zero, std::int16_t code_one);

// 1 = back to the setup screen (always; a break or read error returns at once).
int run_friedman_cochran(FriedmanCochranInput& input);

}  // namespace qta
