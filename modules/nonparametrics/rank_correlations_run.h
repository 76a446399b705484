// The rank-correlation run: Spearman R, Kendall tau or Gamma for every pair
// of variables with missing data deleted pairwise (each pair uses the cases
// valid in both), in one of three layouts: 1 one row per pair with N, the
// coefficient, t or Z and p; 2 first-list by second-list matrix; 3 the
// square matrix of one list (each unordered pair read once).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "modules/nonparametrics/nonpar_sheet.h"
#include "modules/nonparametrics/rank_correlations.h"

namespace qta {

constexpr int kMostPairValues = 8000;

struct RankCorrelationInput {
  CorrelationKind kind = CorrelationKind::spearman;
  std::int16_t layout = 1;                 // 1 detailed, 2 matrix of two lists, 3 square matrix
  std::vector<int> first, second;          // layout 3: the list in `first`
  std::vector<double> first_missing, second_missing;
  std::vector<std::string> first_names, second_names;
  bool batch = false;
  SheetGraphHook scatter_hook;
  ResultSheet table = nonpar_sheet();      // out: the table as shown
};

// The empty table of the kind and layout for the lists.
ResultSheet correlation_sheet(const RankCorrelationInput& input);

// The ranks the Spearman pairs of the current run share; a run clears it.
RankCache& spearman_rank_cache();

// One pair's n valid values into the table: row (layout 1) or cell (i, j).
// 1 when the user broke off the Kendall computation, else 0.
int correlation_driver(ResultSheet& table, const RankCorrelationInput& input, int row, int i, int j,
                       std::span<const float> x, std::span<const float> y, int n);

// Valid pairs of two variables through the case reader (frequency weights),
// at most kMostPairValues; `warned` says the limit message was shown this run.
// 0 done, 1 the reader stopped.
int collect_valid_pairs(int x_variable, double x_missing, int y_variable, double y_missing, std::vector<float>& x,
                        std::vector<float>& y, bool& warned);

// Kendall's tau or Gamma with its screen: "Computing ... " on row 13, the two
// warning lines on the last rows above 1000 cases (cleared afterwards), the
// busy marker, and the break poll (empty: the break key). 1 after a break.
int kendall_on_screen(std::span<const float> x, std::span<const float> y, int n, float& coefficient, float& z,
                      float& p, CorrelationKind kind, const std::function<bool()>& poll_break);

// 1 = back to the setup screen (also after a break during Kendall's tau).
int run_rank_correlations(RankCorrelationInput& input);

}  // namespace qta
