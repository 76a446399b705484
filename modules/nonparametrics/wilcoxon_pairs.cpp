// Wilcoxon matched pairs test.
#include "modules/nonparametrics/wilcoxon_pairs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/stats/ranks.h"
#include "shell/stats/chi_square.h"

namespace qta {

// Turns the untied pairs of two variables into one result row: differences are taken, ranked by
// size and summed by sign, and the smaller sum gives T, Z and p. The count of valid pairs is only
// passed through to the row; n comes from the shorter span, and below 3 the statistics are marked.
WilcoxonRow wilcoxon_matched_pairs(std::int32_t valid_pairs, std::span<const float> first,
                                   std::span<const float> second) {
  WilcoxonRow r;
  r.valid_n = static_cast<float>(valid_pairs);
  const int n = static_cast<int>(std::min(first.size(), second.size()));
  if (n < 3) {
    r.t = r.z = r.p = not_computed4();
    return r;
  }
  std::vector<float> d(static_cast<std::size_t>(n)), magnitude(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < d.size(); ++i) {
    d[i] = first[i] - second[i];
    magnitude[i] = std::fabs(d[i]);
  }
  // The signed differences travel with their sizes, because ranking overwrites the sizes and the
  // sign must still pick the sum. Differences 1, -2, 3 give 4 and 2, so T = 2.
  sort_with_companion(magnitude, d, n);
  float ties = 0.0f;
  rank_with_ties(n, magnitude, ties);
  float plus = 0.0f, minus = 0.0f;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i] > 0.0f) plus += magnitude[i];
    else if (d[i] < 0.0f) minus += magnitude[i];
  }
  const float nn = static_cast<float>(n);
  r.t = std::min(plus, minus);
  const float z = (r.t - nn * (nn + 1.0f) / 4.0f) / std::sqrt(nn * (nn + 1.0f) * (2.0f * nn + 1.0f) / 24.0f);
  r.z = std::fabs(z);
  compute_chi_square_p(z * z, 1, r.p);
  return r;
}

WilcoxonRow wilcoxon_row_not_computed() {
  const float m = not_computed4();
  return WilcoxonRow{m, m, m, m};
}

}  // namespace qta
