// Spearman, Kendall and Gamma.
#include "modules/nonparametrics/rank_correlations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/nonparametrics/nonpar_values.h"
#include "shell/stats/ranks.h"
#include "shell/stats/f_distribution.h"

namespace qta {

namespace {

// Computes rank correlations from two parallel lists of values. Spearman's R gets the ranks and
// tie sums of both lists from a RankCache, which ranks a list when it holds no equal one, and then
// works from the squared rank differences. Kendall's tau and Gamma need no ranks: one double loop
// compares the cases pair by pair and counts signs. Both functions set their results to the
// not-computed mark before the exits for data that give no coefficient.
constexpr std::size_t kCachedLists = 64;

}  // namespace

const std::vector<float>& RankCache::ranks_of(std::span<const float> values, int n, float& tie_sum) {
  n = std::clamp<int>(n, 0, static_cast<int>(values.size()));
  const std::span<const float> list = values.first(static_cast<std::size_t>(n));
  // The comparison includes the lengths, so a list that is merely the beginning of a kept one does
  // not match.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (std::equal(list.begin(), list.end(), it->values.begin(), it->values.end())) {
      // Moving the node to the end marks it as latest used without copying, so references to its
      // ranks stay valid.
      entries_.splice(entries_.end(), entries_, it);
      tie_sum = it->tie_sum;
      return it->ranks;
    }
  // The front is the entry unused for longest. When spearman_r asks for its second list, the first
  // has just been put at the end and is not the one dropped.
  if (entries_.size() >= kCachedLists) entries_.pop_front();
  Entry& e = entries_.emplace_back();
  e.values.assign(list.begin(), list.end());
  e.ranks.resize(list.size());
  rank_in_own_order(list, e.ranks, n, e.tie_sum);
  tie_sum = e.tie_sum;
  return e.ranks;
}

void spearman_r(int n, std::span<const float> x, std::span<const float> y, float& d2, float& r, float& t, float& p,
                RankCache* cache) {
  n = std::min<int>({n, static_cast<int>(x.size()), static_cast<int>(y.size())});
  r = t = p = not_computed4();
  d2 = 0.0f;
  if (n < 1) return;
  // Used when the caller gives no cache; it must live to the end of the function because xs and ys
  // refer into it.
  RankCache own;
  RankCache& ranks = cache != nullptr ? *cache : own;
  float tx = 0.0f, ty = 0.0f;
  const std::vector<float>& xs = ranks.ranks_of(x, n, tx);
  const std::vector<float>& ys = ranks.ranks_of(y, n, ty);
  double d = 0.0;
  for (int i = 0; i < n; ++i) {
    const double diff = static_cast<double>(xs[static_cast<std::size_t>(i)]) - ys[static_cast<std::size_t>(i)];
    d += diff * diff;
  }
  d2 = static_cast<float>(d);
  const double nn = static_cast<double>(n);
  // For ranks 1 2 3 4 against 2 1 4 3 without ties, D = 4 and Sx = Sy = (64 - 4) / 12 = 5, so R =
  // (10 - 4) / 10 = 0.6 and t = 0.6 * sqrt(2 / 0.64) = 1.06.
  const double sx = (nn * nn * nn - nn - tx) / 12.0;
  const double sy = (nn * nn * nn - nn - ty) / 12.0;
  // No spread in one list, as with a single case, would divide by zero; d2 is already set, the
  // rest keep their marks.
  if (sx <= 0.0 || sy <= 0.0) return;
  const double rr = (sx + sy - d) / (2.0 * std::sqrt(sx * sy));
  r = static_cast<float>(rr);
  // R stays, t and p keep their marks, since 1 - R^2 would be zero or nearly so. Two untied pairs
  // also leave here, before N - 2 = 0 is used.
  if (std::fabs(r) >= 1.0f) return;
  const float tt = static_cast<float>(rr * std::sqrt((nn - 2.0) / (1.0 - rr * rr)));
  t = tt;
  p = f_test_p_level(tt * tt, 1.0f, static_cast<float>(n - 2));
}

int kendall_tau_gamma(std::span<const float> x, std::span<const float> y, int n, float& coefficient, float& z,
                      float& p, CorrelationKind kind, const KendallProgress& progress) {
  n = std::min<int>({n, static_cast<int>(x.size()), static_cast<int>(y.size())});
  std::int32_t nx = 0, ny = 0, untied = 0, s = 0;
  for (int i = 0; i + 1 < n; ++i) {
    // Polled once per outer step and before any result is assigned, which is why a break leaves
    // the caller's values as they were.
    if (progress.poll_break && progress.poll_break()) return 1;
    if (progress.toggle_busy) progress.toggle_busy();
    const float xi = x[static_cast<std::size_t>(i)], yi = y[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      const float dx = xi - x[static_cast<std::size_t>(j)];
      const float dy = yi - y[static_cast<std::size_t>(j)];
      const int sx = (dx > 0.0f) - (dx < 0.0f);
      const int sy = (dy > 0.0f) - (dy < 0.0f);
      if (sx != 0 && sy != 0) {
        ++nx;
        ++ny;
        ++untied;
        s += sx * sy;
      } else {
        // A pair tied in one variable counts for the other. For x = 1 1 2 and y = 1 2 3: nx = 2,
        // ny = 3, untied = 2, S = 2, so tau = 2 / sqrt(6) = 0.816 and Gamma = 2 / 2 = 1.
        if (sx != 0) ++nx;
        if (sy != 0) ++ny;
      }
    }
  }
  coefficient = z = p = not_computed4();
  // A constant variable has no untied pair; the marks stay and 0 is returned, because this is not
  // a break.
  if (nx <= 0 || ny <= 0) return 0;
  const double tau = static_cast<double>(s) / std::sqrt(static_cast<double>(nx) * static_cast<double>(ny));
  if (kind == CorrelationKind::gamma) {
    if (untied > 0) coefficient = static_cast<float>(static_cast<double>(s) / untied);
  } else {
    coefficient = static_cast<float>(tau);
  }
  const double nn = static_cast<double>(n);
  // At least one pair was compared, so n is 2 or more and the divisor is not zero. For n = 3, v =
  // 22 / 54 = 0.407.
  const double v = (4.0 * nn + 10.0) / (9.0 * nn * (nn - 1.0));
  if (v > 0.0) {
    z = static_cast<float>(tau / std::sqrt(v));
    p = erfc(std::fabs(z) / 1.4142136f);
  }
  return 0;
}

}  // namespace qta
